// The sound player of the game executable: plays the race's sounds from assets/sounds/ through
// one AudioSource. Header-only so the race library itself never needs the audio module; include
// it only where engine_audio is linked (the game).
#pragma once

#include "engine/audio/audio.h"
#include "race/screens/game_sounds.h"

#include <map>
#include <memory>
#include <string>

namespace race {

/// A SoundPlayer that plays "sounds/<clip>.wav" as one-shots on a scene object of its own.
inline SoundPlayer AudioSourceSoundPlayer() {
  auto* go = eng::GameObject::Create("RaceSounds");
  eng::ObjectRef<eng::AudioSource> source(go->AddComponent<eng::AudioSource>());
  auto clips = std::make_shared<std::map<std::string, std::shared_ptr<eng::AudioClip>>>();
  return [source, clips](const std::string& clip, float volume) {
    if (!source) return;
    auto it = clips->find(clip);
    if (it == clips->end()) it = clips->emplace(clip, eng::AudioClip::Load("sounds/" + clip + ".wav")).first;
    if (it->second) source->PlayOneShot(it->second, volume);
  };
}

}  // namespace race
