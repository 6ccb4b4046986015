// The digit generator and the pattern "0" beside the standard library's
// conversions, on seeded random doubles and on the 171 binary64 factorials.
// Prints Google Benchmark's table, then ns per call and ratios to to_chars.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/numbers/digits.hpp"
#include "console/numbers/float_format.hpp"

namespace {

std::vector<double> random_values() {
  std::mt19937_64 random(20261222);
  std::vector<double> values;
  while (values.size() < 4096) {
    const std::uint64_t bits = random();
    if ((bits >> 52 & 0x7FF) != 0x7FF) values.push_back(std::bit_cast<double>(bits));
  }
  return values;
}

std::vector<double> factorial_values() {
  std::vector<double> values{1.0};
  for (int n = 1; n <= 170; ++n) values.push_back(static_cast<double>(n) * values.back());
  return values;
}

const std::vector<double> value_sets[] = {random_values(), factorial_values()};
const char* const set_names[] = {"random", "factorials"};

// Each conversion returns its text length, summed so that nothing is dropped.
std::size_t generate25(double v) { return console::digits::generate(v, 25).view().size(); }
std::size_t generate22(double v) { return console::digits::generate(v, 22).view().size(); }
std::size_t format_zero(double v) { return console::try_format("0", v, console::FormatSettings{})->bytes.size(); }
std::size_t to_chars16(double v) {
  char buffer[32];
  return static_cast<std::size_t>(
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 16).ptr - buffer);
}
std::size_t snprintf16(double v) {
  char buffer[32];
  return static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.16E", v));
}

struct Conversion {
  const char* name;
  std::size_t (*convert)(double);
};
const Conversion conversions[] = {
    {"generate(v,25)", generate25},   {"generate(v,22)", generate22},  {"format(\"0\",v)", format_zero},
    {"to_chars(sci,16)", to_chars16}, {"snprintf(%.16E)", snprintf16},
};

// The generator's 17 digits must be the standard library's for every
// factorial before anything is timed.
bool outputs_agree() {
  for (double v : value_sets[1]) {
    char expected[32];
    const auto end = std::to_chars(expected, expected + sizeof expected, v, std::chars_format::scientific, 16).ptr;
    const std::string reference(expected, static_cast<std::size_t>(end - expected));
    const std::string text(console::digits::generate(v, 25).view());
    if (text.substr(2, 18) != reference.substr(0, 18)) {
      std::fprintf(stderr, "generate(%.17g, 25) = %s, to_chars: %s\n", v, text.c_str(), reference.c_str());
      return false;
    }
  }
  return true;
}

void run(benchmark::State& state, const std::vector<double>* values, std::size_t (*convert)(double)) {
  std::size_t total = 0;
  for (auto _ : state) {
    for (double v : *values) total += convert(v);
    benchmark::DoNotOptimize(total);
  }
  state.counters["calls"] = static_cast<double>(values->size());
}

// Keeps ns per call of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration)
        ns_per_call[r.benchmark_name()] = r.GetAdjustedRealTime() / r.counters.at("calls");
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns_per_call;
};

}  // namespace

int main(int argc, char** argv) {
  if (!outputs_agree()) return 1;
  for (int set = 0; set < 2; ++set)
    for (const Conversion& c : conversions)
      benchmark::RegisterBenchmark((std::string(set_names[set]) + "/" + c.name).c_str(), run, &value_sets[set],
                                   c.convert)
          ->Unit(benchmark::kNanosecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-12s %-18s %10s %12s\n", "values", "conversion", "ns/call", "/ to_chars");
  for (int set = 0; set < 2; ++set) {
    const std::string prefix = std::string(set_names[set]) + "/";
    const auto reference = reporter.ns_per_call.find(prefix + "to_chars(sci,16)");
    for (const Conversion& c : conversions) {
      const auto found = reporter.ns_per_call.find(prefix + c.name);
      if (found == reporter.ns_per_call.end()) continue;
      const double ratio = reference != reporter.ns_per_call.end() ? found->second / reference->second : 0;
      std::printf("%-12s %-18s %10.1f %12.2f\n", set_names[set], c.name, found->second, ratio);
    }
  }
  benchmark::Shutdown();
  return 0;
}
