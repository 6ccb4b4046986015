// The user's locale under WASI, as the host gives it, shared by the
// separators and the code pages.
#pragma once

namespace console::platform::wasi {

// The name of the user's character set; the C locale's when the host knows
// no locale.
const char* locale_character_set();

}  // namespace console::platform::wasi
