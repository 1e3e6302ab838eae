/*
 * Builds small Standard MIDI Files byte by byte and checks what ReadStandardMidi makes of them.
 * The helpers nest: Vlq encodes the delta times, Track joins events into a chunk, and File puts
 * the header in front. The reader turns ticks into seconds through the tempo map, pairs note-ons
 * with note-offs, and sets notes without a name in the table aside in the unmapped list. Later
 * tests give it broken, shortened and damaged bytes, and compare a stored file with its stored
 * JSON.
 */
#include "musictool/smf_reader.h"

#include "engine/core/files.h"

#include <gtest/gtest.h>

namespace musictool {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes a number in groups of 7 bits, highest group first, with the top bit set on all bytes but
// the last. For example, 480 becomes 0x83 0x60, and 0 still gives one byte.
Bytes Vlq(uint32_t v) {
  Bytes out{static_cast<uint8_t>(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), static_cast<uint8_t>((v & 0x7F) | 0x80));
  return out;
}

// A track chunk of (delta ticks, event bytes) pairs; the end-of-track event is added.
Bytes Track(const std::vector<std::pair<uint32_t, Bytes>>& events, bool endOfTrack = true) {
  Bytes body;
  for (const auto& [delta, e] : events) {
    Bytes d = Vlq(delta);
    body.insert(body.end(), d.begin(), d.end());
    body.insert(body.end(), e.begin(), e.end());
  }
  // These four bytes are a delta time of 0 and the end-of-track event. They go in before the size
  // is taken, because the chunk length has to cover them.
  if (endOfTrack) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  // The length is four bytes, highest first, and counts the body only, not the eight bytes of the
  // chunk's own header.
  Bytes chunk{'M', 'T', 'r', 'k', static_cast<uint8_t>(body.size() >> 24), static_cast<uint8_t>(body.size() >> 16),
              static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// The header body is 6 bytes: format, track count and division, two bytes each. Format and count
// fill only their low byte, so they must stay below 256.
Bytes File(uint16_t format, uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks.size()),
            static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
  for (const Bytes& t : tracks) out.insert(out.end(), t.begin(), t.end());
  return out;
}

Bytes Name(const std::string& name) {
  // The length of an event's text is itself a variable-length number, so one byte is right only
  // for names shorter than 128 characters.
  Bytes e{0xFF, 0x03, static_cast<uint8_t>(name.size())};
  e.insert(e.end(), name.begin(), name.end());
  return e;
}
// The tempo is given in microseconds per quarter note: 500000 is half a second a beat, or 120 bpm.
Bytes Tempo(uint32_t usPerQuarter) {
  return {0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)};
}

TEST(SmfReader, ReadsNotesThroughTheTempoMapAndRunningStatus) {
  // In the time signature event the 3 is the upper number and the 2 is a power of two for the
  // lower one, which gives 3/4. The new tempo starts at tick 960, which is 1 s.
  Bytes conductor = Track({{0, Name("Song")}, {0, Tempo(500000)}, {0, {0xFF, 0x58, 4, 3, 2, 24, 8}},
                           {960, Tempo(250000)}});  // 120 bpm, then 240 bpm from the third beat
  // Delta times add up, so the events fall on ticks 0, 240, 240, 720, 1440 and 1680. Status 0x99
  // is a note-on and 0x89 a note-off, both on the percussion channel.
  Bytes drums = Track({{0, Name("Drums")},
                       {0, {0x99, 36, 127}},
                       {240, {36, 0}},        // running status: a note-on of velocity 0 ends it
                       {0, {38, 64}},         // and starts another at 0.25 s
                       {480, {0x89, 38, 0}},  // ended at 0.75 s
                       {720, {0x99, 40, 100}},   // at tick 1440: 1 s + 480 ticks at 240 bpm = 1.25 s
                       {240, {0x89, 40, 0}}});
  std::string error;
  auto converted = ReadStandardMidi(File(1, 480, {conductor, drums}), &error);
  ASSERT_TRUE(converted) << error;
  EXPECT_EQ(converted->header.PPQ, 480);
  EXPECT_EQ(converted->header.bpm, 120);
  EXPECT_EQ(converted->header.name, "Song");
  EXPECT_EQ(converted->header.timeSignature, (std::vector<int>{3, 4}));
  ASSERT_EQ(converted->midi.tracks.size(), 1u);  // the conductor track holds no notes
  const MidiJsonTrack& t = converted->midi.tracks[0];
  // The id is the track's place in the file, where the conductor track is 0, and not its index in
  // the converted list.
  EXPECT_EQ(t.id, 1);
  EXPECT_EQ(t.name, "Drums");
  EXPECT_TRUE(t.isPercussion);
  ASSERT_EQ(t.notes.size(), 3u);
  EXPECT_EQ(t.notes[0].midi, 36);
  EXPECT_FLOAT_EQ(t.notes[0].duration, 0.25f);
  EXPECT_FLOAT_EQ(t.notes[0].velocity, 1.0f);
  EXPECT_EQ(t.notes[0].name, "C1");
  EXPECT_FLOAT_EQ(t.notes[1].time, 0.25f);
  EXPECT_FLOAT_EQ(t.notes[1].duration, 0.5f);
  EXPECT_FLOAT_EQ(t.notes[2].time, 1.25f);
  EXPECT_FLOAT_EQ(t.notes[2].duration, 0.125f);
  // The last note starts at 1.25 s and lasts 0.125 s, half a beat at 240 bpm, which sets the
  // length of the whole piece.
  EXPECT_FLOAT_EQ(converted->midi.duration, 1.375f);
  EXPECT_NO_THROW(converted->midi.ToGameTrack());
}

TEST(SmfReader, ListsEveryNoteItCannotNameAndKeepsTheRest) {
  Bytes bass = Track({{0, Name("Bass")},
                      {0, {0x90, 47, 90}},
                      {480, {0x80, 47, 0}},
                      {0, {0x90, 40, 90}},
                      {480, {0x80, 40, 0}},
                      {0, {0x90, 60, 90}},
                      {0, {0x90, 41, 90}}});  // both held to the end of the track
  std::string error;
  auto converted = ReadStandardMidi(File(0, 480, {bass}), &error);
  ASSERT_TRUE(converted) << error;
  ASSERT_EQ(converted->unmapped.size(), 2u);
  EXPECT_EQ(converted->unmapped[0].midi, 47);
  EXPECT_EQ(converted->unmapped[0].trackName, "Bass");
  EXPECT_EQ(converted->unmapped[1].midi, 60);
  // The file sets no tempo, so the MIDI default of 120 bpm holds: two times 480 ticks are two
  // beats, or 1 s.
  EXPECT_DOUBLE_EQ(converted->unmapped[1].time, 1.0);
  const auto& notes = converted->midi.tracks.at(0).notes;
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].midi, 40);
  EXPECT_EQ(notes[1].midi, 41);
  // The note starts at tick 960 and the track ends on the same tick, so closing it there leaves a
  // length of 0.
  EXPECT_FLOAT_EQ(notes[1].duration, 0.0f);  // still held when the track ended with it
  EXPECT_NO_THROW(converted->midi.ToGameTrack());
}

TEST(SmfReader, SmpteTimingCountsTicksPerSecond) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
  Bytes t = Track({{500, {0x99, 36, 64}}, {250, {0x89, 36, 0}}});
  std::string error;
  // The high byte 0xE7 is -25 as a signed byte, which marks frame-based timing at 25 frames a
  // second, and the low byte 0x28 is 40 ticks a frame. No tempo enters into it.
  auto converted = ReadStandardMidi(File(0, 0xE728, {t}), &error);
  ASSERT_TRUE(converted) << error;
  EXPECT_FLOAT_EQ(converted->midi.tracks.at(0).notes.at(0).time, 0.5f);
  EXPECT_FLOAT_EQ(converted->midi.tracks.at(0).notes.at(0).duration, 0.25f);
}

TEST(SmfReader, BrokenFilesAreRefusedWithAReason) {
  Bytes good = File(0, 480, {Track({{0, {0x99, 36, 64}}, {10, {0x89, 36, 0}}})});
  // The last three bytes belong to the end-of-track event, so the length in the chunk header now
  // points past the end of the data.
  Bytes truncated(good.begin(), good.end() - 3);
  // Both bytes are below 0x80, so they are data, and no status byte has come before them that
  // running status could reuse.
  Bytes noStatus = File(0, 480, {Track({{0, {36, 64}}})});
  Bytes longNumber = File(0, 480, {Track({{0, {0x99, 36, 64}}}, false)});
  // Where the next delta time should start, four bytes in a row have the top bit set, so the
  // number would need a fifth.
  longNumber.insert(longNumber.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
  // Index 21 is the lowest byte of the track length: 14 header bytes, 4 for the chunk name, then
  // the length in bytes 18 to 21.
  longNumber[21] += 5;  // the track's length covers the bad number
  struct Case {
    Bytes bytes;
    const char* reason;
  };
  const Case cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0}, "no MThd header"},
      {{}, "no MThd header"},
      {truncated, "ends early"},
      {File(2, 480, {}), "format 2"},
      {File(0, 0, {Track({{0, {0x99, 36, 64}}})}), "0 ticks per quarter"},
      {noStatus, "a data byte with no status"},
      {longNumber, "longer than 4 bytes"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadStandardMidi(c.bytes, &error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(SmfReader, CutOrDamagedFilesNeverReadOutsideTheirBytes) {
  auto bytes = eng::Files::ReadBytes(RACE_SOURCE_DIR "/assets/music/demo_beat.mid");
  ASSERT_TRUE(bytes);
  int refused = 0;
  // Tries each proper beginning of the file, from no bytes at all to one byte short of the whole.
  for (size_t n = 0; n < bytes->size(); ++n) {
    Bytes cut(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
    std::string error;
    refused += !ReadStandardMidi(cut, &error);
  }
  EXPECT_GT(refused, 0);
  // A fixed start value makes all 300 rounds the same on each run, so a failure can be repeated.
  // The unsigned arithmetic wraps around by definition.
  uint32_t state = 12345;
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = *bytes;
    for (int k = 0; k < 4; ++k) {
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits pick the place and the top 8 bits the new value. The lowest bits of such
      // a generator repeat soonest and are left out.
      damaged[(state >> 8) % damaged.size()] = static_cast<uint8_t>(state >> 24);
    }
    std::string error;
    auto converted = ReadStandardMidi(damaged, &error);
    // Damage may still leave a readable file, so success is accepted here, but a refusal has to
    // come with a reason.
    if (!converted) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(SmfReader, TheCheckedInJsonIsTheConversionOfTheCheckedInFile) {
  auto bytes = eng::Files::ReadBytes(RACE_SOURCE_DIR "/assets/music/demo_beat.mid");
  auto json = eng::Files::ReadText(RACE_SOURCE_DIR "/assets/music/demo_beat.json");
  ASSERT_TRUE(bytes && json);
  std::string error;
  auto converted = ReadStandardMidi(*bytes, &error);
  ASSERT_TRUE(converted) << error;
  // The texts must match byte for byte, so a change in how ToJson writes its output also needs a
  // new demo_beat.json.
  EXPECT_EQ(converted->midi.ToJson(converted->header), *json);
  ASSERT_EQ(converted->unmapped.size(), 1u);
  // Pitch 48 lies above 46, the last note in the table, so it is listed here and left out of the
  // JSON.
  EXPECT_EQ(converted->unmapped[0].midi, 48);
}

}  // namespace
}  // namespace musictool
