// The shared animation curves of the template (fades, shakes, the volume slider), read from a
// data file so a designer tunes them without a rebuild.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/object.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tpl {

class CurveManager : public eng::Behaviour {
  ENGINE_COMPONENT(CurveManager)
 public:
  /// The initialised curve manager, or nullptr.
  static CurveManager* Instance() { return instance.get(); }
  /// Registers this manager; its object must sit at the origin.
  void Init();
  /// Reads the curves of a data file (assets/template/curves.json); false, with an error line,
  /// when the file is missing or malformed. A curve the file leaves out keeps its value.
  bool LoadCurves(const std::string& relativePath = "template/curves.json");
  /// Applies the curves of a parsed document; false (with error lines) for bad entries.
  bool ApplyJson(const nlohmann::json& doc);

  eng::AnimationCurve curveEaseInBasic = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve curveEaseOutBasic = eng::AnimationCurve::EaseInOut(0, 1, 1, 0);
  eng::AnimationCurve curveEaseInQuad = eng::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
  eng::AnimationCurve curveEaseInLinear = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve curveEaseOutLinear = eng::AnimationCurve::Linear(0, 1, 1, 0);
  eng::AnimationCurve curveGaussLoop = eng::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  eng::AnimationCurve curveShakeCam = eng::AnimationCurve::Linear(0, 1, 1, 0);
  eng::AnimationCurve progressiveShakeCam = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve curveSizeModifiableValue = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve modifiableValueCatchUp = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::AnimationCurve curveVolumeSliderToDB = eng::AnimationCurve::Linear(0, -80, 1, 0);
  eng::AnimationCurve notificationY = eng::AnimationCurve::Linear(0, 0, 1, 1);

  void OnDestroy() override;

 private:
  static inline eng::ObjectRef<CurveManager> instance;
};

/// A keyframed curve from JSON: an array of keys, each {"time", "value"} with optional
/// "inTangent" and "outTangent" (left out: the slope towards the neighbouring keys). Keys are
/// sorted by time. Empty, with `error` set, for anything else.
std::optional<eng::AnimationCurve> CurveFromJson(const nlohmann::json& keys, std::string& error);

}  // namespace tpl
