/*
 * Keeps the player's values in the preferences store behind small caches, and moves game
 * statistics in and out of it. The named values go through ReadInt and ReadFloat, which ask the
 * store once and then answer from the cache; Load and Save take the same path for free keys with
 * throwaway caches. UseStore decides for both whether the store is touched. IsSaveAllowed is down
 * while a statistic is being loaded, which makes Save do nothing until the load is over.
 */
#include "template/services/save_manager.h"

#include "engine/core/prefs.h"
#include "template/frame/core_game_manager.h"
#include "template/services/gamestat.h"
#include "template/services/options.h"

namespace tpl {

void SaveManager::Init(CoreGameManager* game_) { _game = game_; }

// With no game and no options the answer is false, so values then live in memory only.
bool SaveManager::UseStore() const {
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : Options::Instance();
  return o && o->isUseSaveManager;
}

bool SaveManager::HasDoneFirstLoading() { return eng::PlayerPrefs::GetInt(keyHasDoneFirstLoading, 0) == 1; }
void SaveManager::SetHasDoneFirstLoading(bool v) { eng::PlayerPrefs::SetInt(keyHasDoneFirstLoading, v ? 1 : 0); }

// The first answer sticks, a default included: if NbGames finds nothing stored it caches 0, and
// later calls return that 0 until WriteInt replaces it.
int SaveManager::ReadInt(int& cache, const char* key, int def) {
  if (cache != kIntUnread) return cache;
  cache = UseStore() ? eng::PlayerPrefs::GetInt(key, def) : def;
  return cache;
}
void SaveManager::WriteInt(int& cache, const char* key, int v) {
  cache = v;
  if (UseStore()) eng::PlayerPrefs::SetInt(key, v);
}
float SaveManager::ReadFloat(float& cache, const char* key, float def) {
  if (cache != kFloatUnread) return cache;
  cache = UseStore() ? eng::PlayerPrefs::GetFloat(key, def) : def;
  return cache;
}
void SaveManager::WriteFloat(float& cache, const char* key, float v) {
  cache = v;
  if (UseStore()) eng::PlayerPrefs::SetFloat(key, v);
}

// A local cache that starts unread forces a fresh lookup on each call, since free keys have no
// cache of their own.
int SaveManager::Load(const std::string& keySave, int valDefault_) {
  int fresh = kIntUnread;
  return ReadInt(fresh, keySave.c_str(), valDefault_);
}
float SaveManager::Load(const std::string& keySave, float valDefault_) {
  float fresh = kFloatUnread;
  return ReadFloat(fresh, keySave.c_str(), valDefault_);
}
bool SaveManager::Load(const std::string& keySave, bool valDefault_) {
  int fresh = kIntUnread;
  return ReadBool(fresh, keySave.c_str(), valDefault_);
}
// _intTemp only gives WriteInt something to fill; nothing reads it back, so unrelated keys can
// share it.
void SaveManager::Save(const std::string& keySave, int v) {
  if (IsSaveAllowed) WriteInt(_intTemp, keySave.c_str(), v);
}
void SaveManager::Save(const std::string& keySave, float v) {
  if (IsSaveAllowed) WriteFloat(_floatTemp, keySave.c_str(), v);
}
void SaveManager::Save(const std::string& keySave, bool v) {
  if (IsSaveAllowed) WriteBool(_intTemp, keySave.c_str(), v);
}

void SaveManager::LoadInfoGamestat(InfoGamestat& stat) {
  IsSaveAllowed = false;
  const float def = stat.ValueDefault;
  if (UseStore()) {
    stat.ValueMax = Load(stat.KeySaveValueMax(), def);
    stat.ValueMin = Load(stat.KeySaveValueMin(), def);
    stat._valCumulated = Load(stat.KeySaveValueCumulated(), def);
    stat.SetValueCurrentPersistent(Load(stat.KeySaveValueCurrentPersistent(), def));
  } else {
    stat.ValueMax = def;
    stat.ValueMin = def;
    stat._valCumulated = def;
    stat.SetValueCurrentPersistent(def);
  }
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : nullptr;
  ProgressSimulator* sim = game ? game->ProgressSimulator.get() : nullptr;
  // Runs after the normal load so that the simulated value replaces the cumulated and current
  // ones; the loaded maximum and minimum stay.
  if (o && !o->isRelease && sim && sim->HasOverride(stat.Type)) {
    const float v = sim->GetSimulatedGameStatInfo(stat.Type)->defaultValue;
    stat._valCumulated = v;
    stat.SetValueCurrentPersistent(v);
    stat.SetValueCurrentForced(v);
  }
  IsSaveAllowed = true;
}

void SaveManager::SaveInfoGamestat(InfoGamestat& stat) {
  if (!IsSaveAllowed) return;
  Save(stat.KeySaveValueMax(), stat.ValueMax);
  Save(stat.KeySaveValueMin(), stat.ValueMin);
  Save(stat.KeySaveValueCumulated(), stat.ValueCumulated());
  Save(stat.KeySaveValueCurrentPersistent(), stat.ValueCurrentPersistent());
}

void SaveManager::CheckSaveVersion() {
  (void)Load(keySaveVersion, 0);
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : Options::Instance();
  Save(keySaveVersion, o ? o->SaveVersion : 0);
}

void SaveManager::ForceSave() { eng::PlayerPrefs::Save(); }

}  // namespace tpl
