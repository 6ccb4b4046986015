// Floating-point control and the CPU-feature query of an x86-64 processor.
#include <cpuid.h>

#include "console/platform/floating_point.hpp"
#include "console/platform/processor_features.hpp"

namespace console::platform {

FloatingPointSetting floating_point_setting() {
  FloatingPointSetting setting{};
  asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(setting.x87_control), "=m"(setting.sse_control));
  return setting;
}

void load_floating_point_setting(FloatingPointSetting setting) {
  asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(setting.x87_control), "m"(setting.sse_control));
}

bool has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_AVX) == 0 || (ecx & bit_OSXSAVE) == 0) return false;
  unsigned enabled = 0, enabled_high = 0;
  asm("xgetbv" : "=a"(enabled), "=d"(enabled_high) : "c"(0));
  if ((enabled & 6) != 6) return false;  // the OS saves the SSE and AVX registers
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
}

}  // namespace console::platform
