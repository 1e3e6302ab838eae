/*
 * Turns a sound's data-file entry into a record with one inactive template voice per usable
 * variant, and answers which variant is current. FromJson carries on past bad fields, so a caller
 * gets a record even when parts of the entry were rejected; CheckIntegrity then reports a named
 * sound that ended up without variants. Audio depends on indexNext, which the sound manager sets
 * before it plays.
 */
#include "template/services/sound_infos.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

namespace tpl {

std::string EnumName(SoundStyle s) {
  switch (s) {
    case SoundStyle::Music: return "Music";
    case SoundStyle::SFX: return "SFX";
  }
  std::string unknown = "?";
  unknown += std::to_string(static_cast<int>(s));
  return unknown;
}

// Both ends are checked because indexNext starts at 0 even when the list is empty; the result is
// then nullptr.
eng::AudioSource* SoundInfos::Audio() const {
  if (indexNext < 0 || static_cast<size_t>(indexNext) >= allAudio.size()) return nullptr;
  return allAudio[static_cast<size_t>(indexNext)].get();
}

bool SoundInfos::CheckIntegrity() const {
  if (TypeSound.IsNone() || !allAudio.empty()) return true;
  eng::Log::Error("[AllData] CheckIntegrity Sound " + TypeSound.ToString() + " has no variant");
  return false;
}

SoundInfos SoundInfos::FromJson(const nlohmann::json& e, const std::string& where, eng::Transform* parent) {
  SoundInfos s;
  // contains is false on a value that is not an object, so such an entry logs the type error and
  // comes back with no variants.
  auto type = e.contains("TypeSound") && e["TypeSound"].is_string()
                  ? ParseEnum<SoundRef>(e["TypeSound"].get<std::string>())
                  : std::nullopt;
  if (type) s.TypeSound.valStandard = *type;
  else eng::Log::Error("[AllData] {}: TypeSound is not a known name", where);
  if (e.contains("Style")) {
    const auto& st = e["Style"];
    if (st == "Music") s.Style = SoundStyle::Music;
    else if (st == "SFX") s.Style = SoundStyle::SFX;
    else eng::Log::Error("[AllData] {}: Style is neither Music nor SFX ({})", where, st.dump());
  }
  if (!e.contains("allAudio")) return s;
  if (!e["allAudio"].is_array()) {
    eng::Log::Error("[AllData] {}: allAudio is not a list", where);
    return s;
  }
  int n = 0;
  for (const auto& v : e["allAudio"]) {
    // Counted before the checks, so the numbers follow the file: if the second of three entries is
    // rejected, the voices end in _1 and _3.
    ++n;
    if (!v.is_object() || !v.contains("clip") || !v["clip"].is_string()) {
      eng::Log::Error("[AllData] {}: variant {} has no clip", where, n);
      continue;
    }
    auto clip = eng::AudioClip::Load(v["clip"].get<std::string>());
    if (!clip) continue;  // the loader has said why
    // Templates stay inactive: they hold a clip and a volume, they never play themselves.
    auto* go = eng::GameObject::CreateInactive(EnumName(s.TypeSound.valStandard) + "_" + std::to_string(n), parent);
    auto* src = go->AddComponent<eng::AudioSource>();
    src->clip = std::move(clip);
    src->volume = v.contains("volume") && v["volume"].is_number() ? v["volume"].get<float>() : 1.0f;
    src->outputGroup = "SFX";
    s.allAudio.emplace_back(src);
  }
  return s;
}

}  // namespace tpl
