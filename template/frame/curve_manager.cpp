/*
 * Turns a JSON document into the template's shared curves. LoadCurves reads the file and passes it
 * to ApplyJson, which looks each name up in a table of member pointers and has CurveFromJson check
 * and build the keys. A bad entry is logged and leaves its curve untouched, while the good ones
 * still apply. Init publishes the manager through a static reference, which OnDestroy clears.
 */
#include "template/frame/curve_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tpl {

namespace {
struct NamedCurve {
  const char* name;
  eng::AnimationCurve CurveManager::*curve;
};
// A curve can be set from the file only if it has a row here; a new member without one is reported
// as unknown when the file names it.
constexpr NamedCurve kCurves[] = {
    {"curveEaseInBasic", &CurveManager::curveEaseInBasic},
    {"curveEaseOutBasic", &CurveManager::curveEaseOutBasic},
    {"curveEaseInQuad", &CurveManager::curveEaseInQuad},
    {"curveEaseInLinear", &CurveManager::curveEaseInLinear},
    {"curveEaseOutLinear", &CurveManager::curveEaseOutLinear},
    {"curveGaussLoop", &CurveManager::curveGaussLoop},
    {"curveShakeCam", &CurveManager::curveShakeCam},
    {"progressiveShakeCam", &CurveManager::progressiveShakeCam},
    {"curveSizeModifiableValue", &CurveManager::curveSizeModifiableValue},
    {"modifiableValueCatchUp", &CurveManager::modifiableValueCatchUp},
    {"curveVolumeSliderToDB", &CurveManager::curveVolumeSliderToDB},
    {"notificationY", &CurveManager::notificationY},
};

// The type test must come first, because get<double> throws on a string or an object.
bool Finite(const nlohmann::json& j) { return j.is_number() && std::isfinite(j.get<double>()); }
}  // namespace

std::optional<eng::AnimationCurve> CurveFromJson(const nlohmann::json& keys, std::string& error) {
  if (!keys.is_array() || keys.empty()) {
    error = "a curve is a non-empty array of keys";
    return std::nullopt;
  }
  struct Key {
    eng::Keyframe k;
    bool hasIn, hasOut;
  };
  std::vector<Key> read;
  for (const auto& j : keys) {
    if (!j.is_object() || !j.contains("time") || !j.contains("value") || !Finite(j["time"]) || !Finite(j["value"])) {
      error = "every key needs a numeric \"time\" and \"value\"";
      return std::nullopt;
    }
    // The has-flags record whether the file gave a tangent, since 0 is a valid one and cannot mean
    // "left out".
    Key key{{j["time"].get<float>(), j["value"].get<float>(), 0, 0}, j.contains("inTangent"), j.contains("outTangent")};
    // A tangent that is present but null fails here; leaving the field out is the way to get the
    // computed slope.
    if ((key.hasIn && !Finite(j["inTangent"])) || (key.hasOut && !Finite(j["outTangent"]))) {
      error = "tangents must be numbers";
      return std::nullopt;
    }
    if (key.hasIn) key.k.inTangent = j["inTangent"].get<float>();
    if (key.hasOut) key.k.outTangent = j["outTangent"].get<float>();
    read.push_back(key);
  }
  // Sorting comes before the slopes, which need true neighbours. Keys with equal times keep their
  // file order.
  std::stable_sort(read.begin(), read.end(), [](const Key& a, const Key& b) { return a.k.time < b.k.time; });
  // Two keys at the same time give 0 instead of a division by zero.
  auto slope = [&](size_t a, size_t b) {
    const float dt = read[b].k.time - read[a].k.time;
    return dt > 0 ? (read[b].k.value - read[a].k.value) / dt : 0.0f;
  };
  std::vector<eng::Keyframe> out;
  for (size_t i = 0; i < read.size(); ++i) {
    Key& key = read[i];
    // For keys (0, 0), (1, 1) and (3, 0) without tangents, the first gets 1 and 1, the middle one
    // 1 in and -0.5 out, the last -0.5 and -0.5. A single key gets 0 for both. The in tangent is
    // settled first because the last key's out tangent copies it.
    if (!key.hasIn) key.k.inTangent = i > 0 ? slope(i - 1, i) : (read.size() > 1 ? slope(0, 1) : 0.0f);
    if (!key.hasOut) key.k.outTangent = i + 1 < read.size() ? slope(i, i + 1) : key.k.inTangent;
    out.push_back(key.k);
  }
  return eng::AnimationCurve(std::move(out));
}

void CurveManager::Init() {
  instance = this;
  const eng::Vec3 p = transform().position();
  if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f)
    eng::Log::Error("[CurveManager] ERROR position not at Zero, Generated Splines will have an offset!!");
}

void CurveManager::OnDestroy() {
  // If another manager has registered since, its reference must survive the destruction of this
  // one.
  if (instance.get() == this) instance.reset();
}

bool CurveManager::LoadCurves(const std::string& relativePath) {
  auto doc = eng::Resources::LoadJson(relativePath);
  if (!doc) {
    eng::Log::Error("[CurveManager] curves file {} missing or malformed: the built-in curves stay", relativePath);
    return false;
  }
  return ApplyJson(*doc);
}

bool CurveManager::ApplyJson(const nlohmann::json& doc) {
  if (!doc.is_object()) {
    eng::Log::Error("[CurveManager] the curves file must hold an object of named curves");
    return false;
  }
  bool ok = true;
  for (auto& [name, keys] : doc.items()) {
    const NamedCurve* named = nullptr;
    for (const NamedCurve& c : kCurves)
      if (name == c.name) named = &c;
    if (!named) {
      eng::Log::Error("[CurveManager] unknown curve \"{}\" in the curves file", name);
      ok = false;
      continue;
    }
    std::string error;
    if (auto curve = CurveFromJson(keys, error)) {
      this->*(named->curve) = std::move(*curve);
    } else {
      eng::Log::Error("[CurveManager] curve \"{}\": {}; it keeps its previous keys", name, error);
      ok = false;
    }
  }
  return ok;
}

}  // namespace tpl
