/*
 * Serves table rows by enumerator and runs the pools and statistics through the life of a game.
 * Init registers the instance and checks the tables, and InitAllPools later prepares the
 * registered pools. After that DoUpdate, Reset and the save methods walk the same lists. Lookups
 * use the enumerator directly as an index, so the order of the rows is part of the data's meaning.
 */
#include "template/services/core_data.h"

#include "engine/core/log.h"
#include "engine/core/gameobject.h"
#include "eventkit/config/publishing_config.h"
#include "eventkit/sender/game_event_sender.h"
#include "template/frame/core_game_manager.h"
#include "template/services/options.h"
#include "template/services/pool.h"
#include "template/services/save_manager.h"

#include <algorithm>

namespace tpl {

namespace {
// Returns a pointer into the table, which stays valid only until the table is refilled. With 5
// rows, value 4 gives the last one, while 5 or -1 calls the report and gives nullptr.
template <class Table, class E, class Report>
auto* At(Table& table, E value, Report&& report) {
  const auto i = static_cast<size_t>(value);
  if (static_cast<int>(value) < 0 || i >= table.size()) {
    report(EnumName(value), table.size());
    // The cast gives both returns the same pointer type, which the deduced return type requires.
    return static_cast<typename Table::value_type*>(nullptr);
  }
  return &table[i];
}
}  // namespace

void CoreData::ReportOutside(const char* what, const std::string& value, size_t tableSize) {
  // The insert succeeds only for a new pair of table and value, so each pair is logged once for
  // the life of this object.
  if (_reportedOutside.insert(std::string(what) + " " + value).second)
    eng::Log::Error("[AllData] {} {} is outside its table ({} entries)", what, value, tableSize);
}

// Binds the table's label to the callback that At runs only when a lookup fails.
#define TPL_REPORT(what) [this](const std::string& v, size_t n) { ReportOutside(what, v, n); }
InfoText* CoreData::getInfoText(EnumTextType t) { return At(allInfosText, t, TPL_REPORT("Text")); }
InfoGamestat* CoreData::getInfoGamestat(EnumGamestatTypeStd t) {
  return At(allInfosGamestat, t, TPL_REPORT("Gamestat"));
}
SoundInfos* CoreData::GetSoundInfos(SoundRef t) { return At(allSoundInfos, t, TPL_REPORT("Sound")); }
SpecialEffectInfos* CoreData::GetSFXInfos(EffectType t) { return At(allSFXInfos, t, TPL_REPORT("VFX")); }
InfoAnimationHuman* CoreData::GetInfoAnimationHuman(EnumAnimationHumanType t) {
  return At(allAnimationHumanInfos, t, TPL_REPORT("Animation"));
}
#undef TPL_REPORT

void CoreData::Init(CoreGameManager* game_) {
  _game = game_;
  _intance = this;
  for (auto& sfx : allSFXInfos) sfx.Init(game_);
  // The event sender takes the publishing configuration held here.
  eng::ObjectRef<CoreData> self(this);
  for (auto* sender : eng::FindObjectsOfType<eventkit::GameEventSender>(true))
    sender->SetConfigProvider([self] { return self ? self->PublishingConfigObject() : nullptr; });
  CheckIntegrity();
}

void CoreData::OnDestroy() {
  // Only the registered instance clears the shared state; destroying another copy leaves the
  // current one in place.
  if (_intance.get() == this) {
    _intance.reset();
    _isPoolsInit = false;
  }
}

// Logs each mismatch and does not stop at the first, so one run shows them all. Release options
// skip the whole check, and with no options at all it still runs.
bool CoreData::CheckIntegrity() {
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : templateOptions.get();
  if (o && o->isRelease) return true;
  bool ok = true;
  auto fail = [&](const std::string& m) {
    eng::Log::Error(m);
    ok = false;
  };
  if (!PublishingConfigObject()) fail("[AllData] CheckIntegrity Config File is not present");
  if (allInfosText.size() != kTextTypeCount) fail("[AllData] CheckIntegrity Length allInfosText FAILED");
  // Row i must carry enumerator i, since a lookup takes the row by position. Two swapped rows
  // would each answer for the other.
  for (size_t i = 0; i < allInfosText.size(); ++i)
    if (static_cast<size_t>(allInfosText[i].TypeText.valStandard) != i)
      fail(fmt::format("[AllData] CheckIntegrity Text i: {} Type must be: {} but it is: {}", i,
                       EnumName(static_cast<EnumTextType>(i)), allInfosText[i].TypeText.ToString()));
  // The row's check stands left of the && so that it still runs, and logs, after an earlier
  // failure.
  for (auto& t : allInfosText) ok = t.CheckIntegrity() && ok;
  if (allSoundInfos.size() != kSoundRefCount) fail("[AllData] CheckIntegrity Length allSoundInfos FAILED");
  for (size_t i = 0; i < allSoundInfos.size(); ++i)
    if (static_cast<size_t>(allSoundInfos[i].TypeSound.valStandard) != i)
      fail(fmt::format("[AllData] CheckIntegrity Sound i: {} Type must be: {} but it is: {}", i,
                       EnumName(static_cast<SoundRef>(i)), allSoundInfos[i].TypeSound.ToString()));
  for (auto& s : allSoundInfos) ok = s.CheckIntegrity() && ok;
  if (allSFXInfos.size() != kEffectTypeCount) fail("[AllData] CheckIntegrity Length allSFXInfos FAILED");
  for (size_t i = 0; i < allSFXInfos.size(); ++i)
    if (static_cast<size_t>(allSFXInfos[i].TypeVFX.valStandard) != i)
      fail(fmt::format("[AllData] CheckIntegrity VFX i: {} Type must be: {} but it is: {}", i,
                       EnumName(static_cast<EffectType>(i)), allSFXInfos[i].TypeVFX.ToString()));
  return ok;
}

void CoreData::RegisterPool(Pool* p) {
  // Null and already listed pools are ignored, so a pool may register twice without being
  // initialised or updated twice.
  if (p && std::none_of(allPools.begin(), allPools.end(), [p](const auto& q) { return q.get() == p; }))
    allPools.emplace_back(p);
}

void CoreData::InitAllPools() {
  // Empty references go first because the sort below dereferences both sides.
  std::erase_if(allPools, [](const auto& p) { return !p; });
  // Stable, so pools of equal size keep their order of registration: sizes 10, 50, 10 become 50
  // and then the two tens as they stood.
  std::stable_sort(allPools.begin(), allPools.end(),
                   [](const auto& a, const auto& b) { return a->NbElementsMax > b->NbElementsMax; });
  for (auto& p : allPools)
    if (p) p->Init();
  CoreGameManager* game = _game ? _game.get() : CoreGameManager::Instance();
  const Options* o = game ? game->GameOptions() : nullptr;
  if (o && o->isShowPoolsDebug) {
    std::string listing;
    for (auto& p : allPools)
      if (p) {
        listing += '\n';
        listing += p->ToString();
      }
    eng::Log::Info("[CoreData] InitAllPools allPools: " + listing);
  }
  _isPoolsInit = true;
}

void CoreData::Reset() {
  for (auto& g : allInfosGamestat) g.Reset();
  for (auto& p : allPools)
    if (p && p->isAutoResetAll) p->ResetAllToInactive();
}

// Loading is finished for the whole table before the first reset begins.
void CoreData::LoadFromLocalSave() {
  for (auto& g : allInfosGamestat) g.LoadFromSerializedData();
  for (auto& g : allInfosGamestat) g.Reset();
}

void CoreData::DoUpdate() {
  for (auto& p : allPools)
    if (p) p->DoUpdate();
}

void CoreData::SaveAllToLocalSave() {
  for (auto& g : allInfosGamestat) g.SaveToLocalSaveAndReset();
  // The store is forced out only after the loop, so one write carries all the statistics. With no
  // game or save manager the statistics are still handled, but nothing is forced out from here.
  if (CoreGameManager* game = _game.get(); game && game->SaveManager) game->SaveManager->ForceSave();
}

void CoreData::SaveAllToLocalSaveKeepingGame() {
  // Uses the call without a reset, so the running game's values survive the save.
  for (auto& g : allInfosGamestat) g.SaveToLocalSave();
  if (CoreGameManager* game = _game.get(); game && game->SaveManager) game->SaveManager->ForceSave();
}

std::shared_ptr<eventkit::VykPublishingConfig> CoreData::PublishingConfigObject() const {
  return publishingConfig ? publishingConfig->ConfigObject() : nullptr;
}

}  // namespace tpl
