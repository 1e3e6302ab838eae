/*
 * Checks the path from MIDI JSON to the game's track data, and the text form in both directions.
 * ToGameTrack turns each track into a group, and CreateTracks splits its notes into one line per
 * pitch, with one marker per note. Pitch names come from a table of 11 notes, and a pitch outside
 * it stops the conversion. Parse and Load return an empty optional on failure and put the reason
 * in the error text.
 */
#include "musictool/midi_json.h"

#include <gtest/gtest.h>

namespace musictool {
namespace {

// The name is left empty, so a pitch name that shows up in a result was looked up from the midi
// number and not copied from the note.
MidiNote Note(int midi, float time, float duration = 0.1f, float velocity = 0.5f) {
  return {duration, midi, "", time, velocity};
}

MidiJsonTrack TrackOf(std::string name, std::vector<MidiNote> notes) {
  MidiJsonTrack t;
  t.name = std::move(name);
  t.notes = std::move(notes);
  return t;
}

TEST(MidiJson, OnePitchGivesOneLineHoldingEveryNoteInOrder) {
  MidiJsonTrack kick = TrackOf("Kick", {Note(36, 0.5f), Note(36, 0.0f), Note(36, 1.5f)});
  std::vector<TrackLine> lines = MidiJson::CreateTracks(kick);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "Kick_C1");
  EXPECT_EQ(lines[0].groupName, "Kick");
  ASSERT_EQ(lines[0].markers.size(), 3u);
  // Markers keep the order of the notes, even where the times run backwards. Nothing is sorted by
  // time at this stage.
  EXPECT_EQ(lines[0].markers[0].position, 0.5);
  EXPECT_EQ(lines[0].markers[1].position, 0.0);
  EXPECT_EQ(lines[0].markers[2].position, 1.5);
}

TEST(MidiJson, LinesFollowTheFirstAppearanceOfEachPitchAndGroupsTheTracks) {
  MidiJson midi;
  midi.duration = 4.0f;
  midi.tracks = {TrackOf("Drums", {Note(42, 0), Note(36, 0), Note(42, 0.5f), Note(38, 1)}),
                 TrackOf("Bass", {Note(40, 0.25f, 0.5f, 0.75f)})};
  GameTrack track = midi.ToGameTrack();
  EXPECT_EQ(track.name, "WorkingTitle");
  EXPECT_EQ(track.duration, 4.0);
  EXPECT_EQ(track.data, "{}");
  ASSERT_EQ(track.groups.size(), 2u);
  EXPECT_EQ(track.groups[0].name, "Drums");
  std::vector<std::string> names;
  for (const TrackLine& l : track.groups[0].trackList) names.push_back(l.name);
  // Pitch 42 comes first in the notes and so leads, although 36 is lower. Its second note at 0.5
  // joins the line already there and does not open a new one.
  EXPECT_EQ(names, (std::vector<std::string>{"Drums_F#1", "Drums_C1", "Drums_D1"}));
  EXPECT_EQ(track.groups[0].trackList[0].markers.size(), 2u);

  const TrackMarkerData& bass = track.groups[1].trackList.at(0).markers.at(0);
  EXPECT_EQ(bass.id, 0);
  EXPECT_EQ(bass.midi, 40);
  EXPECT_EQ(bass.note, "E1");
  EXPECT_EQ(bass.position, 0.25);
  EXPECT_EQ(bass.length, 0.5f);
  EXPECT_EQ(bass.velocity, 0.75f);
  EXPECT_EQ(bass.data, "");
}

TEST(MidiJson, ANoteWithoutANameStopsTheConversion) {
  MidiJson midi;
  // Pitch 40 is in the table and comes first, so the error shows that one unknown pitch is enough
  // to give up the whole conversion.
  midi.tracks = {TrackOf("Bass", {Note(40, 0), Note(47, 1)})};
  // A plain try block is used because the pitch and the message of the exception are both checked.
  try {
    midi.ToGameTrack();
    FAIL() << "converted a note the table has no name for";
  } catch (const MissingNoteError& e) {
    EXPECT_EQ(e.midi, 47);
    EXPECT_STREQ(e.what(), "The given key '47' was not present in the dictionary.");
  }
  EXPECT_THROW(Note(35, 0).ToTrackData(), std::out_of_range);
}

TEST(MidiJson, TheNoteTableAndItsReverseLookup) {
  // The table runs from 36 to 46, so B1, which would be 47, is the first pitch above it.
  EXPECT_EQ(Notes().size(), 11u);
  EXPECT_EQ(Notes().begin()->first, 36);
  EXPECT_EQ(Notes().rbegin()->second, "A#1");
  int id = -1;
  EXPECT_TRUE(MidiJson::FindMidiId("D#1", id));
  EXPECT_EQ(id, 39);
  EXPECT_FALSE(MidiJson::FindMidiId("B1", id));
  // A failed lookup overwrites the 39 found before with 0, so callers have to go by the returned
  // bool and not by the number.
  EXPECT_EQ(id, 0);
  EXPECT_EQ(NoteNameOf(36), "C1");
  // Unlike the table, this function also names pitches beyond 46. The octave is the pitch divided
  // by 12, less 2: 60 / 12 - 2 gives C3.
  EXPECT_EQ(NoteNameOf(47), "B1");
  EXPECT_EQ(NoteNameOf(60), "C3");
}

TEST(MidiJson, TheConvertersTextReadsBack) {
  MidiJson midi;
  midi.duration = 2.5f;
  // The times are exact in binary, while 0.866142 is not. Its exact comparison below needs ToJson
  // to write enough digits to get the same float back.
  midi.tracks = {TrackOf("Drums", {Note(36, 0.125f, 0.25f, 0.866142f)})};
  midi.tracks[0].isPercussion = true;
  midi.tracks[0].channelNumber = 9;
  MidiJsonHeader header{480, 120, "Beat", {3, 4}};
  std::string error;
  MidiJsonHeader readHeader;
  // The header is not part of MidiJson, so it goes in as an argument to ToJson and comes back
  // through the last pointer.
  std::optional<MidiJson> back = MidiJson::Parse(midi.ToJson(header), &error, &readHeader);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->duration, 2.5f);
  ASSERT_EQ(back->tracks.size(), 1u);
  EXPECT_TRUE(back->tracks[0].isPercussion);
  EXPECT_EQ(back->tracks[0].channelNumber, 9);
  ASSERT_EQ(back->tracks[0].notes.size(), 1u);
  EXPECT_EQ(back->tracks[0].notes[0].time, 0.125f);
  EXPECT_EQ(back->tracks[0].notes[0].velocity, 0.866142f);
  EXPECT_EQ(readHeader.timeSignature, (std::vector<int>{3, 4}));
  EXPECT_EQ(readHeader.PPQ, 480);
}

TEST(MidiJson, TextsThatAreNoMidiJsonAreRefusedWithAReason) {
  // The reason is only a fragment to look for, so the rest of an error message may change without
  // breaking these cases.
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"[1, 2", "not valid JSON"},
      {R"({"duration": 1})", "\"tracks\" array"},
      {R"({"tracks": [{"name": "a", "notes": [{"midi": "C1", "time": 0}]}]})", "number"},
      {R"({"tracks": [{"name": "a", "notes": [{"time": 0}]}]})", "a note of track \"a\" has no \"midi\" or \"time\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MidiJson::Parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(MidiJson::Load("/nonexistent/x.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace musictool
