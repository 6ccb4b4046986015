// The user's locale on Linux, as the environment names it. Only the
// categories needed are loaded: the numeric one for the separators, which
// also names the character set, and the character-type one only where the
// environment gives it a locale of its own.

#include "console/platform/locale.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/platform/character_sets/character_sets.hpp"
#include "console/platform/character_sets/user_character_set.hpp"
#include "console/platform/linux/start_up_state.hpp"

namespace console::platform {

namespace {

void fetch(const char* text, LocaleItem& item) {
  item = LocaleItem{};
  if (text == nullptr || std::strlen(text) > 3) return;
  std::strcpy(item.text, text);
  item.fetched = true;
}

// The categories of `mask` taken from the user's locale; where it cannot be
// loaded, the C locale answers. Kept for the run: the items read point into
// it, and freeing it would unmap the categories' files again.
locale_t user_locale(int mask) {
  linux_os::keep_standard_descriptors_closed();  // the C library may open the locale's files
  const locale_t user = newlocale(mask, "", static_cast<locale_t>(nullptr));
  return user != static_cast<locale_t>(nullptr) ? user : newlocale(mask, "C", static_cast<locale_t>(nullptr));
}

// Calls `read`, which asks nl_langinfo, with `locale` as the thread's one: in
// a statically linked program, nl_langinfo_l on a locale never made current
// answers for the C locale.
template <typename Read>
void read_through(locale_t locale, Read read) {
  const locale_t previous = uselocale(locale);
  read();
  uselocale(previous);
}

struct NumericCategory {
  locale_t locale = static_cast<locale_t>(nullptr);
  LocaleItem decimal, thousands;
  const char* character_set = nullptr;  // the one the category was built in
};

const NumericCategory& numeric_category() {
  static const NumericCategory category = [] {
    NumericCategory read;
    read.locale = user_locale(LC_NUMERIC_MASK);
    read_through(read.locale, [&read] {
      fetch(nl_langinfo(RADIXCHAR), read.decimal);
      fetch(nl_langinfo(THOUSEP), read.thousands);
      read.character_set = nl_langinfo(_NL_NUMERIC_CODESET);
    });
    return read;
  }();
  return category;
}

// The locale the environment names for a category, read as the C library
// reads it for "": LC_ALL, then the category's own variable, then LANG.
std::string_view named_locale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && *name != '\0') return name;
  }
  return "C";
}

}  // namespace

// The items come in the numeric category's own character set.
void locale_separators(LocaleItem& decimal, LocaleItem& thousands) {
  const std::uint16_t code_page = character_sets::code_page_named(numeric_category().character_set);
  decimal = numeric_category().decimal;
  thousands = numeric_category().thousands;
  decimal.code_page = thousands.code_page = code_page;
}

// Every category of a locale is built in the one character set of the locale
// and records its name. So where both categories come from the same locale,
// the numeric category, already loaded for the separators and far smaller
// than the character-type one, names the character set.
const char* character_sets::user_character_set() {
  if (named_locale("LC_CTYPE") == named_locale("LC_NUMERIC")) return numeric_category().character_set;
  static const struct CharacterTypeCategory {
    locale_t locale;
    const char* character_set;
  } own = [] {
    const locale_t locale = user_locale(LC_CTYPE_MASK);
    const char* name = nullptr;
    read_through(locale, [&name] { name = nl_langinfo(CODESET); });
    return CharacterTypeCategory{locale, name};
  }();
  return own.character_set;
}

}  // namespace console::platform
