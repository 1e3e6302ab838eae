/*
 * Reads and writes MIDI JSON and turns it into a GameTrack of named markers. Load hands a file's
 * text to Parse, which reports failure through an empty optional and an error text. ToGameTrack
 * then works track by track and note by note to build groups, lines and markers. This second stage
 * throws instead when a pitch has no entry in the note table, so a file that parses can still fail
 * to convert.
 */
#include "musictool/midi_json.h"

#include "engine/core/files.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_map>

namespace musictool {

using nlohmann::json;
using nlohmann::ordered_json;

const std::map<int, std::string>& Notes() {
  static const std::map<int, std::string> notes = {{36, "C1"},  {37, "C#1"}, {38, "D1"},  {39, "D#1"},
                                                   {40, "E1"},  {41, "F1"},  {42, "F#1"}, {43, "G1"},
                                                   {44, "G#1"}, {45, "A1"},  {46, "A#1"}};
  return notes;
}

MissingNoteError::MissingNoteError(int midi_)
    : std::out_of_range("The given key '" + std::to_string(midi_) + "' was not present in the dictionary."),
      midi(midi_) {}

namespace {
// Uses find rather than operator[], which a const map does not offer, and turns a miss into an
// exception that carries the number.
const std::string& NoteName(int midi) {
  auto it = Notes().find(midi);
  if (it == Notes().end()) throw MissingNoteError(midi);
  return it->second;
}
}  // namespace

std::string NoteNameOf(int midi) {
  static const char* const kLetters[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // Negative numbers count as 0, since a negative remainder would index before the letter table.
  // For 61, 61 % 12 = 1 gives "C#" and 61 / 12 - 2 = 3 gives the octave, so "C#3".
  int m = midi < 0 ? 0 : midi;
  return std::string(kLetters[m % 12]) + std::to_string(m / 12 - 2);
}

TrackMarkerData MidiNote::ToTrackData() const {
  TrackMarkerData marker;
  marker.position = time;
  marker.length = duration;
  marker.midi = midi;
  // The name comes from the number through the table; the note's own name field is not used.
  marker.note = NoteName(midi);
  // Replaces the marker's default "{}" with empty text, from which CustomDataHandler reads every
  // described name as its default.
  marker.data = "";
  marker.velocity = velocity;
  return marker;
}

GameTrack MidiJson::ToGameTrack() const {
  GameTrack track;
  track.name = "WorkingTitle";
  track.duration = duration;
  track.groups = ConvertMidiTracks();
  return track;
}

std::vector<TrackGroup> MidiJson::ConvertMidiTracks() const {
  std::vector<TrackGroup> groups;
  groups.reserve(tracks.size());
  for (const MidiJsonTrack& t : tracks) groups.push_back({t.name, CreateTracks(t)});
  return groups;
}

// Groups notes by pitch while keeping their order within each line. Pitches 38, 36, 38 give two
// lines: the first holds both 38s, the second the 36.
std::vector<TrackLine> MidiJson::CreateTracks(const MidiJsonTrack& track) {
  std::vector<TrackLine> lines;
  std::unordered_map<int, size_t> lineOfMidi;
  for (const MidiNote& note : track.notes) {
    // lines.size() is the index the new line will get, so this must run before the push_back
    // below; for a pitch already seen, try_emplace keeps the stored index.
    auto [it, added] = lineOfMidi.try_emplace(note.midi, lines.size());
    if (added) lines.push_back({track.name + "_" + NoteName(note.midi), track.name, {}});
    lines[it->second].markers.push_back(note.ToTrackData());
  }
  return lines;
}

// Needs an exact match with a table name, so "C1" gives 36 while "C2" gives false and 0.
bool MidiJson::FindMidiId(const std::string& note, int& result) {
  for (const auto& [midi, name] : Notes())
    if (name == note) {
      result = midi;
      return true;
    }
  result = 0;
  return false;
}

namespace {
template <class T>
void Read(const json& j, const char* key, T& out) {
  // An absent or null key leaves the field at its default; a value of the wrong type throws, which
  // Parse catches.
  if (j.contains(key) && !j[key].is_null()) out = j[key].get<T>();
}
}  // namespace

std::optional<MidiJson> MidiJson::Parse(const std::string& text, std::string* error, MidiJsonHeader* header) {
  // With exceptions turned off, malformed text comes back as a discarded value, tested before
  // anything else touches root.
  json root = json::parse(text, nullptr, false);
  std::string why;
  if (root.is_discarded()) {
    why = "not valid JSON";
  } else if (!root.is_object() || !root.contains("tracks") || !root["tracks"].is_array()) {
    why = "expected an object with a \"tracks\" array";
  } else {
    // One bad field or note rejects the whole file: type errors from the library and the
    // missing-key error below both end in the catch, and their text becomes the error.
    try {
      MidiJson midi;
      Read(root, "duration", midi.duration);
      Read(root, "startTime", midi.startTime);
      for (const json& jt : root["tracks"]) {
        MidiJsonTrack t;
        Read(jt, "startTime", t.startTime);
        Read(jt, "id", t.id);
        Read(jt, "channelNumber", t.channelNumber);
        Read(jt, "duration", t.duration);
        Read(jt, "isPercussion", t.isPercussion);
        Read(jt, "length", t.length);
        Read(jt, "name", t.name);
        if (jt.contains("notes")) {
          for (const json& jn : jt.at("notes")) {
            MidiNote n;
            if (!jn.contains("midi") || !jn.contains("time"))
              throw std::runtime_error("a note of track \"" + t.name + "\" has no \"midi\" or \"time\"");
            Read(jn, "duration", n.duration);
            Read(jn, "midi", n.midi);
            Read(jn, "name", n.name);
            Read(jn, "time", n.time);
            Read(jn, "velocity", n.velocity);
            t.notes.push_back(std::move(n));
          }
        }
        midi.tracks.push_back(std::move(t));
      }
      // Filled only after all tracks have been read, so a bad track leaves the caller's header
      // untouched. A wrong type in here still fails the parse.
      if (header && root.contains("header")) {
        const json& h = root["header"];
        Read(h, "PPQ", header->PPQ);
        Read(h, "bpm", header->bpm);
        Read(h, "name", header->name);
        Read(h, "timeSignature", header->timeSignature);
      }
      return midi;
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  // Reached only on failure; a successful parse returns earlier and leaves the caller's error text
  // as it was.
  if (error) *error = why;
  return std::nullopt;
}

std::optional<MidiJson> MidiJson::Load(const std::string& path, std::string* error, MidiJsonHeader* header) {
  std::optional<std::string> text = eng::Files::ReadText(path);
  if (!text) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return Parse(*text, error, header);
}

namespace {
// Floats to six decimals, so the text shows 0.866142 rather than the float's binary tail.
double Six(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }
}  // namespace

std::string MidiJson::ToJson(const MidiJsonHeader& header) const {
  // The ordered type keeps keys in the order they are inserted; plain json would sort them by
  // name.
  ordered_json root;
  root["header"] = {{"PPQ", header.PPQ},
                    {"bpm", header.bpm},
                    {"name", header.name},
                    {"timeSignature", header.timeSignature}};
  root["duration"] = Six(duration);
  root["startTime"] = Six(startTime);
  // Made an array explicitly, so having no tracks writes [] rather than null, which Parse would
  // refuse.
  ordered_json jtracks = ordered_json::array();
  for (const MidiJsonTrack& t : tracks) {
    ordered_json jnotes = ordered_json::array();
    for (const MidiNote& n : t.notes)
      jnotes.push_back(
          {{"duration", Six(n.duration)},
                         {"midi", n.midi},
                         {"name", n.name},
                         {"time", Six(n.time)},
                         {"velocity", Six(n.velocity)}});
    jtracks.push_back({{"startTime", Six(t.startTime)},
                       {"id", t.id},
                       {"channelNumber", t.channelNumber},
                       {"duration", Six(t.duration)},
                       {"isPercussion", t.isPercussion},
                       {"length", Six(t.length)},
                       {"name", t.name},
                       {"notes", std::move(jnotes)}});
  }
  root["tracks"] = std::move(jtracks);
  return root.dump(2) + "\n";
}

}  // namespace musictool
