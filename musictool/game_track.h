// A level's music as timed markers: named groups (one per MIDI track) of lines (one per note
// pitch) of markers (one per note).
#pragma once

#include <string>
#include <vector>

namespace musictool {

struct TrackMarkerData {
  int id = 0;
  int midi = 0;
  std::string note = "None";
  /// Seconds from the start of the music.
  double position = 0.0;
  float length = 0.0f;
  /// Custom per-marker data as flat JSON (see custom_data.h).
  std::string data = "{}";
  float velocity = 1.0f;
};

struct TrackLine {
  std::string name;
  std::string groupName;
  std::vector<TrackMarkerData> markers;
};

struct TrackGroup {
  std::string name;
  std::vector<TrackLine> trackList;
};

struct GameTrack {
  std::string name;
  double duration = 0.0;
  /// Custom per-level data as flat JSON.
  std::string data = "{}";
  std::vector<TrackGroup> groups;
};

/// Orders markers by position; a missing marker sorts before a present one.
struct MarkerDataComparer {
  /// Negative, 0 or positive, as a before b, equal, or after.
  static int Compare(const TrackMarkerData* a, const TrackMarkerData* b);
  bool operator()(const TrackMarkerData& a, const TrackMarkerData& b) const { return Compare(&a, &b) < 0; }
};

}  // namespace musictool
