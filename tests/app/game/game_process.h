// Runs the game executable as a player would start it, in a temporary folder of its own, and
// keeps its exit code, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

// exitCode stays -1 when the game could not be started, and is 128 plus the signal number when a
// signal ended it.
struct GameRun {
  int exitCode = -1;
  bool timedOut = false;
  std::string out, err;
};

class GameProcessTest : public ::testing::Test {
 protected:
  GameProcessTest() {
    // The process id separates test processes and the counter separates fixtures within one, so no
    // two runs share a folder.
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("race-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~GameProcessTest() override {
    // The error_code overloads do not throw on file system errors, as a destructor must not. Owner
    // rights are restored first, because a test may have taken them from the data folder and the
    // removal would then fail.
    std::error_code ec;
    std::filesystem::permissions(DataDir(), std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Dir() const { return dir_.string(); }
  // Only the path: the folder is not created here, so the game meets it as on a first start.
  std::string DataDir() const { return (dir_ / "data").string(); }

  /// The game with `args` (and --data-dir unless given); `whileRunning` gets its pid.
  GameRun Run(std::vector<std::string> args, double timeoutSeconds = 60,
              const std::function<void(pid_t)>& whileRunning = {}) {
    bool hasDataDir = false;
    for (auto& a : args) hasDataDir = hasDataDir || a == "--data-dir";
    if (!hasDataDir) args.insert(args.end(), {"--data-dir", DataDir()});
    std::vector<std::string> all{RACE_GAME_BIN};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in `all`, which must not change until the spawn; the
    // same holds for `envp` and `env`.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (dir_ / "stdout.txt").string(), errPath = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Files rather than pipes: the game cannot block on a full pipe while the loop below only
    // polls for its end.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The window, when there is one, opens on SDL's offscreen driver.
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    // Inherited SDL_ and RACE_ variables are dropped, so the caller's shell cannot change the run
    // or contradict the two drivers set above.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("SDL_", 0) != 0 && std::string(*e).rfind("RACE_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    GameRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) {
      posix_spawn_file_actions_destroy(&fa);
      ADD_FAILURE() << "could not start " << RACE_GAME_BIN;
      return run;
    }
    posix_spawn_file_actions_destroy(&fa);
    // Runs on this thread before the deadline is set, so time spent in the callback is not taken
    // from timeoutSeconds.
    if (whileRunning) whileRunning(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    for (;;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        // The second wait blocks until the killed process is reaped; exitCode then becomes 128 + 9
        // = 137.
        run.timedOut = true;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path dir_;
};
