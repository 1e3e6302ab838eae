// A standard sound's record (its recorded variants) and the settings value a caller owns to
// play one (which sound, delay, volume factor, pitch range, and the voice made at its first play).
#pragma once

#include "engine/core/object.h"
#include "template/services/base_data.h"
#include "template/services/type_refs.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Transform;
}  // namespace eng

namespace tpl {

/// The kind of a sound, for its volume.
enum class SoundStyle { Music = 0, SFX = 1 };

/// A standard sound and its variants.
class SoundInfos {
 public:
  TypeOfSound TypeSound;
  SoundStyle Style = SoundStyle::SFX;
  /// The variants: inactive template voices, each with its clip and volume.
  std::vector<eng::ObjectRef<eng::AudioSource>> allAudio;
  /// Sized like allAudio at the first variant choice; nothing else reads it.
  std::vector<eng::ObjectRef<eng::AudioSource>> allAudioRefUI;
  int indexNext = 0;

  int IndexNext() const { return indexNext; }
  /// The variant chosen last, or nullptr when there is none.
  eng::AudioSource* Audio() const;
  /// A real sound without any variant is logged.
  bool CheckIntegrity() const;

  /// A record from its data-file entry {"TypeSound", "Style", "allAudio": [{"clip", "volume"}]}:
  /// each variant becomes an inactive template voice under `templatesParent`. Bad fields and
  /// unreadable clips are logged with `where`.
  static SoundInfos FromJson(const nlohmann::json& entry, const std::string& where, eng::Transform* templatesParent);
};

/// What a caller asks to play. The voice is made at the first play and stays where it was made.
struct SoundSettings : BaseDataSettings {
  SoundSettings() = default;
  explicit SoundSettings(SoundRef s, float delay = 0.0f, float volume = 1.0f, float pMin = 1.0f, float pMax = 1.0f)
      : TypeSound(s), delaySecs(delay), volumeMult(volume), pitchMin(pMin), pitchMax(pMax) {}

  TypeOfSound TypeSound;
  float delaySecs = 0.0f;
  float volumeMult = 1.0f;
  float pitchMin = 1.0f;
  float pitchMax = 1.0f;
  eng::ObjectRef<eng::AudioSource> audio1;
};

std::string EnumName(SoundStyle s);

}  // namespace tpl
