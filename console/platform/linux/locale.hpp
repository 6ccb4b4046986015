// The user's locale on Linux, shared by the separators and the code pages.
#pragma once

namespace console::platform::linux_os {

// The name of the user's character set as the C library gives it; the C
// locale's when the user's locale cannot be loaded.
const char* locale_character_set();

}  // namespace console::platform::linux_os
