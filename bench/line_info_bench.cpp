// The first report's line-information work on each program's executable:
// opening the file, reading its debugging sections and looking up two
// addresses (one in the program's main routine, one in code without line
// information), as the exit report does; the routine index that the first
// lookup builds, alone; and the two lookups alone, with the sections read
// and the index built.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "console/line_info/byte_cursor.hpp"
#include "console/line_info/debug_image.hpp"
#include "console/line_info/dwarf_routines.hpp"
#include "console/line_info/line_info.hpp"
#include "console/platform/files.hpp"

namespace {

using namespace console;

// An address inside the first range of the address-range index, and one
// past it.
void pick_addresses(const DebugSections& sections, std::uint64_t& inside, std::uint64_t& outside) {
  ByteCursor index(sections.aranges);
  index.skip(16);
  const std::uint64_t start = index.u64();
  const std::uint64_t length = index.u64();
  inside = start + 0x10;
  outside = start + length + 0x40;
}

bool read_image(const std::string& path, DebugImage& image) {
  const platform::Handle file = platform::open_file(path.c_str());
  if (file == platform::no_handle) return false;
  const bool read = read_debug_image(file, image) && has_line_information(image.sections);
  platform::close_file(file);
  return read;
}

void first_report(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    DebugImage image;
    if (!read_image(path, image)) {
      state.SkipWithError("no line information");
      return;
    }
    LineInformation information(image.sections);
    std::uint64_t inside, outside;
    pick_addresses(image.sections, inside, outside);
    benchmark::DoNotOptimize(information.look_up(inside));
    benchmark::DoNotOptimize(information.look_up(outside));
  }
}

// The sections are read again, untimed, for each index: memory is given
// back as a report gives it back, all of it at close-down.
void routine_index(benchmark::State& state, std::string path) {
  for (auto _ : state) {
    state.PauseTiming();
    DebugImage image;
    if (!read_image(path, image)) {
      state.SkipWithError("no line information");
      return;
    }
    state.ResumeTiming();
    dwarf::RoutineIndex index;
    benchmark::DoNotOptimize(index.build(image.sections));
  }
}

void lookups(benchmark::State& state, std::string path) {
  DebugImage image;
  if (!read_image(path, image)) {
    state.SkipWithError("no line information");
    return;
  }
  LineInformation information(image.sections);
  std::uint64_t inside, outside;
  pick_addresses(image.sections, inside, outside);
  for (auto _ : state) {
    benchmark::DoNotOptimize(information.look_up(inside));
    benchmark::DoNotOptimize(information.look_up(outside));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // LINE_INFO_PROGRAMS: "name=path,name=path,..."
  std::stringstream list(LINE_INFO_PROGRAMS);
  for (std::string entry; std::getline(list, entry, ',');) {
    const std::string name = entry.substr(0, entry.find('='));
    const std::string path = entry.substr(entry.find('=') + 1);
    benchmark::RegisterBenchmark(("first_report/" + name).c_str(), first_report, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("routine_index/" + name).c_str(), routine_index, path)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("lookups/" + name).c_str(), lookups, path)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
