// The template's general player flags and values, and the game statistics, as typed entries of
// the preferences store, each read once into a cache. Options::isUseSaveManager turns every
// read and write off (reads then answer the defaults, writes stay in memory).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "template/frame/core_game_manager.h"

#include <climits>
#include <limits>
#include <string>

namespace tpl {

class CoreGameManager;
class InfoGamestat;

class SaveManager : public eng::Behaviour {
  ENGINE_COMPONENT(SaveManager)
 public:
  static constexpr const char* keyHasDoneFirstLoading = "General_HasDoneFirstLoading";
  static constexpr const char* keyHasDoneFirstInteraction = "General_HasDoneFirstInteraction";
  static constexpr const char* keyHasBoughtSomething = "General_HasBoughtSomething";
  static constexpr const char* KeySaveTotalBoughtValue = "General_TotalBoughtValue";
  static constexpr const char* KeySaveNbGames = "General_NbGames";
  static constexpr const char* keyHasFinishedTheGame = "General_HasFinishedTheGame";
  static constexpr const char* keySaveVolumeSFX = "Volume_SFX";
  static constexpr const char* keyHasRatedApp = "General_HasRatedApp";
  static constexpr const char* KeySaveTimePlayedLastTryShowRate = "General_TimePlayedLastTryShowRate";
  static constexpr const char* keySaveVersion = "General_SaveVersion";

  /// "Not read yet" markers of the caches.
  static constexpr int kIntUnread = INT_MIN;
  static constexpr float kFloatUnread = std::numeric_limits<float>::lowest();

  void Init(CoreGameManager* game_);

  // [SECTION] cached values
  /// Straight from the store every time, whatever isUseSaveManager says.
  static bool HasDoneFirstLoading();
  static void SetHasDoneFirstLoading(bool v);
  bool HasDoneFirstInteraction() { return ReadBool(_hasDoneFirstInteraction, keyHasDoneFirstInteraction, false); }
  void SetHasDoneFirstInteraction(bool v) { WriteBool(_hasDoneFirstInteraction, keyHasDoneFirstInteraction, v); }
  bool HasBoughtSomething() { return ReadBool(_hasBoughtSomething, keyHasBoughtSomething, false); }
  void SetHasBoughtSomething(bool v) { WriteBool(_hasBoughtSomething, keyHasBoughtSomething, v); }
  float TotalBoughtValue() { return ReadFloat(_totalboughtValue, KeySaveTotalBoughtValue, 0.0f); }
  void SetTotalBoughtValue(float v) { WriteFloat(_totalboughtValue, KeySaveTotalBoughtValue, v); }
  int NbGames() { return ReadInt(_nbGames, KeySaveNbGames, 0); }
  void SetNbGames(int v) { WriteInt(_nbGames, KeySaveNbGames, v); }
  bool FinishedGame() { return ReadBool(_hasFinishedTheGame, keyHasFinishedTheGame, false); }
  void SetFinishedGame(bool v) { WriteBool(_hasFinishedTheGame, keyHasFinishedTheGame, v); }
  float VolumeSFX() { return ReadFloat(_volSFX, keySaveVolumeSFX, 0.5f); }
  void SetVolumeSFX(float v) { WriteFloat(_volSFX, keySaveVolumeSFX, v); }
  bool HasRatedApp() { return ReadBool(_hasRatedApp, keyHasRatedApp, false); }
  void SetHasRatedApp(bool v) { WriteBool(_hasRatedApp, keyHasRatedApp, v); }
  float TimePlayedLastTryShowRate() {
    return ReadFloat(_timePlayedLastTryShowRate, KeySaveTimePlayedLastTryShowRate, 0.0f);
  }
  void SetTimePlayedLastTryShowRate(float v) {
    WriteFloat(_timePlayedLastTryShowRate, KeySaveTimePlayedLastTryShowRate, v);
  }

  // [SECTION] any key
  int Load(const std::string& keySave, int valDefault_);
  float Load(const std::string& keySave, float valDefault_);
  bool Load(const std::string& keySave, bool valDefault_);
  /// Ignored while a statistic is being loaded.
  void Save(const std::string& keySave, int valToSave_);
  void Save(const std::string& keySave, float valToSave_);
  void Save(const std::string& keySave, bool valToSave_);

  // [SECTION] statistics and versions
  void LoadInfoGamestat(InfoGamestat& stat);
  void SaveInfoGamestat(InfoGamestat& stat);
  /// Writes the options' save version (no migration: older saves are read as they are).
  void CheckSaveVersion();
  /// Writes the preferences store to disk now.
  void ForceSave();

  bool IsSaveAllowed = true;
  eng::ObjectRef<CoreGameManager> _game;

 private:
  bool UseStore() const;
  int ReadInt(int& cache, const char* key, int def);
  void WriteInt(int& cache, const char* key, int v);
  float ReadFloat(float& cache, const char* key, float def);
  void WriteFloat(float& cache, const char* key, float v);
  bool ReadBool(int& cache, const char* key, bool def) { return ReadInt(cache, key, def ? 1 : 0) == 1; }
  void WriteBool(int& cache, const char* key, bool v) { WriteInt(cache, key, v ? 1 : 0); }

  int _hasDoneFirstInteraction = kIntUnread;
  int _hasBoughtSomething = kIntUnread;
  float _totalboughtValue = kFloatUnread;
  int _nbGames = kIntUnread;
  int _hasFinishedTheGame = kIntUnread;
  float _volSFX = kFloatUnread;
  int _hasRatedApp = kIntUnread;
  float _timePlayedLastTryShowRate = kFloatUnread;
  int _intTemp = kIntUnread;
  float _floatTemp = kFloatUnread;
};

}  // namespace tpl
