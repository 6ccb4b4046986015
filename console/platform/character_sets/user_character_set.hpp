// The character set of the user's locale, which the OS's part of the platform
// gives: a seam of its own, so that the code pages over the character sets
// are written once for every OS whose locales name their sets so.
#pragma once

namespace console::platform::character_sets {

// The name of the user's character set as the C library's locales name it;
// the C locale's when the user's locale cannot be had.
const char* user_character_set();

}  // namespace console::platform::character_sets
