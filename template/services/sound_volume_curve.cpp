// The volume slider's curve until the template's curve manager provides it: the slider's
// position as a loudness, so the middle of the slider sounds half as loud (about -10 dB) and
// the bottom is silence.
#include "template/services/sound_manager.h"

#include "engine/core/curve.h"

namespace tpl {

float SoundManager::VolumeSliderToDecibels(float v) {
  static const eng::AnimationCurve curve({{0.0f, -80.0f, 0, 0}, {0.05f, -40.0f, 400, 400}, {0.5f, -10.0f, 30, 30},
                                          {1.0f, 0.0f, 12, 12}});
  return curve.Evaluate(v);
}

}  // namespace tpl
