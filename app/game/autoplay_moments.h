// The moments of the played races a first-time player should see (`--moments`): the frame of
// each, found once, so screenshots of them can be taken with --screenshot FILE --frames N.
#pragma once

#include <array>
#include <string>

namespace race {
class PersonManager;
}

class AutoplayMoments {
 public:
  /// In the order they usually come; `sea`, `success` and `fail` lie a little after the event
  /// that starts them, when the picture has settled.
  static constexpr std::array<const char*, 7> kNames = {"start", "zone", "arrow", "sea", "finish", "success", "fail"};

  /// The first touch of the player started the race.
  void OnPlay() { played_ = true; }
  /// Looks at the frame just run (frame `frame` of the game); returns the names found in it.
  std::string Observe(long long frame, race::PersonManager& human);

  long long frameOf(size_t i) const { return frames_[i]; }
  bool allFound() const;
  /// The names not found yet, comma-separated.
  std::string missing() const;

 private:
  bool Found(size_t i) const { return frames_[i] >= 0; }
  std::array<long long, kNames.size()> frames_{-1, -1, -1, -1, -1, -1, -1};
  bool played_ = false;
  long long playedAt_ = -1;
  long long boatSince_ = -1, successSince_ = -1, failSince_ = -1;
};
