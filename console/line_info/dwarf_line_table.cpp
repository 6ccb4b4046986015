#include "console/line_info/dwarf_line_table.hpp"

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/dwarf_constants.hpp"
#include "console/line_info/dwarf_forms.hpp"

namespace console::dwarf {

namespace {

struct LineHeader {
  Encoding encoding;
  std::uint8_t min_length = 1;
  std::uint8_t max_ops = 1;
  std::int8_t line_base = 0;
  std::uint8_t line_range = 1;
  std::uint8_t opcode_base = 1;
  ByteCursor opcode_lengths;  // operand counts of the standard opcodes
  ByteCursor tables;          // the directory and file tables
  ByteCursor program;
};

// Reads the header of the unit at the front of `section`, which moves past
// the unit. False when the unit cannot be read; `skip` tells whether the
// next unit can still be reached (a version this reader does not know).
bool read_header(ByteCursor& section, LineHeader& header, bool& skip) {
  skip = false;
  ByteCursor unit = take_unit(section, header.encoding.offset_size);
  header.encoding.version = unit.u16();
  if (!unit.ok()) return false;
  if (header.encoding.version < 2 || header.encoding.version > 5) {
    skip = section.ok();
    return false;
  }
  if (header.encoding.version >= 5) {
    header.encoding.address_size = unit.u8();
    unit.u8();  // segment selector size
  }
  ByteCursor fields = unit.take(unit.fixed(header.encoding.offset_size));
  header.program = unit;
  header.min_length = fields.u8();
  if (header.encoding.version >= 4) header.max_ops = fields.u8();
  fields.u8();  // default is_stmt
  header.line_base = static_cast<std::int8_t>(fields.u8());
  header.line_range = fields.u8();
  header.opcode_base = fields.u8();
  if (!fields.ok() || header.line_range == 0 || header.opcode_base == 0 || header.max_ops == 0) return false;
  header.opcode_lengths = fields.take(header.opcode_base - 1);
  header.tables = fields;
  return fields.ok();
}

// The rule applied to the rows of one sequence after another.
class RowSearch {
 public:
  explicit RowSearch(std::uint64_t address) : address_(address) {}

  // Takes one row; true once the answer is known.
  bool row(std::uint64_t row_address, std::uint64_t file, std::uint64_t line, bool end_of_sequence) {
    bool answered = false;
    if (!done_) {
      if (first_ && row_address > address_) {
        done_ = true;  // the sequence begins above the address: passed over
      } else if (row_address < address_ && !end_of_sequence) {
        candidate_ = true;
        file_ = file;
        line_ = line;
      } else if (row_address >= address_) {
        answered = candidate_;
        done_ = true;
      }
      first_ = false;
    }
    if (end_of_sequence && !answered) {
      first_ = true;
      done_ = false;
      candidate_ = false;
    }
    return answered;
  }

  std::uint64_t file() const { return file_; }
  std::uint64_t line() const { return line_; }

 private:
  std::uint64_t address_;
  bool first_ = true, done_ = false, candidate_ = false;
  std::uint64_t file_ = 0, line_ = 0;
};

// Runs the line program of one unit; true once `search` has its answer,
// false at the unit's end; `ok` turns false on damaged data.
bool run_program(const LineHeader& header, RowSearch& search, bool& ok) {
  ByteCursor program = header.program;
  std::uint64_t address = 0, op_index = 0, file = 1, line = 1;
  auto advance = [&](std::uint64_t operations) {
    if (header.max_ops == 1) {
      address += header.min_length * operations;
    } else {
      address += header.min_length * ((op_index + operations) / header.max_ops);
      op_index = (op_index + operations) % header.max_ops;
    }
  };
  while (!program.at_end()) {
    const std::uint8_t opcode = program.u8();
    if (opcode >= header.opcode_base) {
      const unsigned adjusted = opcode - header.opcode_base;
      advance(adjusted / header.line_range);
      line += static_cast<std::uint64_t>(header.line_base + static_cast<int>(adjusted % header.line_range));
      if (search.row(address, file, line, false)) return true;
      continue;
    }
    switch (opcode) {
      case line_extended: {
        ByteCursor operation = program.take(program.uleb());
        if (operation.at_end()) break;
        const std::uint8_t extended = operation.u8();
        if (extended == line_end_sequence) {
          if (search.row(address, file, line, true)) return true;
          address = op_index = 0;
          file = line = 1;
        } else if (extended == line_set_address) {
          address = operation.fixed(operation.left());
          op_index = 0;
          if (!operation.ok()) program.fail();
        }
        break;
      }
      case line_copy:
        if (search.row(address, file, line, false)) return true;
        break;
      case line_advance_pc: advance(program.uleb()); break;
      case line_advance_line: line += static_cast<std::uint64_t>(program.sleb()); break;
      case line_set_file: file = program.uleb(); break;
      case line_const_add_pc: advance((255u - header.opcode_base) / header.line_range); break;
      case line_fixed_advance_pc:
        address += program.u16();
        op_index = 0;
        break;
      case line_negate_stmt:
      case line_set_basic_block:
      case line_set_prologue_end:
      case line_set_epilogue_begin: break;
      default: {  // set column, set isa, or unknown: skip the declared operands
        ByteCursor lengths = header.opcode_lengths.at(opcode - 1);
        const std::uint8_t operands = lengths.u8();
        if (!lengths.ok()) program.fail();
        for (unsigned i = 0; i < operands; ++i) program.uleb();
      }
    }
  }
  ok = program.ok();
  return false;
}

// DWARF 5 file-table entries are described by a list of (content, form).
struct EntryFormat {
  ByteCursor pairs;
  std::uint64_t count = 0;
};

EntryFormat read_format(ByteCursor& tables) {
  EntryFormat format;
  const std::uint8_t count = tables.u8();
  ByteCursor start = tables;
  for (unsigned i = 0; i < count; ++i) {
    tables.uleb();
    tables.uleb();
  }
  format.pairs = start.take(start.left() - tables.left());
  format.count = count;
  return format;
}

// Reads one DWARF 5 directory or file entry, keeping its path and directory index. An entry
// without a path is damage (and would let a table of them take no bytes).
bool read_path_entry(ByteCursor& tables, const EntryFormat& format, const Encoding& encoding,
                     const DebugSections& sections, std::string_view& path, std::uint64_t& directory) {
  ByteCursor pairs = format.pairs;
  const std::size_t start = tables.offset();
  bool has_path = false;
  for (std::uint64_t i = 0; i < format.count; ++i) {
    const std::uint64_t content = pairs.uleb();
    const std::uint64_t form = pairs.uleb();
    FormValue value;
    if (!read_form(tables, form, 0, encoding, value)) return false;
    if (content == line_content_path) {
      if (!attribute_string(value, sections, encoding, {}, path)) return false;
      has_path = true;
    }
    if (content == line_content_directory_index) {
      if (value.kind != FormKind::constant) return false;
      directory = value.number;
    }
  }
  return has_path && tables.offset() > start && pairs.ok() && tables.ok();
}

// Entry `index` (from 0) of a DWARF 5 table that begins at `tables`.
bool version5_entry(ByteCursor& tables, std::uint64_t index, const Encoding& encoding, const DebugSections& sections,
                    std::string_view& path, std::uint64_t& directory) {
  const EntryFormat format = read_format(tables);
  const std::uint64_t count = tables.uleb();
  if (!tables.ok()) return false;
  bool found = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string_view entry_path;
    std::uint64_t entry_directory = 0;
    if (!read_path_entry(tables, format, encoding, sections, entry_path, entry_directory)) return false;
    if (i == index) {
      path = entry_path;
      directory = entry_directory;
      found = true;
    }
  }
  return found;
}

}  // namespace

LineRow find_line_row(const DebugSections& sections, std::uint64_t address) {
  ByteCursor section(sections.line);
  RowSearch search(address);
  while (!section.at_end()) {
    const std::uint64_t unit_offset = section.offset();
    LineHeader header;
    bool skip = false;
    if (!read_header(section, header, skip)) {
      if (skip) continue;
      return {};
    }
    bool ok = true;
    if (run_program(header, search, ok)) return {true, unit_offset, search.file(), search.line()};
    if (!ok) return {};
  }
  return {};
}

bool file_entry(const DebugSections& sections, std::uint64_t unit_offset, std::uint64_t index,
                std::string_view& directory, std::string_view& name) {
  ByteCursor section = ByteCursor(sections.line).at(unit_offset);
  LineHeader header;
  bool skip = false;
  if (!read_header(section, header, skip)) return false;
  ByteCursor tables = header.tables;
  const Encoding& encoding = header.encoding;
  directory = {};
  if (encoding.version >= 5) {
    ByteCursor directories = tables;
    // Skip the directory table to reach the file table.
    const EntryFormat format = read_format(tables);
    for (std::uint64_t count = tables.uleb(); count > 0 && tables.ok(); --count) {
      std::string_view path;
      std::uint64_t unused = 0;
      if (!read_path_entry(tables, format, encoding, sections, path, unused)) return false;
    }
    std::uint64_t directory_index = 0;
    if (!version5_entry(tables, index, encoding, sections, name, directory_index)) return false;
    std::uint64_t unused = 0;
    if (directory_index != 0 && !version5_entry(directories, directory_index, encoding, sections, directory, unused))
      directory = {};
    return true;
  }
  // Versions 2 to 4: zero-terminated lists, numbered from 1.
  ByteCursor directories = tables;
  // Skip the directories, which an empty name ends, to reach the file names.
  std::string_view directory_path;
  do directory_path = tables.cstring();
  while (!directory_path.empty());
  for (std::uint64_t number = 1; tables.ok(); ++number) {
    const std::string_view entry = tables.cstring();
    if (entry.empty()) return false;
    const std::uint64_t directory_index = tables.uleb();
    tables.uleb();  // modification time
    tables.uleb();  // length
    if (number != index) continue;
    name = entry;
    for (std::uint64_t at = 1; at <= directory_index && directories.ok(); ++at) {
      const std::string_view path = directories.cstring();
      if (path.empty()) break;
      if (at == directory_index) directory = path;
    }
    return tables.ok();
  }
  return false;
}

}  // namespace console::dwarf
