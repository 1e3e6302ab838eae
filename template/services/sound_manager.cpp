/*
 * Plays sounds at a place in the scene and drives the mixer's effects volume.
 * PlayFromTransformLocalNeutral checks the conditions and starts PlayRoutine, which waits out the
 * delay, picks a variant from the core data and hands its template to PlayThroughVoice. That
 * method clones the template on the first play and keeps the clone in the caller's settings, so
 * later plays reuse the same voice. The volume runs from slider to decibels to mixer and is then
 * stored in the save manager.
 */
#include "template/services/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/curve_manager.h"
#include "template/services/core_data.h"
#include "template/services/options.h"
#include "template/services/save_manager.h"

#include <algorithm>
#include <cmath>

namespace tpl {

float SoundManager::VolumeSliderToDecibels(float v) {
  if (CurveManager* curves = CurveManager::Instance()) return curves->curveVolumeSliderToDB.Evaluate(v);
  // Before the curves are up (or in a scene without them): the slider's position in decibels.
  static bool warned = false;
  if (!warned) eng::Log::Error("[SoundManager] no curve manager: the volume slider maps linearly to -80..0 dB");
  warned = true;
  // Position 0.5 gives -40 dB and position 1 gives 0 dB.
  return -80.0f + 80.0f * v;
}

void SoundManager::Init(CoreGameManager* game_) {
  _game = game_;
  // This also passes the value back to SetVolumeSFX, so a first run records the default of 0.5.
  if (game_ && game_->SaveManager) OnChangeVolumeSFX(game_->SaveManager->VolumeSFX());
}

void SoundManager::OnChangeVolumeSFX(float v) {
  // A broken slider value must not reach the save file, where it would mute every later run.
  if (!std::isfinite(v)) {
    eng::Log::Error("[SoundManager] OnChangeVolumeSFX didn't work :( (the volume {} is not a number)", v);
    return;
  }
  // Must follow the finite check: clamp returns NaN unchanged, because its comparisons with NaN
  // are false.
  v = std::clamp(v, 0.0f, 1.0f);
  const float db = VolumeSliderToDecibels(v);
  eng::AudioMixer& mixer = mixerMaster ? *mixerMaster : eng::AudioMixer::Master();
  if (!mixer.SetFloat("volumeSFX", db)) eng::Log::Error("[SoundManager] OnChangeVolumeSFX didn't work :(");
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  if (game && game->SaveManager) game->SaveManager->SetVolumeSFX(v);
}

void SoundManager::PlayFromTransformLocalNeutral(SoundSettings& s, eng::Transform* place) {
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : nullptr;
  if (!eng::Application::isPlaying() || !o || !o->isPlayEffect || !s.IsInGame) return;
  if (!game->SaveManager || game->SaveManager->VolumeSFX() <= 0.0f || s.TypeSound.IsNone()) return;
  StartRoutine(PlayRoutine(&s, eng::ObjectRef<eng::Transform>(place)));
}

eng::Routine SoundManager::PlayRoutine(SoundSettings* s, eng::ObjectRef<eng::Transform> place) {
  if (s->delaySecs > 0.0f) co_await eng::WaitForSeconds{s->delaySecs};
  // The place (and the settings its object owns) may have gone during the delay.
  if (!place) co_return;
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  tpl::CoreData* data = game && game->CoreData ? game->CoreData.get() : CoreData::Instance();
  // sndInfo, sndStyleToUse and audioSourceToUse are members shared by the running routines. They
  // are filled and used after the only wait, so two delayed sounds cannot mix their values.
  sndInfo = data ? data->GetSoundInfos(s->TypeSound.valStandard) : nullptr;
  if (!sndInfo) co_return;
  sndStyleToUse = SoundStyle::SFX;
  if (sndInfo->allAudioRefUI.size() != sndInfo->allAudio.size()) sndInfo->allAudioRefUI.resize(sndInfo->allAudio.size());
  if (sndInfo->allAudio.size() > 1)
    sndInfo->indexNext = eng::Random::Range(0, static_cast<int>(sndInfo->allAudio.size()));
  if (sndInfo->TypeSound.IsNone())
    eng::Log::Error("[SoundManager] SetAudioSourceFromRefAndLivingType, sndRef: " + sndInfo->TypeSound.ToString() +
                    " not supported");
  audioSourceToUse = sndInfo->Audio();
  if (!audioSourceToUse) co_return;
  // The default range of 1 to 1 leaves the pitch alone; a range of 1.2 to 1.2 counts as random and
  // yields 1.2.
  const bool randomPitch = s->pitchMin != 1.0f || s->pitchMax != 1.0f;
  PlayThroughVoice(*audioSourceToUse, *s, *place, sndStyleToUse, randomPitch);
}

void SoundManager::PlayThroughVoice(eng::AudioSource& templ, SoundSettings& s, eng::Transform& place,
                                    SoundStyle style, bool isRandomPitch) {
  if (!s.audio1) {
    // Leaving before the clone is made keeps audio1 empty, so a later play at an active place can
    // still create the voice.
    if (!place.gameObject().activeInHierarchy()) return;
    eng::GameObject* go = eng::Instantiate(templ.gameObject(), &place);
    go->SetName("Voice_" + templ.gameObject().name());
    go->transform().SetLocalPosition({0, 0, 0});
    go->SetActive(true);
    s.audio1 = go->GetComponent<eng::AudioSource>();
  } else if (!s.audio1->gameObject().activeInHierarchy()) {
    return;
  }
  eng::AudioSource& voice = *s.audio1;
  // Worked from the template's volume, not the voice's, so that repeated plays do not compound:
  // 0.8 with a factor of 0.5 is 0.4 each time.
  if (style == SoundStyle::Music || style == SoundStyle::SFX)
    voice.volume = templ.volume * s.volumeMult;
  else
    eng::Log::Error("[SoundManager] CreateAndPlay sndType: " + EnumName(style) + " not supported for sound volume");
  // The reused voice may still hold another variant's clip from the last play.
  if (voice.clip != templ.clip) voice.SetClip(templ.clip);
  if (isRandomPitch) voice.pitch = eng::Random::Range(s.pitchMin, s.pitchMax);
  voice.Play();
  _lastAudioPlayed = &voice;
}

}  // namespace tpl
