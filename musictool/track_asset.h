// A music level's track asset: the music, its MIDI map and game map texts, and the names of its
// custom level and marker data. Designers write it as a JSON file in the assets:
//
//   {"MusicFile": "sounds/pay.wav", "Timeline": "demo_beat", "MidiMap": "music/demo_beat.json",
//    "GameMap": "music/demo_beat.map.json",
//    "GlobalDataDescription": {"Int": ["lanes"], "Float": ["speed"]},
//    "MarkerDataDescription": {"Bool": ["boss"]}, "folded": false}
//
// MusicFile, MidiMap and GameMap are asset paths; each may be left out.
#pragma once

#include "musictool/custom_data.h"
#include "musictool/midi_json.h"

#include <memory>
#include <optional>
#include <string>

namespace eng {
struct AudioClip;
}

namespace musictool {

struct Track {
  std::shared_ptr<eng::AudioClip> MusicFile;
  /// Name of the timeline the level plays (our timeline is the music's clock, so a name only).
  std::string Timeline;
  /// Texts of the two maps.
  std::string GameMap;
  std::string MidiMap;
  CustomDataDescription GlobalDataDescription;
  CustomDataDescription MarkerDataDescription;
  /// Editor display state.
  bool folded = false;

  /// Reads a track asset by asset path; nullopt with `error` set when it or a file it names
  /// cannot be read.
  static std::optional<Track> Load(const std::string& relativePath, std::string* error);
  /// The GameTrack of the MIDI map (nullopt with `error` when it is missing or not MIDI JSON;
  /// throws MissingNoteError as MidiJson::ToGameTrack does).
  std::optional<GameTrack> MidiGameTrack(std::string* error) const;
};

}  // namespace musictool
