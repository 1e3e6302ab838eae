// The MIDI JSON a converter writes from a MIDI file (musictool convert, or an outside one), and
// its turning into a GameTrack.
#pragma once

#include "musictool/game_track.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace musictool {

/// MIDI number to note name; only the drum-pad octave the levels use (36 "C1" to 46 "A#1").
const std::map<int, std::string>& Notes();

/// A note number with no entry in Notes(): stops a conversion.
class MissingNoteError : public std::out_of_range {
 public:
  explicit MissingNoteError(int midi);
  int midi;
};

struct MidiNote {
  float duration = 0.0f;
  int midi = 0;
  std::string name;
  /// Seconds.
  float time = 0.0f;
  /// 0 to 1.
  float velocity = 0.0f;

  /// A marker at the note's time; throws MissingNoteError for a number Notes() lacks.
  TrackMarkerData ToTrackData() const;
};

struct MidiJsonTrack {
  float startTime = 0.0f;
  int id = 0;
  int channelNumber = 0;
  float duration = 0.0f;
  bool isPercussion = false;
  float length = 0.0f;
  std::string name;
  std::vector<MidiNote> notes;
};

/// Written by the converter; the conversion to a GameTrack does not read it.
struct MidiJsonHeader {
  int PPQ = 0;
  int bpm = 0;
  std::string name;
  std::vector<int> timeSignature;
};

struct MidiJson {
  float duration = 0.0f;
  float startTime = 0.0f;
  std::vector<MidiJsonTrack> tracks;

  /// A GameTrack named "WorkingTitle" of the whole file; throws MissingNoteError.
  GameTrack ToGameTrack() const;
  /// One group per track, in track order.
  std::vector<TrackGroup> ConvertMidiTracks() const;
  /// The lines of one track, one per pitch in order of first appearance.
  static std::vector<TrackLine> CreateTracks(const MidiJsonTrack& track);
  /// The first number whose name is `note`; false and 0 when there is none.
  static bool FindMidiId(const std::string& note, int& result);

  /// Reads the converter's JSON text; nullopt with `error` set when it does not fit.
  static std::optional<MidiJson> Parse(const std::string& text, std::string* error, MidiJsonHeader* header = nullptr);
  static std::optional<MidiJson> Load(const std::string& path, std::string* error, MidiJsonHeader* header = nullptr);
  /// The JSON text the converter writes.
  std::string ToJson(const MidiJsonHeader& header) const;
};

/// A general note name in the table's octave numbering (36 "C1", 48 "C2", 60 "C3").
std::string NoteNameOf(int midi);

}  // namespace musictool
