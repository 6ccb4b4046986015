#include "console/line_info/dwarf_routines.hpp"

#include <algorithm>
#include <optional>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/dwarf_constants.hpp"
#include "console/line_info/dwarf_forms.hpp"

namespace console::dwarf {

namespace {

constexpr std::uint64_t none = ~std::uint64_t{0};

// Whether [begin, end) holds the code just before `address`.
bool holds_code_before(std::uint64_t address, std::uint64_t begin, std::uint64_t end) {
  return begin < address && address <= end;
}

// Each range of a DWARF 2 to 4 range list (.debug_ranges), up to its end or
// to damaged data; false when `visit` says stop.
template <class Visit>
bool list_ranges(const DebugSections& sections, const Unit& unit, std::uint64_t offset, Visit& visit) {
  ByteCursor list = ByteCursor(sections.ranges).at(offset);
  const std::uint8_t size = unit.encoding.address_size;
  const std::uint64_t all_ones = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
  std::uint64_t base = unit.base_address;
  while (list.ok()) {
    const std::uint64_t begin = list.fixed(size);
    const std::uint64_t end = list.fixed(size);
    if (!list.ok() || (begin == 0 && end == 0)) return true;
    if (begin == all_ones) {
      base = end;
    } else if (!visit(base + begin, base + end)) {
      return false;
    }
  }
  return true;
}

// Each range of a DWARF 5 range list (.debug_rnglists), likewise.
template <class Visit>
bool rnglist_ranges(const DebugSections& sections, const Unit& unit, std::uint64_t offset, Visit& visit) {
  ByteCursor list = ByteCursor(sections.rnglists).at(offset);
  const std::uint8_t size = unit.encoding.address_size;
  std::uint64_t base = unit.base_address;
  auto indexed = [&](std::uint64_t index, std::uint64_t& value) {
    return attribute_address({FormKind::address_index, index, {}}, sections, unit.encoding, unit.bases, value);
  };
  while (list.ok()) {
    std::uint64_t begin = 0, end = 0;
    switch (list.u8()) {
      case range_end_of_list: return true;
      case range_base_addressx:
        if (!indexed(list.uleb(), base)) return true;
        continue;
      case range_base_address: base = list.fixed(size); continue;
      case range_startx_endx:
        if (!indexed(list.uleb(), begin) || !indexed(list.uleb(), end)) return true;
        break;
      case range_startx_length:
        if (!indexed(list.uleb(), begin)) return true;
        end = begin + list.uleb();
        break;
      case range_offset_pair:
        begin = base + list.uleb();
        end = base + list.uleb();
        break;
      case range_start_end:
        begin = list.fixed(size);
        end = list.fixed(size);
        break;
      case range_start_length:
        begin = list.fixed(size);
        end = begin + list.uleb();
        break;
      default: return true;
    }
    if (list.ok() && !visit(begin, end)) return false;
  }
  return true;
}

// Each code range of a routine entry: its range list, or its first and end
// addresses; false when `visit` says stop.
template <class Visit>
bool entry_ranges(const DebugSections& sections, const Unit& unit, const Entry& entry, Visit visit) {
  if (entry.has_ranges) {
    if (unit.encoding.version < 5) return list_ranges(sections, unit, entry.ranges.number, visit);
    std::uint64_t offset = entry.ranges.number;
    if (entry.ranges.kind == FormKind::range_list_index) {
      if (offset >= (std::uint64_t{1} << 56)) return true;
      ByteCursor slot = ByteCursor(sections.rnglists).at(unit.bases.rnglists);
      slot.skip(offset * unit.encoding.offset_size);
      offset = unit.bases.rnglists + slot.fixed(unit.encoding.offset_size);
      if (!slot.ok()) return true;
    }
    return rnglist_ranges(sections, unit, offset, visit);
  }
  std::uint64_t low = 0, high = 0;
  if (!entry.has_low || !entry.has_high || !attribute_address(entry.low, sections, unit.encoding, unit.bases, low))
    return true;
  if (entry.high.kind == FormKind::constant) {
    high = low + entry.high.number;  // an offset from the first address
  } else if (!attribute_address(entry.high, sections, unit.encoding, unit.bases, high)) {
    return true;
  }
  return visit(low, high);
}

// The name of a routine entry of `unit`, through the declaration or the
// abstract instance it refers to when it has none of its own.
std::string_view routine_name(const DebugSections& sections, Unit unit, const Abbreviations& unit_abbreviations,
                              Entry entry) {
  std::optional<Abbreviations> holder_abbreviations;  // of another unit that an entry refers to
  const Abbreviations* abbreviations = &unit_abbreviations;
  for (int hop = 0; hop < 8; ++hop) {
    std::string_view name;
    if (entry.has_name) return attribute_string(entry.name, sections, unit.encoding, unit.bases, name) ? name : "";
    if (!entry.has_origin) return {};
    std::uint64_t offset = entry.origin.number;
    if (entry.origin.kind == FormKind::info_reference) {
      Unit holder;
      if (!unit_holding(sections, offset, holder)) return {};
      if (holder.offset != unit.offset) {
        abbreviations = &holder_abbreviations.emplace(sections.abbrev, holder.abbrev_offset, holder.encoding);
        ByteCursor entries;
        if (!read_unit_entry(sections, *abbreviations, holder, entries)) return {};
        unit = holder;
      }
      offset -= unit.offset;
    } else if (entry.origin.kind != FormKind::unit_reference) {
      return {};
    }
    ByteCursor at = unit.bytes.at(offset);
    if (!read_entry(at, *abbreviations, unit, false, entry)) return {};
  }
  return {};
}

// The .debug_info offset of the unit whose address range holds the code just
// before `address`.
bool unit_from_address_ranges(std::span<const std::byte> aranges, std::uint64_t address, std::uint64_t& unit) {
  ByteCursor section(aranges);
  while (!section.at_end()) {
    const std::size_t set_start = section.offset();
    std::uint8_t offset_size = 4;
    ByteCursor set = take_unit(section, offset_size);
    const std::uint16_t version = set.u16();
    const std::uint64_t info_offset = set.fixed(offset_size);
    const std::uint8_t address_size = set.u8();
    const std::uint8_t segment_size = set.u8();
    if (!section.ok()) return false;
    if (!set.ok() || version != 2 || segment_size != 0 || address_size == 0 || address_size > 8) continue;
    // The tuples start at a multiple of twice the address size from the set's start.
    const std::size_t header = section.offset() - set_start - set.left();
    const std::size_t tuple = 2u * address_size;
    set.skip((tuple - header % tuple) % tuple);
    while (set.ok()) {
      const std::uint64_t start = set.fixed(address_size);
      const std::uint64_t length = set.fixed(address_size);
      if (!set.ok() || (start == 0 && length == 0)) break;
      if (holds_code_before(address, start, start + length)) {
        unit = info_offset;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool RoutineIndex::build(const DebugSections& sections) {
  *this = {};
  // Each range takes bytes of its own in one of these sections; more ranges
  // than bytes can come only from damaged data, such as many entries sharing
  // one long range list.
  max_ranges_ = sections.info.size() + sections.ranges.size() + sections.rnglists.size();
  ByteCursor section(sections.info);
  while (!section.at_end()) {
    const std::uint64_t offset = section.offset();
    Unit unit;
    bool skip = false;
    if (!read_unit_header(section, sections, unit, skip)) {
      if (skip) continue;
      first_damage_ = std::min(first_damage_, offset);
      break;
    }
    if (!index_unit(sections, unit)) {
      *this = {};
      return false;
    }
  }
  std::sort(ranges_.begin(), ranges_.end(),
            [](const Range& a, const Range& b) { return a.begin != b.begin ? a.begin < b.begin : a.entry < b.entry; });
  std::uint64_t reach = 0;
  for (Range& range : ranges_) range.reach = reach = std::max(reach, range.end);
  built_ = true;
  return true;
}

bool RoutineIndex::index_unit(const DebugSections& sections, Unit& unit) {
  const Abbreviations abbreviations(sections.abbrev, unit.abbrev_offset, unit.encoding);
  const std::size_t number = units_.size();
  std::uint64_t damaged_at = none;
  ByteCursor entries;
  if (!read_unit_entry(sections, abbreviations, unit, entries)) damaged_at = unit.offset + unit.first_entry;
  while (damaged_at == none && !entries.at_end()) {
    // Most entries can be passed over in one step.
    const bool passed = abbreviations.pass_over(entries);
    const std::uint64_t at = unit.offset + entries.offset();
    if (!passed) damaged_at = at;
    if (!passed || entries.at_end()) break;
    Entry entry;
    if (!read_entry(entries, abbreviations, unit, false, entry)) {
      damaged_at = at;
      break;
    }
    if (entry.tag != tag_subprogram) continue;
    bool full = false, named = false;
    std::string_view name;
    const bool kept = entry_ranges(sections, unit, entry, [&](std::uint64_t begin, std::uint64_t end) {
      if (begin >= end) return true;  // holds no code
      if (!named) name = routine_name(sections, unit, abbreviations, entry);
      named = true;
      full = ranges_.size() >= max_ranges_;
      return !full && ranges_.push({begin, end, at, 0, number, name});
    });
    if (full) damaged_at = at;
    if (!kept && !full) return false;
  }
  first_damage_ = std::min(first_damage_, damaged_at);
  return units_.push({unit.offset, unit.end, damaged_at});
}

const RoutineIndex::Range* RoutineIndex::first_covering(std::uint64_t address, std::uint64_t from,
                                                        std::size_t unit) const {
  // The ranges that begin below the address come first; the reach tells how
  // far back one can still end at or above it.
  const Range* upper =
      std::partition_point(ranges_.begin(), ranges_.end(), [&](const Range& range) { return range.begin < address; });
  const Range* best = nullptr;
  for (const Range* range = upper; range != ranges_.begin() && (range - 1)->reach >= address;) {
    --range;
    if (holds_code_before(address, range->begin, range->end) && range->entry >= from &&
        (unit == all_units || range->unit == unit) && (best == nullptr || range->entry < best->entry))
      best = range;
  }
  return best;
}

std::string_view RoutineIndex::find(const DebugSections& sections, std::uint64_t address) const {
  if (!built_) return {};
  std::uint64_t named = 0;
  if (unit_from_address_ranges(sections.aranges, address, named)) {
    // The first routine of that unit alone.
    const IndexedUnit* unit = std::partition_point(units_.begin(), units_.end(),
                                                   [&](const IndexedUnit& indexed) { return indexed.offset < named; });
    if (unit == units_.end() || unit->offset != named) return {};
    const Range* range = first_covering(address, 0, static_cast<std::size_t>(unit - units_.begin()));
    return range != nullptr ? range->name : std::string_view{};
  }
  // Unit after unit, as long as no damaged data comes first, up to one whose
  // first routine has a name.
  for (std::uint64_t from = 0;;) {
    const Range* range = first_covering(address, from, all_units);
    if (range == nullptr || range->entry > first_damage_) return {};
    if (!range->name.empty()) return range->name;
    from = units_[range->unit].end;
  }
}

}  // namespace console::dwarf
