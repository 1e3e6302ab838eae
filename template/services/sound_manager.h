// The template's sound effects: plays a caller's SoundSettings at a place, choosing one of the
// sound's variants at random, through a voice made once per settings value; maps the player's
// effects volume (0 to 1) onto the mixer's "volumeSFX" in decibels. The race's own sounds play
// through the same mixer group, so one volume governs every sound effect of the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "template/services/sound_infos.h"

namespace eng {
class AudioMixer;
class AudioSource;
class Transform;
}  // namespace eng

namespace tpl {

class CoreGameManager;

class SoundManager : public eng::Behaviour {
  ENGINE_COMPONENT(SoundManager)
 public:
  /// The mixer whose "volumeSFX" is driven; empty means the engine's master mixer.
  eng::AudioMixer* mixerMaster = nullptr;
  eng::ObjectRef<eng::AudioSource> audioSourceToUse;
  SoundStyle sndStyleToUse = SoundStyle::SFX;
  eng::ObjectRef<eng::AudioSource> source;

  /// Takes the game and applies the saved effects volume to the mixer.
  void Init(CoreGameManager* game_);
  /// The settings screen's volume: decibels through the volume curve, then saved.
  void OnChangeVolumeSFX(float newVolumeSliderValue);
  /// Plays the settings' sound at `tsfm_` (after its delay in game time) when the game plays,
  /// the options allow effects, the sound is an in-game one, the effects volume is above 0 and
  /// a sound is named. `soundSettings_` must outlive the delay (callers own it as a member).
  void PlayFromTransformLocalNeutral(SoundSettings& soundSettings_, eng::Transform* tsfm_);
  void DoUpdate() {}
  eng::AudioSource* LastAudioPlayed() const { return _lastAudioPlayed.get(); }

  /// The decibels of a slider position, through the curve manager's volume curve.
  static float VolumeSliderToDecibels(float sliderValue);

 private:
  eng::Routine PlayRoutine(SoundSettings* settings, eng::ObjectRef<eng::Transform> place);
  void PlayThroughVoice(eng::AudioSource& templ, SoundSettings& settings, eng::Transform& place, SoundStyle style,
                        bool isRandomPitch);
  eng::ObjectRef<eng::AudioSource> _lastAudioPlayed;
  eng::ObjectRef<CoreGameManager> _game;
  SoundInfos* sndInfo = nullptr;
};

}  // namespace tpl
