#include "musictool/timeline_director.h"

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace musictool {

void MusicTimelineDirector::Play() {
  pitch_ = 1.0f;
  if (auto* source = GetComponent<eng::AudioSource>(); source && source->clip) {
    pitch_ = source->pitch;
    source->Play();
  }
  startedAt_ = eng::Time::unscaledTimeAsDouble();
  stoppedAt_ = -1.0;
  started_ = true;
}

void MusicTimelineDirector::Stop() {
  if (!isPlaying()) return;
  stoppedAt_ = time();
  if (auto* source = GetComponent<eng::AudioSource>()) source->Stop();
}

bool MusicTimelineDirector::isPlaying() const {
  if (!started_ || stoppedAt_ >= 0) return false;
  return duration <= 0 || (eng::Time::unscaledTimeAsDouble() - startedAt_) * pitch_ < duration;
}

double MusicTimelineDirector::time() const {
  if (!started_) return 0.0;
  if (stoppedAt_ >= 0) return stoppedAt_;
  // To the microsecond: frame times summed in doubles land a hair short of a beat (15 frames
  // of 1/60 s make 0.24999999999999997), which would hold a marker on it back by a frame.
  double t = std::round((eng::Time::unscaledTimeAsDouble() - startedAt_) * pitch_ * 1e6) / 1e6;
  return duration > 0 ? std::min(t, duration) : t;
}

void MusicTimelineDirector::OnDisable() { Stop(); }

}  // namespace musictool
