/*
 * Checks that MusicLevelPlayer hands out markers when the music reaches them. PrepareEvents
 * flattens a track's groups and lines into one list sorted by time, and each SetTimePosition takes
 * the markers that have fallen due and passes them to the receiver. Some tests set the position by
 * hand, others let MusicTimelineDirector play and move it frame by frame. Markers leave the list
 * once delivered, so neither going back nor playing again repeats them until PrepareEvents is
 * called anew.
 */
#include "musictool/music_level_player.h"

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "musictool/timeline_director.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace musictool {
namespace {

// The tests tell markers apart by time and pitch alone, so the other fields keep their defaults.
TrackMarkerData Marker(double position, int midi) {
  TrackMarkerData m;
  m.position = position;
  m.midi = midi;
  return m;
}

// Drums: kick at 0.5 and 1.5, hat at 0.5, 1.0 and 2.0; Bass: one note at 1.0.
GameTrack TwoGroups() {
  GameTrack track;
  track.duration = 2.5;
  track.groups = {{"Drums",
                   {{"Drums_C1", "Drums", {Marker(0.5, 36), Marker(1.5, 36)}},
                    {"Drums_F#1", "Drums", {Marker(0.5, 42), Marker(1.0, 42), Marker(2.0, 42)}}}},
                  {"Bass", {{"Bass_E1", "Bass", {Marker(1.0, 40)}}}}};
  return track;
}

class MusicLevelPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::EngineConfig cfg;
    cfg.assetsPath = RACE_SOURCE_DIR "/assets";
    cfg.persistentDataPath = (std::filesystem::temp_directory_path() / "musictool_tests").string();
    // The resource root and the engine have to be in place before the first game object is created
    // below.
    eng::Resources::SetRoot(cfg.assetsPath);
    engine = std::make_unique<eng::Engine>(cfg);
    level = eng::GameObject::Create("MusicLevel");
    // The director is added before the player, which is expected to have found it by the first
    // check of a test, with no frame run in between.
    director = level->AddComponent<MusicTimelineDirector>();
    player = level->AddComponent<MusicLevelPlayer>();
  }
  void TearDown() override {
    engine.reset();
    eng::Log::SetEcho(true);
  }
  // Every delivery, as the midi numbers it held.
  MarkerEventDelegate Recorder() {
    // An empty delivery is stored as an empty list, so the tests can also see the calls in which
    // nothing was due.
    return [this](const std::vector<TrackMarkerData>& due) {
      std::vector<int> midis;
      for (const TrackMarkerData& m : due) midis.push_back(m.midi);
      deliveries.push_back(midis);
    };
  }

  std::unique_ptr<eng::Engine> engine;
  eng::GameObject* level = nullptr;
  MusicTimelineDirector* director = nullptr;
  MusicLevelPlayer* player = nullptr;
  std::vector<std::vector<int>> deliveries;
};

TEST_F(MusicLevelPlayerTest, InitFindsTheDirectorAndTheContainer) {
  EXPECT_EQ(player->TimelineDirector.get(), director);
  EXPECT_EQ(player->LevelContainer.get(), &level->transform());
  eng::LogCapture log;
  player->InstantiateLevel(TwoGroups());
  player->ClearLevel();
  EXPECT_TRUE(log.Contains("Override this to instantiate your level"));
  EXPECT_TRUE(log.Contains("Override this to clear your level"));
}

TEST_F(MusicLevelPlayerTest, DueMarkersAreDeliveredOnceInTimeOrder) {
  player->PrepareEvents(TwoGroups(), Recorder());
  // Two kicks, three hats and one bass note make six.
  ASSERT_EQ(player->sortedMarkers.size(), 6u);
  for (size_t i = 1; i < player->sortedMarkers.size(); ++i)
    EXPECT_LE(player->sortedMarkers[i - 1].position, player->sortedMarkers[i].position);

  player->SetTimePosition(0.25);  // before the first marker
  player->SetTimePosition(1.0);   // markers at one time keep their group and line order
  player->SetTimePosition(1.0);
  player->SetTimePosition(0.5);   // going back gives nothing again
  player->SetTimePosition(10.0);
  // Position 1.0 takes both markers at 0.5 and then both at 1.0, with the drums ahead of the bass.
  // The last step takes what is left, at 1.5 and 2.0. Each SetTimePosition makes one call, even
  // when it has nothing to give.
  std::vector<std::vector<int>> expected = {{}, {36, 42, 42, 40}, {}, {}, {36, 42}};
  EXPECT_EQ(deliveries, expected);
  EXPECT_TRUE(player->sortedMarkers.empty());
}

TEST_F(MusicLevelPlayerTest, WithoutAReceiverNothingIsTaken) {
  player->PrepareEvents(TwoGroups(), nullptr);
  // All six markers lie before 5.0, yet they stay in the list, because without a receiver they
  // would be lost.
  player->SetTimePosition(5.0);
  EXPECT_EQ(player->sortedMarkers.size(), 6u);
  EXPECT_TRUE(player->dataListBuffer.empty());
  // PrepareEvents starts over.
  player->PrepareEvents(TwoGroups(), Recorder());
  player->PrepareEvents(TwoGroups(), Recorder());
  // A second PrepareEvents replaces the list. If it added to it, there would be twelve.
  EXPECT_EQ(player->sortedMarkers.size(), 6u);
}

TEST_F(MusicLevelPlayerTest, TheMusicsClockDrivesThePositionFrameByFrame) {
  auto* source = level->AddComponent<eng::AudioSource>();
  source->clip = eng::AudioClip::Load("sounds/pay.wav");
  ASSERT_NE(source->clip, nullptr);
  director->duration = 2.5;
  std::vector<std::pair<double, double>> lateness;  // (marker position, time delivered)
  player->PrepareEvents(TwoGroups(), [&](const std::vector<TrackMarkerData>& due) {
    for (const TrackMarkerData& m : due) lateness.push_back({m.position, director->time()});
  });
  engine->RunFor(0.5);
  EXPECT_TRUE(lateness.empty());  // not playing yet
  director->Play();
  ASSERT_EQ(eng::AudioSystem::current().recorder()->voices().size(), 1u);
  EXPECT_EQ(eng::AudioSystem::current().recorder()->voices()[0].clip, "sounds/pay.wav");

  // At a time scale of 0 the scaled game time stands still, so deliveries in this stretch prove
  // that the position follows a clock that ignores the scale.
  eng::Time::SetTimeScale(0.0f);  // a paused game: the music plays on
  engine->RunFor(1.1);
  eng::Time::SetTimeScale(1.0f);
  // After 1.1 s the two markers at 0.5 and the two at 1.0 are out, and those at 1.5 and 2.0 are
  // still waiting.
  EXPECT_EQ(lateness.size(), 4u);
  engine->RunFor(2.0);
  EXPECT_FALSE(director->isPlaying());
  // The remaining 2.0 s run past the end, and the director stops at exactly its duration and not
  // at the frame time beyond it.
  EXPECT_DOUBLE_EQ(director->time(), 2.5);
  ASSERT_EQ(lateness.size(), 6u);
  for (auto [position, at] : lateness) {
    EXPECT_GE(at, position);
    // One frame lasts 1/60 s, so a larger gap would mean that a marker was handed out a frame
    // late.
    EXPECT_LT(at, position + 1.0 / 60.0);  // in the frame it fell due
  }
}

TEST_F(MusicLevelPlayerTest, TheLastFrameOfThePieceIsNotLost) {
  GameTrack track;
  track.duration = 1.0;
  // The marker lies exactly on the end of the piece, so the final position has to be passed on
  // before the director stops.
  track.groups = {{"Drums", {{"Drums_C1", "Drums", {Marker(1.0, 36)}}}}};
  director->duration = 1.0;
  int delivered = 0;
  player->PrepareEvents(track, [&](const std::vector<TrackMarkerData>& due) { delivered += int(due.size()); });
  director->Play();
  engine->RunFor(2.0);
  EXPECT_EQ(delivered, 1);
  director->Play();  // played again: the markers were taken, nothing comes twice
  engine->RunFor(2.0);
  EXPECT_EQ(delivered, 1);
}

TEST_F(MusicLevelPlayerTest, StoppingHoldsThePosition) {
  director->Play();
  engine->RunFor(0.5);
  director->Stop();
  double at = director->time();
  engine->RunFor(0.5);
  EXPECT_FALSE(director->isPlaying());
  // The clock must stand still after Stop, so the further half second changes nothing.
  EXPECT_DOUBLE_EQ(director->time(), at);
  EXPECT_NEAR(at, 0.5, 1.0 / 60.0);
}

TEST(MarkerDataComparer, MissingMarkersSortFirst) {
  TrackMarkerData early = Marker(1.0, 36), late = Marker(2.0, 36);
  EXPECT_LT(MarkerDataComparer::Compare(&early, &late), 0);
  EXPECT_GT(MarkerDataComparer::Compare(&late, &early), 0);
  EXPECT_EQ(MarkerDataComparer::Compare(&early, &early), 0);
  // A null marker sorts before any real one, and two nulls are equal, which keeps the order
  // consistent for sorting.
  EXPECT_LT(MarkerDataComparer::Compare(nullptr, &early), 0);
  EXPECT_GT(MarkerDataComparer::Compare(&early, nullptr), 0);
  EXPECT_EQ(MarkerDataComparer::Compare(nullptr, nullptr), 0);
}

}  // namespace
}  // namespace musictool
