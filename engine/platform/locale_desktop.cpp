// Language, country and number culture from the POSIX locale variables. The process locale is
// never changed: JSON and save files must keep writing "." whatever the player's culture.
#include "engine/platform/platform.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace eng::Platform {
namespace {
// The first set variable of the list, as POSIX orders them.
std::string LocaleVariable(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) return v;
  }
  return {};
}

std::string MessagesLocale() { return LocaleVariable({"LC_ALL", "LC_MESSAGES", "LANG"}); }

// Languages whose usual number format writes a decimal comma; used when the locale is not installed.
bool UsesDecimalComma(SystemLanguage l) {
  switch (l) {
    case SystemLanguage::English:
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional:
    case SystemLanguage::Japanese:
    case SystemLanguage::Korean:
    case SystemLanguage::Thai:
    case SystemLanguage::Hebrew:
    case SystemLanguage::Arabic:
    case SystemLanguage::Unknown: return false;
    default: return true;
  }
}
}  // namespace

SystemLanguage systemLanguage() { return LanguageFromLocaleName(MessagesLocale()); }

std::string localeCountry() { return CountryFromLocaleName(MessagesLocale()); }

std::string decimalSeparator() {
  std::string name = LocaleVariable({"LC_ALL", "LC_NUMERIC", "LANG"});
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return ".";
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0))) {
    std::string sep = nl_langinfo_l(RADIXCHAR, loc);
    freelocale(loc);
    if (!sep.empty()) return sep;
  }
  return UsesDecimalComma(LanguageFromLocaleName(name)) ? "," : ".";
}

}  // namespace eng::Platform
