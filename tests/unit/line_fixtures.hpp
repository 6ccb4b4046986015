// The fixture programs built by the test suite, and their debugging sections
// read through the fake platform's executable file.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/elf_sections.hpp"
#include "console/platform/fake/fake_platform.hpp"

namespace console::testing {

inline std::vector<std::string> line_fixture_names() {
  std::vector<std::string> names;
  std::stringstream list(LINE_FIXTURES);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

inline std::string fixture_path(const std::string& name) { return std::string(LINE_FIXTURE_DIR) + "/" + name; }

inline std::string file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Makes `bytes` the fake's executable file and reads its debugging sections.
inline bool read_debug_sections(const std::string& bytes, DebugImage& image) {
  platform::fake::state().executable = bytes;
  const platform::Handle file = platform::open_file(platform::fake::executable_path);
  const bool read = file != platform::no_handle && read_elf_debug_sections(file, image);
  if (file != platform::no_handle) platform::close_file(file);
  return read;
}

}  // namespace console::testing
