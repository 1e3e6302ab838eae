/*
 * Turns elapsed time or the camera's heading into an animation fraction each frame, maps it
 * through the curve onto the min..max range and writes the result to the chosen property. Start
 * must run first, as it fetches the component to write to and remembers the starting anchor or
 * tint. Play and PlayBackward write their first value at once, then Update carries the animation
 * on until its fraction passes 1.
 */
#include "template/services/generic_float_param_modifier.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <string>

namespace tpl {

namespace {
constexpr const char* kTintColor = "_TintColor";
}

const char* GenericFloatParamModifier::ValueToModifyName(ValueToModify v) {
  switch (v) {
    case ValueToModify::None: return "None";
    case ValueToModify::RectTransformRotZ: return "RectTransformRotZ";
    case ValueToModify::PositionY: return "PositionY";
    case ValueToModify::PositionX: return "PositionX";
    case ValueToModify::PositionZ: return "PositionZ";
    case ValueToModify::RtsfmLocalX: return "RtsfmLocalX";
    case ValueToModify::RtsfmLocalY: return "RtsfmLocalY";
    case ValueToModify::RectTransformRotY: return "RectTransformRotY";
    case ValueToModify::RectTransformRotX: return "RectTransformRotX";
    case ValueToModify::ScaleUniform: return "ScaleUniform";
    case ValueToModify::LightIntensity: return "LightIntensity";
    case ValueToModify::TintColorAlpha: return "TintColorAlpha";
    case ValueToModify::GraphicColorAlpha: return "GraphicColorAlpha";
    case ValueToModify::RotLocalY: return "RotLocalY";
  }
  // A number outside the enum, which scene data can hold, gives nullptr; SetValue then logs the
  // number itself.
  return nullptr;
}

void GenericFloatParamModifier::Start() {
  rtsfm = GetComponent<eng::ui::RectTransform>();
  if (rtsfm) rtsfmInitAnchor = rtsfm->anchoredPosition;
  // Without this, a component whose state was already PlayForward would have the Play call below
  // return at once.
  currentState = ParamAnimState::None;
  warned_ = false;  // a clone of a warned object warns for itself
  switch (valueToModify) {
    case ValueToModify::TintColorAlpha:
      _meshRenderer = GetComponent<eng::MeshRenderer>();
      // Its own copy of the material, so objects sharing it do not fade together.
      if (_meshRenderer) colorInit = _meshRenderer->material().GetColor(kTintColor);
      break;
    case ValueToModify::LightIntensity: _light = GetComponent<eng::Light>(); break;
    case ValueToModify::GraphicColorAlpha: _graphic = GetComponent<eng::ui::Graphic>(); break;
    default: break;
  }
  // Comes last because Play writes a value immediately and needs the references and starting
  // colour fetched above.
  if (autoPlayOnStart) Play();
}

void GenericFloatParamModifier::Play() {
  if (currentState == ParamAnimState::PlayForward) return;
  // Puts the property at its start value now instead of at the next Update, so switching over from
  // a backward play jumps there.
  SetValueForFraction(0.0f);
  currentState = ParamAnimState::PlayForward;
  timeSinceStartAnim = timeOffset;
}

void GenericFloatParamModifier::PlayBackward() {
  if (currentState == ParamAnimState::PlayBackward) return;
  SetValueForFraction(1.0f);
  currentState = ParamAnimState::PlayBackward;
  // The clock runs upwards here too; Update mirrors the fraction, so a quarter of the way through
  // it writes the value for 0.75. The time offset is not used.
  timeSinceStartAnim = 0.0f;
}

void GenericFloatParamModifier::Update() {
  if (currentState != ParamAnimState::PlayForward && currentState != ParamAnimState::PlayBackward) return;
  timeSinceStartAnim += eng::Time::deltaTime();
  float fraction = 0.0f;
  // Without a fraction the property and the state stay as they are, and the next frame tries
  // again.
  if (!ComputeFraction(fraction)) return;
  factorAnim = fraction;
  const bool forward = currentState == ParamAnimState::PlayForward;
  // A frame rarely lands exactly on the end, so the exact final value is written once before
  // stopping: 2.1 s of a 2 s play gives 1.05, and a forward play then writes the value for 1. A
  // fraction of exactly 1 does not stop the animation.
  if (fraction > 1.0f) {
    SetValueForFraction(forward ? 1.0f : 0.0f);
    currentState = ParamAnimState::None;
    return;
  }
  SetValueForFraction(forward ? fraction : 1.0f - fraction);
}

bool GenericFloatParamModifier::ComputeFraction(float& fraction) {
  if (animWith == EnumAnimFloat::CameraAngleY) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
      WarnOnce("no main camera to follow");
      return false;
    }
    // A heading of 90 degrees gives a fraction of 0.25; the duration and the loop flag play no
    // part.
    fraction = cam->transform().eulerAngles().y / 360.0f;
    return true;
  }
  // Written as a negation so that NaN is caught along with zero and negative durations, before the
  // division below. The 2 exceeds Update's limit and ends a single play, while the 1 does not and
  // keeps a loop going.
  if (!(timeTotal > 0.0f)) {
    // No duration: the animation is at its end at once (a loop holds there).
    fraction = isLoop ? 1.0f : 2.0f;
    return true;
  }
  // Wrapped by whole turns, so a long frame cannot push a loop past its end and stop it.
  if (isLoop && timeSinceStartAnim > timeTotal) timeSinceStartAnim = std::fmod(timeSinceStartAnim, timeTotal);
  // With a duration of 2 s and 5.5 s elapsed, a loop has been wrapped to 1.5 s and gives 0.75; a
  // single play gives 2.75 and ends.
  fraction = timeSinceStartAnim / timeTotal;
  return true;
}

float GenericFloatParamModifier::ValueAt(float fraction) const {
  // With min 10, max 20 and a linear curve, a fraction of 0.25 gives 12.5. The curve's result is
  // not clamped, so a curve that overshoots 1 goes past max.
  return minValue + (maxValue - minValue) * curveToUse.Evaluate(fraction);
}

void GenericFloatParamModifier::SetValueForFraction(float fraction) { SetValue(ValueAt(fraction)); }

void GenericFloatParamModifier::SetValue(float v) {
  eng::Transform& t = transform();
  switch (valueToModify) {
    case ValueToModify::RectTransformRotZ:
    case ValueToModify::RectTransformRotY:
    case ValueToModify::RectTransformRotX: {
      // All three angles are read back and one is replaced, so the other two keep what they have
      // now.
      eng::Vec3 e = t.eulerAngles();
      if (valueToModify == ValueToModify::RectTransformRotZ) e.z = v;
      else if (valueToModify == ValueToModify::RectTransformRotY) e.y = v;
      else e.x = v;
      t.SetEulerAngles(e);
      return;
    }
    case ValueToModify::PositionX:
    case ValueToModify::PositionY:
    case ValueToModify::PositionZ: {
      eng::Vec3 p = t.position();
      if (valueToModify == ValueToModify::PositionX) p.x = v;
      else if (valueToModify == ValueToModify::PositionY) p.y = v;
      else p.z = v;
      t.SetPosition(p);
      return;
    }
    case ValueToModify::RtsfmLocalX:
    case ValueToModify::RtsfmLocalY:
      if (!rtsfm) {
        WarnOnce("the object has no RectTransform");
        return;
      }
      // The value is an offset from the anchor read in Start: with (10, 5) there, an X value of 30
      // gives (40, 5). The other axis is put back to its starting place on each write.
      rtsfm->anchoredPosition = rtsfmInitAnchor + (valueToModify == ValueToModify::RtsfmLocalX ? eng::Vec2(v, 0.0f) : eng::Vec2(0.0f, v));
      return;
    case ValueToModify::ScaleUniform: t.SetLocalScale(eng::Vec3(v)); return;
    case ValueToModify::LightIntensity:
      if (_light) _light->intensity = v;
      return;
    case ValueToModify::TintColorAlpha:
      // Red, green and blue come from Start, so a tint changed by other code meanwhile is
      // overwritten.
      if (_meshRenderer) _meshRenderer->material().SetColor(kTintColor, eng::Color(colorInit.r, colorInit.g, colorInit.b, v));
      return;
    case ValueToModify::GraphicColorAlpha:
      if (_graphic) _graphic->color.a = v;
      return;
    // Unlike the other cases, the value is a turn added at every call, not an angle to hold.
    case ValueToModify::RotLocalY: t.Rotate(eng::Vec3(0.0f, v, 0.0f), eng::Space::Self); return;
    case ValueToModify::None: break;
  }
  // Shares its flag with WarnOnce, so a component logs one warning in total, whatever the cause.
  if (warned_) return;
  warned_ = true;
  const char* name = ValueToModifyName(valueToModify);
  eng::Log::Warning("[GenericFloatParamModifier] valueToModify: {} not supported",
                    name ? std::string(name) : std::to_string(static_cast<int>(valueToModify)));
}

void GenericFloatParamModifier::WarnOnce(const char* what) {
  if (warned_) return;
  warned_ = true;
  eng::Log::Warning("[GenericFloatParamModifier] {} on {}", what, name());
}

}  // namespace tpl
