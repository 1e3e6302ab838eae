// Localised texts: one record per standard text identity, holding its translations. A lookup
// answers in the forced language of the options, or in the device's language with English
// as the fallback; a missing translation gives the identity's text form and an error line.
#pragma once

#include "engine/platform/language.h"
#include "template/services/type_refs.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace tpl {

/// One translation of a text.
struct TextByLang {
  eng::SystemLanguage Language = eng::SystemLanguage::English;
  std::string textLocalised;
};

/// A standard text and its translations.
class InfoText {
 public:
  TypeOfText TypeText;
  std::vector<TextByLang> allTextLocalised;
  /// The translation found by the last lookup.
  TextByLang _txtByLang;
  std::string _txtResult;

  /// This record's text in the player's language (see the file comment).
  std::string TextLocalized();
  /// Logs the record when it is a real identity without an English translation.
  bool CheckIntegrity() const;

  /// The localised text of an identity, from the running core data.
  static std::string GetTextLocalizedFrom(EnumTextType textType);
  /// The same with every "#X" replaced by `strX` ("Level #X" and "12" give "Level 12").
  static std::string GetTextLocalizedFrom(EnumTextType textType, const std::string& strX);

  /// A record from its data-file entry {"TypeText", "allTextLocalised": [{"Language", "textLocalised"}]};
  /// bad fields are logged with `where` and left at their defaults.
  static InfoText FromJson(const nlohmann::json& entry, const std::string& where);

 private:
  const TextByLang* Find(eng::SystemLanguage language) const;
  std::string NotFound();
};

}  // namespace tpl
