// The system language enumeration, numbered as the game's text tables store it (English 10,
// French 14), and how a POSIX locale name maps onto it.
#pragma once

#include <string>
#include <string_view>

namespace eng {

/// A language of the device; the numbers are stored in data files, never renumber them.
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Hugarian = 18,  // the historical spelling, kept so old names still read
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};

/// The enumerator's name ("English"); "Unknown" for a number outside the list.
std::string_view SystemLanguageName(SystemLanguage language);

/// The language of a POSIX locale name such as "fr_FR.UTF-8@euro"; Unknown for "C", "POSIX",
/// an empty name or a language outside the list. Chinese splits by script or region.
SystemLanguage LanguageFromLocaleName(std::string_view localeName);

/// The upper-case country of a POSIX locale name ("pt_br.UTF-8" gives "BR"); empty when it has none.
std::string CountryFromLocaleName(std::string_view localeName);

}  // namespace eng
