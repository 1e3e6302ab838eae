/*
 * Connects the sources in a scene to one audio backend and keeps their sounds at the right volume.
 * The system picks the backend, owns the list of sources and, once per frame, asks each live
 * source to refresh its voices. A source joins that list when it plays, holds one main voice plus
 * any number of one-shots, and refers to them by backend ids, with 0 meaning no voice. Volume is
 * recomputed from mute, mixer group and distance both when a sound starts and on every update.
 */
#include "engine/audio/audio.h"

#include "engine/core/log.h"

#include <cstdlib>

namespace eng {

// [SECTION] system

AudioSystem::AudioSystem() {
  Engine& e = Engine::Current();
  const char* forced = std::getenv("RACE_AUDIO");
  bool wantNull = e.config().headless || (forced && std::string(forced) == "null");
  // The creator returns null when the device or mixer cannot be opened, so the check below covers
  // both that failure and a deliberate choice of the null backend.
  if (!wantNull) backend_ = CreateSdlMixerBackend();
  if (!backend_) {
    backend_ = std::make_unique<NullAudioBackend>();
    Log::Info("[Audio] null backend: sounds are recorded, not played");
  }
  // After LateUpdate, so volumes and positions set this frame reach the voices.
  e.AddHook(Engine::Phase::AfterLateUpdate, [this] { Update(); }, 600);
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::current() { return Engine::Current().Service<AudioSystem>(); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend) backend_ = std::move(backend);
}

void AudioSystem::Register(AudioSource* s) {
  // Play and PlayOneShot register on each call, so a source already listed must not be added
  // again, or it would be updated twice per frame.
  for (auto& r : sources_)
    if (r.get() == s) return;
  sources_.emplace_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
  // References whose source is gone are dropped in the same pass.
  std::erase_if(sources_, [s](const ObjectRef<AudioSource>& r) { return !r || r.get() == s; });
}

bool AudioSystem::ListenerPosition(Vec3& out) const {
  auto* l = FindObjectOfType<AudioListener>();
  if (!l) return false;
  out = l->transform().position();
  return true;
}

void AudioSystem::Update() {
  // Looping over a copy keeps the iteration valid if a source registers or unregisters while the
  // voices are being updated.
  auto sources = sources_;
  for (auto& s : sources)
    if (s) s->UpdateVoices();
  std::erase_if(sources_, [](const ObjectRef<AudioSource>& r) { return !r; });
}

// [SECTION] source

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      mute(o.mute),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      outputGroup(o.outputGroup) {}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

float AudioSource::EffectiveVolume() const {
  if (mute) return 0.0f;
  AudioSystem& sys = AudioSystem::current();
  // The source's own volume is limited to 0..1, but the group gain can exceed 1, as the mixer
  // accepts levels up to +20 dB.
  float gain = Mathf::Clamp01(volume) * sys.mixer().GroupGain(outputGroup);
  Vec3 listener;
  if (spatialBlend > 0.0f && sys.ListenerPosition(listener)) {
    float d = Distance(transform().position(), listener);
    // The floor avoids a division by zero when both distances are equal; the fade then becomes a
    // sharp step at minDistance.
    float range = std::max(1e-3f, maxDistance - minDistance);
    // With distances 1 to 11 and the listener 6 away, fade is 0.5; a spatialBlend of 0.5 then
    // yields a factor of 0.75. With no listener the sound is not attenuated.
    float fade = 1.0f - Mathf::Clamp01((d - minDistance) / range);
    gain *= Mathf::Lerp(1.0f, fade, spatialBlend);
  }
  return gain;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("[Audio] cannot play {}: the source is disabled", name());
    return;
  }
  if (!clip) return;
  AudioSystem& sys = AudioSystem::current();
  // Playing again restarts the main voice instead of layering it; one-shots keep sounding.
  if (voice_) sys.backend().Stop(voice_);
  voice_ = sys.backend().Play(*clip, EffectiveVolume(), pitch, loop);
  sys.Register(this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("[Audio] PlayOneShot on {} without a clip", name());
    return;
  }
  if (!isActiveAndEnabled()) return;
  AudioSystem& sys = AudioSystem::current();
  int v = sys.backend().Play(*oneShot, EffectiveVolume() * volumeScale, pitch, false);
  // The scale is stored with the voice because UpdateVoices sets the volume anew each frame and
  // would otherwise lose it. An id of 0 means the backend could not play the sound.
  if (v) shots_.push_back({v, volumeScale});
  sys.Register(this);
}

void AudioSource::Stop() {
  // OnDisable and OnDestroy end up here, so a missing engine or audio system has to be tolerated;
  // the ids are cleared in either case.
  Engine* e = Engine::TryCurrent();
  auto* sys = e ? e->FindService<AudioSystem>() : nullptr;
  if (sys) {
    if (voice_) sys->backend().Stop(voice_);
    for (auto& s : shots_) sys->backend().Stop(s.voice);
  }
  voice_ = 0;
  shots_.clear();
}

bool AudioSource::isPlaying() const {
  Engine* e = Engine::TryCurrent();
  auto* sys = e ? e->FindService<AudioSystem>() : nullptr;
  if (!sys) return false;
  if (voice_ && sys->backend().IsPlaying(voice_)) return true;
  for (auto& s : shots_)
    if (sys->backend().IsPlaying(s.voice)) return true;
  return false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  if (c == clip) return;
  // The main voice still plays the old clip, so it is stopped. The new clip does not start until
  // Play is called.
  if (voice_) {
    AudioSystem::current().backend().Stop(voice_);
    voice_ = 0;
  }
  clip = std::move(c);
}

void AudioSource::UpdateVoices() {
  AudioBackend& b = AudioSystem::current().backend();
  float gain = EffectiveVolume();
  if (voice_) {
    // Resetting an ended voice to 0 stops later calls from using a stale id. A muted source keeps
    // its voices running at volume 0, so unmuting resumes mid-sound.
    if (b.IsPlaying(voice_)) b.SetVolume(voice_, gain);
    else voice_ = 0;
  }
  std::erase_if(shots_, [&](const Shot& s) { return !b.IsPlaying(s.voice); });
  for (auto& s : shots_) b.SetVolume(s.voice, gain * s.scale);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() {
  // Stopping needs the stored ids, and unregistering afterwards takes the source out of the
  // per-frame update.
  Stop();
  if (Engine* e = Engine::TryCurrent())
    if (auto* sys = e->FindService<AudioSystem>()) sys->Unregister(this);
}

}  // namespace eng
