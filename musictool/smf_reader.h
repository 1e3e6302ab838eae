// A reader of standard MIDI files (formats 0 and 1, tempo changes, SMPTE timing) that writes
// the converter's MIDI JSON. Notes the level tool cannot name are listed, not converted.
#pragma once

#include "musictool/midi_json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace musictool {

/// A note left out because Notes() has no name for its number.
struct UnmappedNote {
  int track = 0;
  std::string trackName;
  int midi = 0;
  double time = 0.0;
};

struct ConvertedMidi {
  MidiJson midi;
  MidiJsonHeader header;
  std::vector<UnmappedNote> unmapped;
};

/// Reads a standard MIDI file's bytes; nullopt with `error` set when they are not one.
std::optional<ConvertedMidi> ReadStandardMidi(const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace musictool
