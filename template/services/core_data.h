// The template's data root: the text, statistic, sound, effect and animation tables (each
// indexed by its enumeration), the publishing configuration, the options template and the
// pools. It resets, loads and saves the statistics for the frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/frame/core_game_manager.h"
#include "template/services/gamestat.h"
#include "template/services/table_records.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eventkit {
class PublishingConfig;
class VykPublishingConfig;
}  // namespace eventkit

namespace tpl {

class CoreGameManager;
class Options;

class Pool;

class CoreData : public eng::Behaviour {
  ENGINE_COMPONENT(CoreData)
 public:
  /// The registered core data, or nullptr.
  static CoreData* Instance() { return _intance.get(); }
  static bool IsPoolsInit() { return _isPoolsInit; }

  eng::ObjectRef<eventkit::PublishingConfig> publishingConfig;
  std::vector<InfoText> allInfosText;
  std::vector<InfoGamestat> allInfosGamestat;
  std::vector<EnumGamestatTypeStd> allGamestatShowingOnDeath;
  std::vector<SoundInfos> allSoundInfos;
  std::vector<SpecialEffectInfos> allSFXInfos;
  std::vector<InfoAnimationHuman> allAnimationHumanInfos;
  eng::Color colorGood{0.2f, 0.8f, 0.3f, 1.0f};
  eng::Color colorBad{0.9f, 0.25f, 0.2f, 1.0f};
  eng::ObjectRef<Options> templateOptions;
  eng::ObjectRef<eng::Transform> rootSpecialEffects;
  std::vector<eng::ObjectRef<Pool>> allPools;

  // [SECTION] lookups (nullptr, with an error line, outside the table)
  InfoText* getInfoText(EnumTextType t);
  InfoGamestat* getInfoGamestat(EnumGamestatTypeStd t);
  SoundInfos* GetSoundInfos(SoundRef t);
  SpecialEffectInfos* GetSFXInfos(EffectType t);
  InfoAnimationHuman* GetInfoAnimationHuman(EnumAnimationHumanType t);

  // [SECTION] the frame's calls
  /// Registers this data, creates the effect pools and checks the tables.
  void Init(CoreGameManager* game_);
  /// Initialises the pools, largest first.
  void InitAllPools();
  /// A new game: every statistic resets; pools marked for it take all their things back.
  void Reset();
  /// Every statistic loads its stored values, then resets.
  void LoadFromLocalSave();
  void DoUpdate();
  /// Every statistic resets and writes itself, then the store goes to disk.
  void SaveAllToLocalSave();
  /// Writes every statistic as it stands, keeping the game in progress (a save in mid-game).
  void SaveAllToLocalSaveKeepingGame();
  void RegisterPool(Pool* p);
  /// The publishing configuration of the publishing config component, or nullptr.
  std::shared_ptr<eventkit::VykPublishingConfig> PublishingConfigObject() const;

  // [SECTION] data files
  /// Fills the five tables from their files (assets/template/*.json); false, with error lines,
  /// when a file is missing or malformed (the table keeps what it had).
  bool LoadTables(const std::string& folder = "template");

  void OnDestroy() override;

 private:
  bool CheckIntegrity();
  /// Logs a lookup outside a table the first time only (the frame asks every frame).
  void ReportOutside(const char* what, const std::string& value, size_t tableSize);
  std::set<std::string> _reportedOutside;
  static inline eng::ObjectRef<CoreData> _intance;
  static inline bool _isPoolsInit = false;
  eng::ObjectRef<CoreGameManager> _game;
  eng::ObjectRef<eng::Transform> _soundTemplates;
  eng::ObjectRef<eng::Transform> _effectTemplates;
};

}  // namespace tpl
