// The shipped game, headless with the autoplay bot: what the template stores for the races played.
#include "../template_test.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef RACE_GAME_BIN

namespace {

// A file that cannot be opened gives an empty string, not an error, so the failure messages can
// call this freely.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class GameRunTest : public TemplateTest {};

TEST_F(GameRunTest, AutoplayedRacesLeaveTheirStatisticsInThePreferences) {
  const std::string& dir = dataDir_;
  // The captured output lies beside the game's own data directory, not inside it.
  const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
  // The single quotes keep paths with spaces in one piece for the shell.
  const std::string command = std::string("'") + RACE_GAME_BIN + "' --headless --autoplay --races 2 --seed 11 --data-dir '" +
                              dir + "/data' > '" + out + "' 2> '" + err + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(err);

  // "race 1: level 1 winner Yellow human place 5 time 138.8 s ..."
  std::istringstream lines(ReadFile(out));
  int races = 0, lost = 0;
  double played = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t place = line.find(" human place "), time = line.find(" time ");
    // Lines without the race prefix or either marker are skipped, so other output does not disturb
    // the count.
    if (line.rfind("race ", 0) != 0 || place == std::string::npos || time == std::string::npos) continue;
    ++races;
    // 13 is the length of " human place " and 6 that of " time ". The conversions stop at the
    // first character that is not part of the number, so the sample line gives 5, a lost race, and
    // 138.8 s.
    if (std::stoi(line.substr(place + 13)) != 1) ++lost;
    played += std::stod(line.substr(time + 6));
  }
  ASSERT_EQ(races, 2) << ReadFile(out);

  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dir + "/data/prefs.json"));
  int statKeys = 0;
  // rfind with position 0 tests for a prefix.
  for (auto& [key, value] : prefs.items()) statKeys += key.rfind("iGamestat_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(statKeys, 48);
  ASSERT_TRUE(prefs.contains("General_SaveVersion"));
  auto persistent = [&](const std::string& name) {
    // at() throws on a missing key, so an absent statistic fails the test and does not pass for a
    // zero.
    return prefs.at("iGamestat_[Gamestat-Std] " + name + "_ValueCurrentPersistent").at("v").get<double>();
  };
  EXPECT_EQ(persistent("Level"), races);
  EXPECT_EQ(persistent("NbGames"), races);
  EXPECT_EQ(persistent("Death"), lost);
  // The tolerance is 0.1 s per race, 0.2 s for the two, because the printed times are rounded.
  EXPECT_NEAR(persistent("TimePlayedSecs"), played, 0.1 * races);
  EXPECT_EQ(ReadFile(err).find("[AllData]"), std::string::npos);
}

}  // namespace

#endif
