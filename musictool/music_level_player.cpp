#include "musictool/music_level_player.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace musictool {

void MusicLevelPlayer::Awake() { Init(); }

void MusicLevelPlayer::Init() {
  TimelineDirector = GetComponent<MusicTimelineDirector>();
  LevelContainer = &transform();
}

void MusicLevelPlayer::InstantiateLevel(const GameTrack&) { eng::Log::Info("Override this to instantiate your level"); }
void MusicLevelPlayer::ClearLevel() { eng::Log::Info("Override this to clear your level"); }

void MusicLevelPlayer::PrepareEvents(const GameTrack& gameTrack, MarkerEventDelegate receiver) {
  receiver_ = std::move(receiver);
  sortedMarkers.clear();
  for (const TrackGroup& group : gameTrack.groups)
    for (const TrackLine& line : group.trackList)
      sortedMarkers.insert(sortedMarkers.end(), line.markers.begin(), line.markers.end());
  // Stable: markers at one time keep their group, line and marker order.
  std::stable_sort(sortedMarkers.begin(), sortedMarkers.end(), MarkerDataComparer());
}

void MusicLevelPlayer::FillEventBuffer(double seconds) {
  dataListBuffer.clear();
  // The markers are sorted, so the due ones are the front of the list.
  while (!sortedMarkers.empty() && sortedMarkers.front().position <= seconds) {
    dataListBuffer.push_back(std::move(sortedMarkers.front()));
    sortedMarkers.pop_front();
  }
}

void MusicLevelPlayer::SetTimePosition(double seconds) {
  if (!receiver_) return;
  FillEventBuffer(seconds);
  receiver_(dataListBuffer);
}

void MusicLevelPlayer::Update() {
  MusicTimelineDirector* director = TimelineDirector.get();
  if (!director) return;
  bool playing = director->isPlaying();
  // One last position when the music ends, so the markers of its final frame are not lost.
  if (playing || wasPlaying_) SetTimePosition(director->time());
  wasPlaying_ = playing;
}

}  // namespace musictool
