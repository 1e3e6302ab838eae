// The race's sound effects: pickup, payment, dash, boarding, win, lose and button clicks, each
// behind its own switch and all behind the player's sound switch. The switch is the template's
// effects volume: off is volume 0, which also mutes the mixer group every sound effect (the
// race's and the template's) plays through, so the two can never disagree.
// Sounds go to a player function, so the race library does not need the audio module: the game
// hands in one that plays through an AudioSource (game_sounds_audio.h); without one, the
// requests are only recorded (headless runs and tests).
#pragma once

#include "race/flow/race_component.h"
#include "race/flow/scene_singleton.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace race {

class PersonManager;

/// Where a sound request goes: the clip's name ("pickup") and a volume in [0, 1].
using SoundPlayer = std::function<void(const std::string& clip, float volume)>;

/// Scene singleton that hears the human's moments and plays their sounds.
class GameSounds : public SceneSingleton<GameSounds> {
  RACE_COMPONENT(GameSounds)
 public:
  /// Preferences key of the race's former sound switch (1 on, 0 off): read once, then removed.
  static constexpr const char* kPrefsKey = "race_sound_on";

  SoundPlayer Player;
  bool PickupSound = true;
  bool PaySound = true;
  bool DashSound = true;
  bool BoatSound = true;
  bool WinSound = true;
  bool LoseSound = true;
  bool ButtonSound = true;

  /// Carries over the former switch and listens to the hub's results.
  void Awake() override;
  /// Watches the human's dash and boat.
  void Update() override;

  /// The player's switch: the effects volume is above 0. Turning it on brings back the volume
  /// it had before it was turned off (full volume when unknown); saved at once.
  bool soundOn() const;
  void SetSoundOn(bool on);
  /// A former "sound off" choice becomes effects volume 0; the old key goes.
  static void MigrateOldSwitch();
  /// Plays `clip` when the master switch is on; `enabled` is the sound's own switch.
  void Play(const std::string& clip, bool enabled = true, float volume = 1.0f);
  void OnButton() { Play("button", ButtonSound, 0.7f); }
  /// The most recent clips asked for and played, in order (what a headless run would have
  /// heard lately; a ring, so a long run does not grow).
  const std::deque<std::string>& played() const { return _played; }
  static constexpr size_t kRecentPlayed = 256;

 private:
  void Follow(PersonManager* human);
  eng::ObjectRef<PersonManager> _human;
  float _volumeBeforeOff = 1.0f;
  bool _wasDashing = false;
  bool _wasOnBoat = false;
  std::deque<std::string> _played;
};

}  // namespace race
