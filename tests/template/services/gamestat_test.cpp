/*
 * Follows game statistics through changes, resets, loading and display. Each statistic keeps a
 * value for the current game, a persistent value, records and a running total, and the tests show
 * which of them an operation moves and which it leaves. Most tests start from a loaded game; those
 * about start-up values only build the frame, so that they can act before the statistics are
 * loaded. Formatting and storage keys are checked on standalone objects that need no game.
 */
#include "template/services/gamestat.h"

#include "../template_test.h"

#include <cstdlib>
#include <optional>

using tpl::EnumFloatFormat;
using tpl::EnumGamestatTypeStd;
using tpl::InfoGamestat;

namespace {

class GamestatTest : public TemplateTest {};

/// Sets the number culture for one test, whatever the machine's is.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) {
    const char* old = std::getenv("LC_ALL");
    // The old value is copied at once because the pointer from getenv may no longer be valid after
    // setenv.
    if (old) saved_ = old;
    setenv("LC_ALL", name, 1);
  }
  ~ScopedLocale() {
    // An empty optional means the variable did not exist, so it is removed again instead of being
    // left behind as an empty string.
    if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
    else unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(GamestatTest, AnEqualValueRaisesNoEventAndLeavesTheRecords) {
  Loaded();
  InfoGamestat& score = Stat(EnumGamestatTypeStd::Score);
  // The starting value is set before the subscription, so this first change does not add to the
  // event count.
  score.SetNewValueCurrent(5);
  int events = 0;
  score.OnValueCurrentChanged.Subscribe([&](float, float) { ++events; });
  const float max = score.ValueMax;
  score.SetValueCurrent(5);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(score.ValueMax, max);
  score.SetValueCurrent(6);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(score.ValueMax, 6);
  EXPECT_TRUE(score.IsNewMaxRecord());
}

TEST_F(GamestatTest, WhileThePlayerIsNotPlayingEventsStillComeButRecordsAndTotalsStayStill) {
  Loaded();
  InfoGamestat& score = Stat(EnumGamestatTypeStd::Score);
  game->playing = false;
  std::vector<std::pair<float, float>> seen;
  score.OnValueCurrentChanged.Subscribe([&](float a, float b) { seen.emplace_back(a, b); });
  const float cumulated = score._valCumulated;
  score.SetValueCurrent(40);
  score.SetValueCurrent(-3);
  // Each event carries the old value and then the new one, and the second event starts where the
  // first ended.
  EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{0, 40}, {40, -3}}));
  EXPECT_EQ(score.ValueMax, 0);
  EXPECT_EQ(score.ValueMin, 0);
  EXPECT_EQ(score.ValueMaxSinceReset(), 0);
  EXPECT_FALSE(score.IsNewMaxRecord());
  EXPECT_FALSE(score.IsNewMinRecord());
  // A reset normally adds the current value to the total. Here the current value is -3, and the
  // total must stay as it was because the player is not playing.
  score.Reset();
  EXPECT_EQ(score._valCumulated, cumulated);
  EXPECT_EQ(score.ValueCurrent(), 0);
}

TEST_F(GamestatTest, CurrentChangesDragThePersistentValueAlongAndResetsLeaveIt) {
  Loaded();
  InfoGamestat& progress = Stat(EnumGamestatTypeStd::LevelProgress);
  const float before = progress.ValueCurrentPersistent();
  progress.AddToValueCurrent(0.7f);
  // The persistent value moves by the same difference as the current one: +0.7 and then -0.7 bring
  // it back to where it started.
  InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd::LevelProgress, 0);
  EXPECT_FLOAT_EQ(progress.ValueCurrentPersistent(), before);

  InfoGamestat& level = Stat(EnumGamestatTypeStd::Level);
  level.SetValueCurrentForced(3);
  level.SetValueCurrentPersistent(12);
  // The two values start apart, at 3 and 12. Adding 1 moves both to 4 and 13, so the persistent
  // value receives the change and is not overwritten with the current value.
  InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd::Level, 1);
  EXPECT_EQ(level.ValueCurrent(), 4);
  EXPECT_EQ(level.ValueCurrentPersistent(), 13);
  level.Reset();
  EXPECT_EQ(level.ValueCurrent(), level.ValueDefault);
  EXPECT_EQ(level.ValueCurrentPersistent(), 13);
  InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd::Level, 20);
  EXPECT_EQ(level.ValueCurrentPersistent(), 20);
  EXPECT_EQ(level.ValueCurrent(), level.ValueDefault) << "the persistent-only operations leave the game's value";
}

TEST_F(GamestatTest, TheFirstResetFoldsTheInitialCurrentValueIntoTheTotal) {
  Build();
  engine_->RunFrames(3);  // options and core data up, statistics not loaded yet
  InfoGamestat& bonus = Stat(EnumGamestatTypeStd::Bonus);
  ASSERT_EQ(bonus.ValueCurrent(), -1);
  bonus.LoadFromSerializedData();
  bonus.Reset();
  EXPECT_EQ(bonus._valCumulated, -1) << "a plain load leaves -1 as the current value, and the reset adds it";
  EXPECT_EQ(bonus.ValueCumulated(), -1);
}

TEST_F(GamestatTest, AnEnabledOverrideStartsTheStatisticOutsideReleaseBuilds) {
  Build();
  // The overrides are added after Build but before the frames that load the game, since they are
  // applied while the statistics load.
  core->ProgressSimulator->allGamestatOverride.push_back({tpl::TypeOfGamestat(EnumGamestatTypeStd::Bonus), 7, true});
  core->ProgressSimulator->allGamestatOverride.push_back({tpl::TypeOfGamestat(EnumGamestatTypeStd::Obstacle), 9, false});
  for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
  // The start-up's reset folded the override value into the total once more.
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Bonus).ValueCurrentPersistent(), 7);
  // The override contributes 7 to the total, and the reset at start-up adds the current value of 7
  // again: 7 + 7 = 14.
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Bonus)._valCumulated, 14);
  EXPECT_EQ(Stat(EnumGamestatTypeStd::Obstacle).ValueCurrentPersistent(), 0) << "a disabled override does nothing";
}

TEST_F(GamestatTest, TheNoneStatisticIsSkippedAndANoneReferenceReadsZero) {
  Loaded();
  InfoGamestat& none = Stat(EnumGamestatTypeStd::None);
  EXPECT_EQ(none.ValueCurrent(), -1) << "never loaded nor reset";
  none.Reset();
  none.SaveToLocalSaveAndReset();
  EXPECT_EQ(none.ValueCurrent(), -1);
  // Saving the None statistic writes no key, so it leaves no trace in storage.
  EXPECT_FALSE(HasKey(none.KeySaveValueMax()));
  // A None reference reads 0 here, although the None statistic itself still holds -1.
  EXPECT_EQ(InfoGamestat::GetValueCurrent(tpl::TypeOfGamestat()), 0);
}

TEST_F(GamestatTest, ValuesAreWrittenInTheirFormat) {
  ScopedLocale culture("C");
  Loaded();
  struct Case {
    EnumFloatFormat format;
    float value;
    const char* text;
  };
  // Values are cut, not rounded: 59.9 stays "59s", and Int goes down to the next whole number, so
  // -0.5 gives -1. Durations gain a minutes field and then an hours field as needed; 3725 s is 1
  // h, 2 min and 5 s.
  const Case cases[] = {
      {EnumFloatFormat::DurationSecs, 0, "00s"},        {EnumFloatFormat::DurationSecs, 7.9f, "07s"},
      {EnumFloatFormat::DurationSecs, 59.9f, "59s"},    {EnumFloatFormat::DurationSecs, 125, "02:05"},
      {EnumFloatFormat::DurationSecs, 3600, "01:00:00"}, {EnumFloatFormat::DurationSecs, 3725, "01:02:05"},
      {EnumFloatFormat::Int, 3.7f, "3"},                {EnumFloatFormat::Int, -0.5f, "-1"},
      {EnumFloatFormat::Distance, 12.34f, "12.3m"},     {EnumFloatFormat::Float_F2, 2.5f, "2.50"},
  };
  InfoGamestat stat;
  for (const Case& c : cases) {
    stat.FormatValue = c.format;
    EXPECT_EQ(stat.FormatMyValue(c.value), c.text) << tpl::EnumName(c.format) << " " << c.value;
  }
  eng::LogCapture log;
  stat.FormatValue = EnumFloatFormat::None;
  // An unsupported format still returns a text that contains the raw value, and logs one error, so
  // a display never ends up blank.
  EXPECT_EQ(stat.FormatMyValue(1.5f), "NO_FORMAT_1.5");
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "[Tools] Format but FormatValue: None not yet supported"), 1);
}

TEST_F(GamestatTest, DecimalsFollowTheDeviceCulture) {
  ScopedLocale culture("fr_FR.UTF-8");
  InfoGamestat stat;
  stat.FormatValue = EnumFloatFormat::Distance;
  EXPECT_EQ(stat.FormatMyValue(12.34f), "12,3m");
  stat.FormatValue = EnumFloatFormat::Float_F2;
  EXPECT_EQ(stat.FormatMyValue(0.5f), "0,50");
}

TEST_F(GamestatTest, ShowPriorityRewardsNewRecordsAndWearsOffWithShowing) {
  Loaded();
  InfoGamestat& score = Stat(EnumGamestatTypeStd::Score);
  score.Priority = 5;
  score.SetValueCurrent(score.ValueMax + 10);
  // Both showings happen before the priority is read, so the expected 28 includes the bonus for
  // the new record as well as the two deductions.
  score.OnUIShown();
  score.OnUIShown();
  EXPECT_EQ(score.PriorityShowStat(), 28);
  InfoGamestat& death = Stat(EnumGamestatTypeStd::Death);
  death.Priority = 40;
  EXPECT_GT(InfoGamestat::Comparer_PriorityShowStat(EnumGamestatTypeStd::Score, EnumGamestatTypeStd::Death), 0);
  // A negative result puts the first argument ahead. Death with 40 comes before Score with 5, so
  // sorting with this comparer lists the highest priority first.
  EXPECT_LT(InfoGamestat::Comparer_Priority(death, score), 0);
}

TEST_F(GamestatTest, StorageKeysAndTextForms) {
  InfoGamestat level;
  level.Type = tpl::TypeOfGamestat(EnumGamestatTypeStd::Level);
  // The key contains the type's text form, so changing that text or renaming the enumeration value
  // would cut players off from values already saved.
  EXPECT_EQ(level.KeySaveValueCurrentPersistent(), "iGamestat_[Gamestat-Std] Level_ValueCurrentPersistent");
  EXPECT_EQ(level.KeySaveValueCumulated(), "iGamestat_[Gamestat-Std] Level_ValueCumulated");
  EXPECT_EQ(tpl::TypeOfGamestat().ToString(), "[TypeOfGamestat] IsNone");
  // A fresh statistic has -1 as its current and persistent values but 0 as its maximum, so -1
  // marks one that has been neither loaded nor reset.
  EXPECT_EQ(level.ToString(), "[iGameStat] [Gamestat-Std] Level (0) Current: -1 Max: 0 MaxSinceReset: 0 Cumulated: -1 Persistent: -1");
}

}  // namespace
