// The shipped game, headless: it starts through its "Loader" scene, or straight into a chosen one.
#include "../template_test.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef RACE_GAME_BIN

namespace {

class GameStartTest : public TemplateTest {
 protected:
  // The game's log lines about scenes and the frame's start-up, in order.
  std::vector<std::string> Run(const std::string& args) {
    const std::string out = dataDir_ + "/out.txt";
    // Both output streams go to the same file, so the lines stay in one sequence whichever stream
    // they were written to.
    const std::string command = std::string("'") + RACE_GAME_BIN + "' --headless " + args + " --data-dir '" + dataDir_ +
                                "/data' > '" + out + "' 2>&1";
    // A failed run does not end the helper: the lines it did print are still returned, and the
    // comparison shows how far it got.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    // Everything up to the first closing bracket and the space after it is cut off. A start-up
    // line keeps its own "[CoreGameManager]" because another bracketed prefix stands before it.
    for (std::string line; std::getline(in, line);)
      if (line.find("Scene \"") != std::string::npos || line.find("[CoreGameManager] start-up") != std::string::npos)
        lines.push_back(line.substr(line.find(']') + 2));
    return lines;
  }
};

TEST_F(GameStartTest, TheGameComesInThroughTheLoaderAndTheLoaderGoes) {
  // The whole list is compared, so an extra or repeated matching line fails as well as a missing
  // one. The loader scene may only go after the start-up is done.
  EXPECT_EQ(Run("--frames 120 --seed 3"),
            (std::vector<std::string>{"Scene \"Loader\" loaded (build index 0)",
                                      "Scene \"race\" loaded (build index 1, additive)",
                                      "[CoreGameManager] start-up: options", "[CoreGameManager] start-up: loader",
                                      "[CoreGameManager] start-up: core data and pools",
                                      "[CoreGameManager] start-up: event manager and strategies",
                                      "[CoreGameManager] start-up: statistics",
                                      "[CoreGameManager] start-up: first new game", "[CoreGameManager] start-up done",
                                      "Scene \"Loader\" unloading"}));
}

TEST_F(GameStartTest, AChosenSceneLoadsDirectly) {
  const auto lines = Run("--frames 30 --scene race");
  // front() below needs at least one line.
  ASSERT_FALSE(lines.empty());
  // Loaded directly, the scene is not additive, unlike when the loader brings it in.
  EXPECT_EQ(lines.front(), "Scene \"race\" loaded (build index 1)");
  // The search is case-sensitive: the start-up step named "loader" is still expected here and does
  // not match.
  for (const std::string& l : lines) EXPECT_EQ(l.find("Loader"), std::string::npos) << l;
}

}  // namespace

#endif
