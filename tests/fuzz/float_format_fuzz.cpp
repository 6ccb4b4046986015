// libFuzzer target: arbitrary values, widths, separators and patterns through
// the digit generator and the pattern formatter. Input: 8 bytes of value
// bits, 2 bytes of width, the decimal and thousand separators, the pattern.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/numbers/digits.hpp"
#include "console/numbers/float_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, data, sizeof bits);
  std::int16_t width;
  std::memcpy(&width, data + 8, sizeof width);
  const double value = std::bit_cast<double>(bits);
  const console::FormatSettings settings{static_cast<char>(data[10]), static_cast<char>(data[11])};
  const std::string_view pattern(reinterpret_cast<const char*>(data + 12), size - 12);

  // The generator's text is exactly as wide as the width or its layout.
  const std::size_t bounded_width = static_cast<std::size_t>(std::clamp<int>(width, 0, 255));
  const std::size_t layout = (bits >> 52 & 0x7FF) == 0x7FF ? ((bits & ((std::uint64_t{1} << 52) - 1)) != 0 ? 3 : 4)
                                                           : static_cast<std::size_t>(std::clamp(width - 7, 2, 17) + 7);
  if (console::digits::generate(value, width).view().size() != std::max(bounded_width, layout)) std::abort();

  // The text grows with the pattern, by a bounded factor; only a fourth
  // section separator gives none.
  const std::optional<console::DynamicText> text = console::try_format(pattern, value, settings);
  if (text.has_value() != console::split_sections(pattern).has_value()) std::abort();
  if (text && text->bytes.size() > 6 * pattern.size() + 64) std::abort();
  return 0;
}
