// Audio: clips loaded from the assets (WAV/OGG), sources on scene objects, a mixer with exposed
// volume parameters in decibels, and two backends: SDL2_mixer in a window, and a recording null
// backend for headless runs and tests that keeps play/stop bookkeeping in game time.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"

#include <map>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// A sound from the assets. Its length is known without an audio device.
struct AudioClip {
  std::string name;
  /// Absolute file path (the mixer backend decodes it on first play).
  std::string path;
  float length = 0.0f;
  int frequency = 0;
  int channels = 0;
  /// Backend data (the decoded chunk); owned by the backend.
  std::shared_ptr<void> backendData;

  /// Loads a clip by asset path ("sounds/pay.wav"); nullptr with an error line when unreadable.
  static std::shared_ptr<AudioClip> Load(const std::string& relativePath);
  /// Reads a clip from an absolute path.
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
};

/// Where sounds go: voices with a volume and a pitch.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  /// Starts a voice; returns its id (> 0), or 0 when it could not start.
  virtual int Play(AudioClip& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) = 0;
};

/// The headless backend: plays nothing, records the requests and knows, from the clip lengths
/// and game time, which voices would still be sounding. It keeps every voice still sounding and
/// the most recent ones that ended, so a game that runs for hours stays the same size.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    int id;
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    double start;
    double end;  // game time it stops by itself (infinite when looping)
    bool stopped = false;
  };
  const char* name() const override { return "null (recording)"; }
  int Play(AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) override;

  /// Ended voices kept for tests and logs, beyond those still sounding.
  static constexpr size_t kRecentVoices = 256;

  /// The voices kept, oldest first: every one still sounding and the recent ones that ended.
  const std::deque<Voice>& voices() const { return voices_; }
  /// A kept voice by id, or nullptr (also for one forgotten since it ended).
  const Voice* Find(int voice) const;
  /// Voices still sounding now.
  int PlayingCount();
  /// Voices started since the backend was made.
  int startedCount() const { return nextId_ - 1; }

 private:
  Voice* FindVoice(int voice);
  void ForgetEndedVoices();

  std::deque<Voice> voices_;  // ids in rising order
  int nextId_ = 1;
};

/// A mixer: groups (Master, SFX, Music) whose volumes are set through exposed parameters in dB.
class AudioMixer {
 public:
  AudioMixer();
  /// The current engine's mixer.
  static AudioMixer& Master();

  /// Sets an exposed parameter in decibels (-80 is silence); false when no such parameter.
  bool SetFloat(const std::string& name, float decibels);
  /// Reads an exposed parameter; false when no such parameter.
  bool GetFloat(const std::string& name, float& decibels) const;
  /// Exposes a parameter that drives a group's volume (the group is made if new).
  void ExposeParameter(const std::string& name, const std::string& group);
  /// Linear gain of a group, times the master's.
  float GroupGain(const std::string& group) const;

  static float DecibelToLinear(float db);
  static float LinearToDecibel(float linear);

 private:
  std::map<std::string, float> groupDb_;
  std::map<std::string, std::string> params_;
};

/// Where the listener stands, for the distance fade of 3D sources.
class AudioListener final : public Behaviour {
  ENGINE_COMPONENT(AudioListener)
};

/// A sound player on a scene object.
class AudioSource final : public Behaviour {
  ENGINE_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  /// Playback speed (approximate: the mixer backend resamples the clip).
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  /// 0: plain 2D sound; 1: fades with the distance to the listener.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 50.0f;
  /// Mixer group the source plays through.
  std::string outputGroup = "SFX";

  /// Plays the clip from its start (restarting it if it plays).
  void Play();
  /// Plays a clip once over whatever plays, scaled in volume; Stop ends it too.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  void Stop();
  /// True while the clip or a one-shot still sounds.
  bool isPlaying() const;
  /// Changes the clip; a playing clip stops.
  void SetClip(std::shared_ptr<AudioClip> c);

  /// The gain sent to the backend: volume × group × distance fade (0 when muted).
  float EffectiveVolume() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: the audio system's per-frame update.
  void UpdateVoices();

 private:
  int voice_ = 0;
  struct Shot {
    int voice;
    float scale;
  };
  std::vector<Shot> shots_;
};

/// The per-engine audio state: the backend, the mixer and the sources.
class AudioSystem final : public EngineService {
 public:
  AudioSystem();
  ~AudioSystem() override;
  static AudioSystem& current();

  AudioBackend& backend() { return *backend_; }
  /// The null backend when it is the one in use (headless), else nullptr.
  NullAudioBackend* recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }
  /// Replaces the backend (voices of the old one are forgotten).
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioMixer& mixer() { return mixer_; }
  /// Position of the active listener, if any.
  bool ListenerPosition(Vec3& out) const;

  // Internal: sources and listeners register while enabled.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Update();

 private:
  std::unique_ptr<AudioBackend> backend_;
  AudioMixer mixer_;
  std::vector<ObjectRef<AudioSource>> sources_;
};

/// Starts SDL2_mixer; nullptr (with a warning line) when there is no audio device.
std::unique_ptr<AudioBackend> CreateSdlMixerBackend();

}  // namespace eng
