/*
 * Holds the current level number and the player's progress, and carries them to and from the save
 * file. Load fills both at start-up. From then on, play and result events reach this object
 * through its subscriptions, and a result reports the level, tells the template frame, moves to
 * the next level and saves. Coins, haptics and forced level changes also save at once.
 */
#include "race/flow/session_info.h"

#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "race/flow/game_event_manager.h"
#include "race/flow/player_data_nrbf.h"
#include "race/flow/progression_report.h"
#include "race/flow/template_frame.h"

#include <algorithm>
#include <filesystem>

namespace race {

namespace {
// The owner sits behind a function so that it is created on first use. After DestroyInstance, the
// next Instance() builds a fresh object that has to be loaded again.
std::unique_ptr<SessionInfo>& Slot() {
  static std::unique_ptr<SessionInfo> instance;
  return instance;
}
}  // namespace

SessionInfo& SessionInfo::Instance() {
  auto& s = Slot();
  if (!s) s.reset(new SessionInfo());
  return *s;
}

void SessionInfo::DestroyInstance() { Slot().reset(); }

std::string SessionInfo::SavePath() { return eng::Application::persistentDataPath() + "/savedData"; }

SessionInfo::SessionInfo() {
  resultSub_ = GameEventManager::OnResult.Subscribe([this](bool success) { OnResult(success); });
  setupSub_ = GameEventManager::OnSetupLevel.Subscribe([](bool) {});
  playSub_ = GameEventManager::OnPlay.Subscribe([this] { OnPlay(); });
}

// The handlers capture this object, so they must be removed before it goes.
SessionInfo::~SessionInfo() {
  GameEventManager::OnResult.Unsubscribe(resultSub_);
  GameEventManager::OnSetupLevel.Unsubscribe(setupSub_);
  GameEventManager::OnPlay.Unsubscribe(playSub_);
}

void SessionInfo::Load() {
  const std::string path = SavePath();
  eng::Files::RemoveStaleTemporaries(path);
  if (eng::Files::Exists(path)) {
    // Stands when no bytes could be read at all; otherwise the parser replaces it with its own
    // reason.
    std::string error = "the file cannot be read";
    auto bytes = eng::Files::ReadBytes(path);
    std::optional<race::PlayerData> loaded;
    if (bytes) loaded = nrbf::Read(*bytes, &error);
    if (loaded) {
      PlayerData = *loaded;
      holdsRecord_ = true;
      ClampLoaded(path);
    } else {
      // Kept beside the new one for a look later; the next save would otherwise overwrite it.
      const std::string aside = path + ".unreadable";
      // With an error code, a failed rename does not throw, and start-up goes on with only a
      // different warning.
      std::error_code ec;
      std::filesystem::rename(path, aside, ec);
      eng::Log::Warning("Error loading file: {0} ({1}); the game starts from level 1{2}", error, path,
                        ec ? ", and the next save replaces the file" : ", the damaged file is kept as " + aside);
    }
  }
  // Defaults apply only when no record is held yet. A later Load that finds no usable file keeps
  // the progress already in memory.
  if (!holdsRecord_) {
    PlayerData = race::PlayerData{};
    holdsRecord_ = true;
  }
  // Copied after clamping, so a negative level from the file never gets here.
  LevelNumber = PlayerData.LevelReached;
}

void SessionInfo::ClampLoaded(const std::string& path) {
  // A well-formed file can still hold what the game never writes; a negative level would show
  // as "LEVEL -2".
  if (PlayerData.LevelReached < 0) {
    eng::Log::Warning("Save file {0} holds level {1}; starting from level 1", path, PlayerData.LevelReached);
    PlayerData.LevelReached = 0;
  }
  if (PlayerData.Coins < 0) {
    eng::Log::Warning("Save file {0} holds {1} coins; counting from 0", path, PlayerData.Coins);
    PlayerData.Coins = 0;
  }
}

void SessionInfo::Save() {
  if (TemplateFrame* frame = CurrentTemplateFrame()) frame->SaveAllToLocalSave();
  std::string error;
  // A failed write is only logged; the values in memory stay and go out with the next save.
  if (!eng::Files::WriteAtomic(SavePath(), nrbf::Write(PlayerData), &error))
    eng::Log::Error("Error saving file: {0}", error);
}

void SessionInfo::AddCoins(int count) {
  PlayerData.Coins += count;
  GameEventManager::CollectCoins(count);
  Save();
}

void SessionInfo::ToggleHaptic(bool flag) {
  PlayerData.Haptic = flag;
  Save();
}

void SessionInfo::ForceLevelChange(int change) {
  // Stops at the first level: from level 2, a change of -5 gives 0.
  LevelNumber = std::max(0, LevelNumber + change);
  PlayerData.LevelReached = LevelNumber;
  Save();
}

void SessionInfo::ForceLevelChangeSpecific(int level) {
  // Turns the 1-based level into the stored 0-based one: 7 becomes 6, and 0 or less becomes 0.
  LevelNumber = std::max(0, level - 1);
  PlayerData.LevelReached = LevelNumber;
  Save();
}

// Changes memory and tells listeners, but writes nothing; the total reaches the file with the next
// Save.
void SessionInfo::AddScore(int64_t scoreToAdd) {
  PlayerData.CurrentScore += scoreToAdd;
  OnScoreUpdated.Raise(PlayerData.CurrentScore, PlayerData.HighestScore);
}

void SessionInfo::OnPlay() { ReportLevelStart(LevelNumber); }

void SessionInfo::OnResult(bool success) {
  ReportLevelComplete(LevelNumber, success ? 1 : 0);
  if (TemplateFrame* frame = CurrentTemplateFrame()) {
    if (success) frame->CompletedLevel(LevelNumber);
    else frame->FailedLevel(LevelNumber);
  }
  // Comes after the reports, which need the number of the level just finished, and applies to a
  // loss as well. After level 4, 4 is reported and 5 is saved.
  LevelNumber += 1;
  PlayerData.LevelReached = LevelNumber;
  Save();
}

}  // namespace race
