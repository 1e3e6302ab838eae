// Plays a music level: collects a GameTrack's markers in time order and, each time the
// playback position is set, hands the markers that have become due to a receiver, each once.
//
// The position comes from the object's MusicTimelineDirector (the music's own clock) every
// frame while it plays; SetTimePosition can also be called directly (scrubbing, tools, tests).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "musictool/game_track.h"
#include "musictool/timeline_director.h"

#include <deque>
#include <functional>
#include <vector>

namespace eng {
class Transform;
}

namespace musictool {

/// Receives the markers that became due at one position (possibly none).
using MarkerEventDelegate = std::function<void(const std::vector<TrackMarkerData>&)>;

/// What a level driven by a music timeline offers.
class ILevelTimeline {
 public:
  virtual ~ILevelTimeline() = default;
  virtual void InstantiateLevel(const GameTrack& track) = 0;
  virtual void ClearLevel() = 0;
  virtual void SetTimePosition(double seconds) = 0;
};

/// Base of a music level; a concrete level overrides InstantiateLevel and ClearLevel.
class MusicLevelPlayer : public eng::Behaviour, public ILevelTimeline {
  ENGINE_COMPONENT(MusicLevelPlayer)
 public:
  /// Finds the object's timeline director and takes its own transform as level container.
  void Init();
  void InstantiateLevel(const GameTrack& track) override;
  void ClearLevel() override;
  /// Collects every marker of `gameTrack` sorted by position and remembers the receiver.
  void PrepareEvents(const GameTrack& gameTrack, MarkerEventDelegate receiver);
  /// Hands the receiver the markers due at `seconds` (nothing happens without a receiver).
  void SetTimePosition(double seconds) override;
  /// Moves every marker at or before `seconds` from sortedMarkers into dataListBuffer.
  void FillEventBuffer(double seconds);
  /// Editor-only: nothing to repaint at run time.
  void RepaintEditorScene() {}

  void Awake() override;
  void Update() override;

  eng::ObjectRef<MusicTimelineDirector> TimelineDirector;
  eng::ObjectRef<eng::Transform> LevelContainer;
  /// Markers not yet delivered, by position (a deque: delivered ones leave from the front).
  std::deque<TrackMarkerData> sortedMarkers;
  std::vector<TrackMarkerData> dataListBuffer;

 private:
  MarkerEventDelegate receiver_;
  bool wasPlaying_ = false;
};

}  // namespace musictool
