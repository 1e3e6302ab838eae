/*
 * Turns a text identity into the words shown to the player. The static lookup finds the identity's
 * record in the core data table, and the record then picks one of its translations by the language
 * options or the device's language. A failed lookup is logged and comes back as the identity's
 * text form, so callers still get a string to show. FromJson builds a record and keeps whichever
 * translations are usable.
 */
#include "template/services/text_info.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"

#include <nlohmann/json.hpp>

namespace tpl {

namespace {
// A live game's options win even when they are null; the Options instance is asked only when there
// is no game.
const Options* RunningOptions() {
  if (CoreGameManager* game = CoreGameManager::Instance()) return game->GameOptions();
  return Options::Instance();
}
}  // namespace

// Scans in list order, so of two entries for one language the first is used.
const TextByLang* InfoText::Find(eng::SystemLanguage language) const {
  for (const auto& t : allTextLocalised)
    if (t.Language == language) return &t;
  return nullptr;
}

std::string InfoText::NotFound() {
  eng::Log::Error("[iText] DID NOT FOUND TEXT: " + TypeText.ToString());
  return TypeText.ToString();
}

std::string InfoText::TextLocalized() {
  const TextByLang* found = nullptr;
  const Options* o = RunningOptions();
  // Data tools run outside play and always see the device's language.
  if (eng::Application::isPlaying() && o && o->isForceLang) {
    // A forced language has no English fallback: if the record lacks it, the lookup ends in
    // NotFound.
    found = Find(o->languageForced);
  } else {
    found = Find(eng::Platform::systemLanguage());
    if (!found) found = Find(eng::SystemLanguage::English);
  }
  if (!found) return NotFound();
  _txtByLang = *found;
  return found->textLocalised;
}

bool InfoText::CheckIntegrity() const {
  if (TypeText.IsNone() || Find(eng::SystemLanguage::English)) return true;
  eng::Log::Error("[iText] CheckIntegrity no English found me: " + TypeText.ToString());
  return false;
}

std::string InfoText::GetTextLocalizedFrom(EnumTextType textType) {
  if (!eng::Application::isPlaying() && !CoreGameManager::Instance()) CoreGameManager::InitOffline();
  CoreData* data = CoreData::Instance();
  if (!data) {
    // Without a frame (tools and tests of one part) there is no table to read.
    if (CoreGameManager* game = CoreGameManager::Instance()) data = game->CoreData.get();
  }
  InfoText* info = data ? data->getInfoText(textType) : nullptr;
  if (!info) {
    eng::Log::Error("[iText] DID NOT FOUND TEXT: " + TypeOfText(textType).ToString());
    return TypeOfText(textType).ToString();
  }
  return info->TextLocalized();
}

std::string InfoText::GetTextLocalizedFrom(EnumTextType textType, const std::string& strX) {
  std::string s = GetTextLocalizedFrom(textType);
  // The search resumes after the inserted text, so a strX that itself contains "#X" is not
  // expanded again and the loop ends. For "Level #X" and "12" the match is at 6 and the next
  // search starts at 8.
  for (size_t at = s.find("#X"); at != std::string::npos; at = s.find("#X", at + strX.size()))
    s.replace(at, 2, strX);
  return s;
}

InfoText InfoText::FromJson(const nlohmann::json& e, const std::string& where) {
  InfoText t;
  auto name = e.contains("TypeText") && e["TypeText"].is_string()
                  ? ParseEnum<EnumTextType>(e["TypeText"].get<std::string>())
                  : std::nullopt;
  if (name) t.TypeText.valStandard = *name;
  else eng::Log::Error("[AllData] {}: TypeText is not a known name", where);
  // A record without the list is accepted silently and has no translations; CheckIntegrity is what
  // reports it.
  if (!e.contains("allTextLocalised")) return t;
  if (!e["allTextLocalised"].is_array()) {
    eng::Log::Error("[AllData] {}: allTextLocalised is not a list", where);
    return t;
  }
  for (const auto& l : e["allTextLocalised"]) {
    const bool langOk = l.is_object() && l.contains("Language") && l["Language"].is_number_integer();
    const bool textOk = l.is_object() && l.contains("textLocalised") && l["textLocalised"].is_string();
    if (!langOk || !textOk) {
      eng::Log::Error("[AllData] {}: a translation needs a Language number and a textLocalised text ({})", where,
                      l.dump());
      continue;
    }
    t.allTextLocalised.push_back(
        {static_cast<eng::SystemLanguage>(l["Language"].get<int>()), l["textLocalised"].get<std::string>()});
  }
  return t;
}

}  // namespace tpl
