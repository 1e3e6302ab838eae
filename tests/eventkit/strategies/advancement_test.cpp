/*
 * Feeds metric values to AdvancementEventManagerImpl and checks which milestones it reports. A
 * test calls Init with a metric, a list and a step, then Reset where the list is to be walked,
 * then UpdateMetric. Reports come back through the OnMetricStepPassed event into a Passed
 * recorder, so the tests compare the recorded calls with the manager's own lastMilestone and
 * nextMilestone. The last test covers refused settings, after which the manager has to count as
 * not initialised.
 */
#include "eventkit/strategies/advancement_event_manager.h"

#include "eventkit/events/precondition.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace eventkit {
namespace {

// Gives an empty string when nothing is thrown, so a missing error shows up as a text mismatch.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EventKitError& e) {
    return e.what();
  }
  return "";
}

struct Passed {
  std::vector<std::tuple<AdvancementMetric, float, float>> calls;
  void Listen(AdvancementEventManager& m) {
    // The handler keeps a pointer to this recorder, so the recorder must stay alive and in place
    // while the manager can still report.
    m.OnMetricStepPassed().Subscribe([this](AdvancementMetric a, float b, float c) { calls.emplace_back(a, b, c); });
  }
};

TEST(AdvancementEventManager, TheScoreListThenTheStepGrid) {
  AdvancementEventManagerImpl m;
  Passed passed;
  passed.Listen(m);
  m.Init(AdvancementMetric::Score, AdvancementConstant::DEFAULT_SCORE_ADVANCEMENT_STRATEGY,
         AdvancementConstant::DEFAULT_SCORE_STEP);
  m.Reset();
  EXPECT_EQ(m.nextMilestone(), 1.0f);
  m.UpdateMetric(7);
  ASSERT_EQ(passed.calls.size(), 1u);
  EXPECT_EQ(passed.calls[0], std::make_tuple(AdvancementMetric::Score, 5.0f, 7.0f));
  EXPECT_EQ(m.nextMilestone(), 10.0f);
  m.UpdateMetric(9);
  EXPECT_EQ(passed.calls.size(), 1u) << "9 is below the next milestone";
  m.UpdateMetric(150);
  ASSERT_EQ(passed.calls.size(), 2u);
  // A jump gives one call that names the highest milestone passed, not one call for each. The
  // milestones 130 and 160 are one grid step of 30 apart.
  EXPECT_EQ(passed.calls[1], std::make_tuple(AdvancementMetric::Score, 130.0f, 150.0f));
  EXPECT_EQ(m.nextMilestone(), 160.0f);
  m.UpdateMetric(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(passed.calls.size(), 2u);
  // Far beyond the list the grid is still exact, without stepping a million times.
  m.UpdateMetric(3.0e7f + 170.0f);
  // One million steps of 30 above 160 is 30000160, and the next milestone would be 30000190, above
  // the value given.
  EXPECT_EQ(m.lastMilestone(), 3.0e7f + 160.0f);
}

TEST(AdvancementEventManager, WithoutResetTheGridStartsAtZero) {
  AdvancementEventManagerImpl m;
  Passed passed;
  passed.Listen(m);
  m.Init(AdvancementMetric::Progress, AdvancementConstant::DEFAULT_PROGRESS_ADVANCEMENT_STRATEGY,
         AdvancementConstant::DEFAULT_PROGRESS_STEP);
  // No Reset has run, so the milestones count up from 0 by 0.1: 0.25 has passed 0.2, and 0.3 comes
  // next.
  m.UpdateMetric(0.25f);
  ASSERT_EQ(passed.calls.size(), 1u);
  EXPECT_NEAR(std::get<1>(passed.calls[0]), 0.2f, 1e-6f);
  EXPECT_NEAR(m.nextMilestone(), 0.3f, 1e-6f);
}

TEST(AdvancementEventManager, AZeroStepEndsTheMilestonesAfterTheList) {
  AdvancementEventManagerImpl m;
  Passed passed;
  passed.Listen(m);
  m.Init(AdvancementMetric::Score, {2, 4}, 0.0f);
  m.Reset();
  m.UpdateMetric(3);
  m.UpdateMetric(9);  // beyond the list with no grid: reported once, then nothing further
  m.UpdateMetric(1e6f);
  ASSERT_EQ(passed.calls.size(), 2u);
  EXPECT_EQ(std::get<1>(passed.calls[0]), 2.0f);
}

TEST(AdvancementEventManager, InitChecksTheListAndStep) {
  const std::vector<std::tuple<const char*, std::vector<float>, float, std::string>> cases = {
      {"negative step", {1, 2}, -1.0f, "You can't have a negative milestone step set"},
      {"first at zero", {0, 1}, 1.0f, "First milestone can't be 0"},
      {"repeated", {1, 1, 2}, 1.0f, "You can't have unordered milestone list"},
      {"falling", {1, 3, 2}, 1.0f, "You can't have unordered milestone list"},
      {"empty", {}, 1.0f, "You can't have an empty milestone list"},
  };
  for (const auto& [name, list, step, message] : cases) {
    AdvancementEventManagerImpl m;
    // A valid Init goes first, so the checks below show that a failed Init also takes away the
    // earlier ready state.
    m.Init(AdvancementMetric::Score, {1}, 1.0f);
    EXPECT_EQ(ErrorOf([&] { m.Init(AdvancementMetric::Score, list, step); }), message) << name;
    EXPECT_FALSE(m.IsInit()) << name;
    EXPECT_EQ(ErrorOf([&] { m.UpdateMetric(5); }), AdvancementEventManager::NotInitMessage) << name;
    EXPECT_EQ(ErrorOf([&] { m.Reset(); }), AdvancementEventManager::NotInitMessage) << name;
  }
}

}  // namespace
}  // namespace eventkit
