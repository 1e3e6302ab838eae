// The music's clock: plays the object's AudioSource (when it has one) and counts the playback
// position in real time, as the speaker plays it whatever the game's time scale.
#pragma once

#include "engine/core/component.h"

namespace musictool {

class MusicTimelineDirector final : public eng::Behaviour {
  ENGINE_COMPONENT(MusicTimelineDirector)
 public:
  /// Length of the piece in seconds; the director stops there (0: runs until Stop).
  double duration = 0.0;

  /// Starts from the beginning, with the music if the object has an AudioSource with a clip.
  void Play();
  void Stop();
  bool isPlaying() const;
  /// Seconds since Play (times the source's pitch), held at duration once it has played out.
  double time() const;

  void OnDisable() override;

 private:
  double startedAt_ = 0.0;
  double stoppedAt_ = -1.0;  // the position where it stopped; negative while playing
  bool started_ = false;
  float pitch_ = 1.0f;
};

}  // namespace musictool
