// The fixture programs built by the test suite, and their debugging sections
// read through the fake platform's executable file.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/line_info/debug_image.hpp"
#include "console/platform/fake/fake_platform.hpp"
#include "console/platform/files.hpp"

namespace console::testing {

inline std::vector<std::string> line_fixture_names() {
  std::vector<std::string> names;
  std::stringstream list(LINE_FIXTURES);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

inline std::string fixture_path(const std::string& name) { return std::string(LINE_FIXTURE_DIR) + "/" + name; }
// The fixture's executable file.
inline std::string fixture_program(const std::string& name) { return fixture_path(name) + LINE_FIXTURE_SUFFIX; }

inline std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Makes `bytes` the fake's executable file and reads its debugging sections.
inline bool read_debug_sections(const std::string& bytes, DebugImage& image) {
  platform::fake::state().executable = bytes;
  const platform::Handle file = platform::open_file(platform::fake::executable_path);
  const bool read = file != platform::no_handle && read_debug_image(file, image);
  if (file != platform::no_handle) platform::close_file(file);
  return read;
}

// What addr2line gives for an address of a fixture.
struct Expected {
  std::uint64_t address;
  std::string routine;  // "*": not compared
  std::string file;     // empty: no line-table row; "*": not compared
  std::uint64_t line;
  bool line_compared;
  bool fault;  // a faulting instruction, else a return address
};

inline std::vector<Expected> expectations(const std::string& name) {
  std::vector<Expected> rows;
  std::ifstream file(fixture_path(name) + ".expected");
  for (std::string text; std::getline(file, text);) {
    std::stringstream fields(text);
    Expected row;
    std::string address, line, kind;
    std::getline(fields, address, '\t');
    std::getline(fields, row.routine, '\t');
    std::getline(fields, row.file, '\t');
    std::getline(fields, line, '\t');
    std::getline(fields, kind, '\t');
    row.address = std::stoull(address, nullptr, 16);
    row.line_compared = line != "*";
    row.line = row.line_compared ? std::stoull(line) : 0;
    row.fault = kind == "fault";
    rows.push_back(row);
  }
  return rows;
}

}  // namespace console::testing
