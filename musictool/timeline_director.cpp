#include "musictool/timeline_director.h"

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"

#include <algorithm>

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
  double t = (eng::Time::unscaledTimeAsDouble() - startedAt_) * pitch_;
  return duration > 0 ? std::min(t, duration) : t;
}

void MusicTimelineDirector::OnDisable() { Stop(); }

}  // namespace musictool
