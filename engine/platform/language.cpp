/*
 * Maps locale names to a language and a country code. Split breaks the name into lower-case
 * language, upper-case country and lower-case modifier, and both lookups work on those parts, so
 * the case of the input does not matter. Chinese is decided by region or script, other languages
 * by an exact match in the code table; what is not found becomes Unknown, or an empty country.
 */
#include "engine/platform/language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace eng {
namespace {
// Indexed by the numeric value of SystemLanguage, so the order must follow the enumeration.
// "Unknown" must stay last, because SystemLanguageName falls back to the last entry.
constexpr std::array<std::string_view, 43> kNames = {
    "Afrikaans", "Arabic",     "Basque",     "Belarusian", "Bulgarian",         "Catalan",           "Chinese",
    "Czech",     "Danish",     "Dutch",      "English",    "Estonian",          "Faroese",           "Finnish",
    "French",    "German",     "Greek",      "Hebrew",     "Hungarian",         "Icelandic",         "Indonesian",
    "Italian",   "Japanese",   "Korean",     "Latvian",    "Lithuanian",        "Norwegian",         "Polish",
    "Portuguese", "Romanian",  "Russian",    "SerboCroatian", "Slovak",         "Slovenian",         "Spanish",
    "Swedish",   "Thai",       "Turkish",    "Ukrainian",  "Vietnamese",        "ChineseSimplified", "ChineseTraditional",
    "Unknown"};

// ISO 639 codes (with the old ones some systems still use) to the enumeration.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},      {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},   {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},      {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},    {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},      {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},      {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},   {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},     {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},     {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},   {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},  {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},     {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},     {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// The cast matters: std::tolower is undefined for negative values other than EOF, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "ll_CC.charset@modifier" in parts.
struct LocaleParts {
  std::string language, country, modifier;
};

// For "pt_BR.UTF-8@euro" the modifier is "euro", the charset is dropped, and "pt" and "BR" remain.
// Missing parts stay empty.
LocaleParts Split(std::string_view name) {
  LocaleParts p;
  size_t at = name.find('@');
  if (at != std::string_view::npos) {
    p.modifier = Lower(name.substr(at + 1));
    name = name.substr(0, at);
  }
  // The charset must go before the separator search: in "de.UTF-8" the hyphen would otherwise be
  // taken as the separator, giving "de.utf" as the language.
  name = name.substr(0, name.find('.'));
  size_t sep = name.find_first_of("_-");
  p.language = Lower(name.substr(0, sep));
  if (sep != std::string_view::npos) p.country = std::string(name.substr(sep + 1));
  for (char& c : p.country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return p;
}

bool AllLetters(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}
}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  auto i = static_cast<size_t>(language);
  // A negative value turns into a huge size_t and so also gets "Unknown".
  return i < kNames.size() ? kNames[i] : kNames.back();
}

SystemLanguage LanguageFromLocaleName(std::string_view localeName) {
  LocaleParts p = Split(localeName);
  if (p.language == "zh") {
    // Traditional script: Taiwan, Hong Kong, Macao, or an explicit Hant.
    if (p.country == "TW" || p.country == "HK" || p.country == "MO" || p.country == "HANT" || p.modifier == "hant")
      return SystemLanguage::ChineseTraditional;
    // Bare "zh" and regions such as CN or SG end here.
    return SystemLanguage::ChineseSimplified;
  }
  // Codes are compared whole, so "C", "POSIX" and three-letter codes such as "eng" give Unknown.
  for (const auto& [code, lang] : kCodes)
    if (p.language == code) return lang;
  return SystemLanguage::Unknown;
}

std::string CountryFromLocaleName(std::string_view localeName) {
  LocaleParts p = Split(localeName);
  // "zh_Hant_TW" style names put the script first.
  size_t sep = p.country.find_first_of("_-");
  // Split cuts only at the first separator, so "zh_Hant_TW" arrives as "HANT_TW" and becomes "TW"
  // here.
  if (sep != std::string::npos) p.country = p.country.substr(sep + 1);
  // The length limit rejects a lone script, as in "zh_Hant", and the letter test rejects numeric
  // regions, as in "es_419".
  return AllLetters(p.country) && p.country.size() <= 3 ? p.country : std::string();
}

}  // namespace eng
