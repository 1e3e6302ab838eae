// Core data's tables from their data files, so a designer edits them without a rebuild.
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "template/services/core_data.h"
#include "template/services/special_effect_templates.h"

#include <nlohmann/json.hpp>

namespace tpl {

namespace {
using nlohmann::json;

// Reads an enumerator given by name; a wrong name is logged and leaves `out` alone.
template <class E>
void ReadEnum(const json& entry, const char* key, E& out, const std::string& where) {
  // A missing key keeps the default. The test is also needed because operator[] on a const json
  // object requires the key to exist.
  if (!entry.contains(key)) return;
  const json& v = entry[key];
  // A value that is not a string counts as an unknown name, so a number written here is logged and
  // not cast.
  std::optional<E> e = v.is_string() ? ParseEnum<E>(v.get<std::string>()) : std::nullopt;
  if (e) out = *e;
  else eng::Log::Error("[AllData] {}: {} is not a known name ({})", where, key, v.dump());
}

// A missing key or a value of the wrong type leaves the field as it was, because the assignment
// happens only once the conversion has succeeded.
template <class T>
void Read(const json& entry, const char* key, T& out, const std::string& where) {
  if (!entry.contains(key)) return;
  try {
    out = entry[key].get<T>();
  } catch (const json::exception&) {
    eng::Log::Error("[AllData] {}: {} has the wrong type ({})", where, key, entry[key].dump());
  }
}

// A null member means that the document itself is the list. The result is a copy, so it outlives
// the document, which LoadArray needs because its own is local.
std::optional<json> ArrayIn(const json& doc, const std::string& path, const char* member) {
  const json* arr = member ? (doc.is_object() && doc.contains(member) ? &doc[member] : nullptr) : &doc;
  if (!arr || !arr->is_array()) {
    eng::Log::Error("[AllData] {} holds no {} list", path, member ? member : "entry");
    return std::nullopt;
  }
  return *arr;
}

std::optional<json> LoadArray(const std::string& path, const char* member) {
  auto doc = eng::Resources::LoadJson(path);
  if (!doc) return std::nullopt;
  return ArrayIn(*doc, path, member);
}

std::optional<EnumFloatFormat> ParseFormat(const std::string& s) {
  // Only the values 0 to 4 are tried; an enumerator added after them stays unknown until this
  // bound is raised.
  for (int i = 0; i <= 4; ++i)
    if (EnumName(static_cast<EnumFloatFormat>(i)) == s) return static_cast<EnumFloatFormat>(i);
  return std::nullopt;
}
}  // namespace

// Each file is tried even when an earlier one failed, and one failure is enough for a false
// result. A table is cleared only after its new list has been read. Wrong values inside an entry
// are logged but do not change the result.
bool CoreData::LoadTables(const std::string& folder) {
  bool ok = true;
  if (auto stats = eng::Resources::LoadJson(folder + "/gamestats.json")) {
    auto list = ArrayIn(*stats, folder + "/gamestats.json", "allInfosGamestat");
    if (list) {
      allInfosGamestat.clear();
      for (const json& e : *list) {
        // The row is added before its fields are read, so a faulty entry still takes its place and
        // the rows after it keep the index that lookups use.
        InfoGamestat& g = allInfosGamestat.emplace_back();
        // The row is already in the table, hence the minus one: the first entry is reported as
        // gamestat 0.
        const std::string where = "gamestat " + std::to_string(allInfosGamestat.size() - 1);
        ReadEnum(e, "Type", g.Type.valStandard, where);
        Read(e, "Priority", g.Priority, where);
        if (e.contains("FormatValue")) {
          auto f = e["FormatValue"].is_string() ? ParseFormat(e["FormatValue"].get<std::string>()) : std::nullopt;
          if (f) g.FormatValue = *f;
          else eng::Log::Error("[AllData] {}: FormatValue is not a known name", where);
        }
        ReadEnum(e, "text", g.text.valStandard, where);
        Read(e, "ValueDefault", g.ValueDefault, where);
        Read(e, "isShowStatMenu_BestSection", g.isShowStatMenu_BestSection, where);
        Read(e, "isShowStatMenu_TotalSection", g.isShowStatMenu_TotalSection, where);
      }
    } else {
      ok = false;
    }
    // Cleared as soon as the document loads, so a file without this list leaves it empty. The list
    // is optional and does not affect the result.
    allGamestatShowingOnDeath.clear();
    if (stats->is_object() && stats->contains("allGamestatShowingOnDeath") && (*stats)["allGamestatShowingOnDeath"].is_array())
      for (const json& n : (*stats)["allGamestatShowingOnDeath"]) {
        auto t = n.is_string() ? ParseEnum<EnumGamestatTypeStd>(n.get<std::string>()) : std::nullopt;
        // An unknown name is skipped and takes no place, since this list is not indexed by an
        // enumerator.
        if (t) allGamestatShowingOnDeath.push_back(*t);
        else eng::Log::Error("[AllData] allGamestatShowingOnDeath: {} is not a statistic", n.dump());
      }
  } else {
    ok = false;
  }

  if (auto list = LoadArray(folder + "/texts.json", nullptr)) {
    allInfosText.clear();
    // The size is read before the row is added, so it is already the new row's index and needs no
    // minus one.
    for (const json& e : *list) allInfosText.push_back(InfoText::FromJson(e, "text " + std::to_string(allInfosText.size())));
  } else {
    ok = false;
  }

  if (auto list = LoadArray(folder + "/sounds.json", nullptr)) {
    allSoundInfos.clear();
    // The variants' template voices live, inactive, under core data.
    if (_soundTemplates) eng::Destroy(&_soundTemplates->gameObject());
    _soundTemplates = &eng::GameObject::CreateInactive("SoundTemplates", &transform())->transform();
    for (const json& e : *list)
      allSoundInfos.push_back(
          SoundInfos::FromJson(e, "sound " + std::to_string(allSoundInfos.size()), _soundTemplates.get()));
  } else {
    ok = false;
  }

  if (auto list = LoadArray(folder + "/effects.json", nullptr)) {
    allSFXInfos.clear();
    for (const json& e : *list) {
      SpecialEffectInfos& s = allSFXInfos.emplace_back();
      const std::string where = "effect " + std::to_string(allSFXInfos.size() - 1);
      ReadEnum(e, "TypeVFX", s.TypeVFX.valStandard, where);
      Read(e, "nbPooled", s.nbPooled, where);
      // The parent is created when the first effect needs it, so an empty list creates none, and a
      // later load uses the same one again.
      if (!_effectTemplates) _effectTemplates = &eng::GameObject::CreateInactive("EffectTemplates", &transform())->transform();
      s.effect = BuildEffectTemplate(e, where, _effectTemplates.get());
    }
  } else {
    ok = false;
  }

  if (!LoadAnimationHumanTable(folder + "/animations_human.json", allAnimationHumanInfos)) ok = false;
  return ok;
}

// Fills the caller's vector, so it works for lists other than core data's own. On failure the
// vector is untouched.
bool LoadAnimationHumanTable(const std::string& path, std::vector<InfoAnimationHuman>& out) {
  auto list = LoadArray(path, nullptr);
  if (!list) return false;
  out.clear();
  for (const json& e : *list) {
    InfoAnimationHuman& a = out.emplace_back();
    const std::string where = "animation " + std::to_string(out.size() - 1);
    ReadEnum(e, "AnimationType", a.AnimationType, where);
    // A number as the tables store it, or the name a designer writes.
    if (e.contains("ParameterType") && e["ParameterType"].is_string()) {
      const std::string n = e["ParameterType"].get<std::string>();
      if (n == "None") a.ParameterType = EnumAnimationParameterType::None;
      else if (n == "Bool") a.ParameterType = EnumAnimationParameterType::Bool;
      else if (n == "Trigger") a.ParameterType = EnumAnimationParameterType::Trigger;
      else eng::Log::Error("[AllData] {}: ParameterType is not a known name ({})", where, n);
    } else {
      // Starts from the current value, so a missing key or a wrong type writes the same value
      // back.
      int param = static_cast<int>(a.ParameterType);
      Read(e, "ParameterType", param, where);
      a.ParameterType = static_cast<EnumAnimationParameterType>(param);
    }
    Read(e, "ParameterName", a.ParameterName, where);
    Read(e, "UseRootMotion", a.UseRootMotion, where);
    Read(e, "AnimationSpeed", a.AnimationSpeed, where);
  }
  return true;
}

}  // namespace tpl
