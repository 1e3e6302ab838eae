/*
 * Moves a statistic's values, keeps its records and hands it to the save manager on request.
 * Additions shift the current and the persistent value by the same amount, while records follow
 * the current value only when the player is playing. Reset closes a game by folding the current
 * value into the total. The static functions find the statistic through the running core data, and
 * do nothing or return 0 when it cannot be found.
 */
#include "template/services/gamestat.h"

#include "engine/core/log.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/save_manager.h"

namespace tpl {

namespace {
// Records and totals only count real play: a game-specific manager can say the player is not
// playing (a menu, a demo); without one the player counts as playing.
bool IsPlayerPlaying() {
  CoreGameManager* game = CoreGameManager::Instance();
  return !game || game->IsPlayerPlaying();
}

SaveManager* Saves() {
  CoreGameManager* game = CoreGameManager::Instance();
  return game ? game->SaveManager.get() : nullptr;
}
}  // namespace

void InfoGamestat::SetValueCurrent(float v) {
  // An unchanged value stops here, with no event and no record check.
  if (v == _valCurrent) return;
  OnValueCurrentChanged.Raise(_valCurrent, v);
  _valCurrent = v;
  if (!IsPlayerPlaying()) return;
  if (v > ValueMax) {
    _isNewMaxRecord = true;
    ValueMax = v;
  }
  if (v > _valueMaxSinceReset) _valueMaxSinceReset = v;
  if (v < ValueMin) {
    _isNewMinRecord = true;
    ValueMin = v;
  }
}

void InfoGamestat::SetValueCurrentPersistent(float v) {
  if (v == _valCurrentPersistent) return;
  OnValueCurrentPersistentChanged.Raise(_valCurrentPersistent, v);
  _valCurrentPersistent = v;
}

void InfoGamestat::AddToValueCurrent(float valToAdd_) {
  // Both setters run, so one call can raise both events. Going from 10 to 4 through
  // SetNewValueCurrent adds -6, which takes a persistent value of 110 to 104.
  SetValueCurrent(_valCurrent + valToAdd_);
  SetValueCurrentPersistent(_valCurrentPersistent + valToAdd_);
}

void InfoGamestat::Reset() {
  if (Type.IsNone()) return;
  // Must come before the current value is replaced. With 100 in the total and 25 current,
  // ValueCumulated gives 125 both before and after the reset when the default is 0.
  if (IsPlayerPlaying()) _valCumulated += _valCurrent;
  SetValueCurrent(ValueDefault);
  // Cleared after the setter above, which can itself mark a record when the default lies beyond
  // ValueMin or ValueMax.
  _isNewMaxRecord = false;
  _isNewMinRecord = false;
  _valueMaxSinceReset = ValueDefault;
}

void InfoGamestat::SaveToLocalSaveAndReset() {
  if (Type.IsNone()) return;
  // Resetting first means the save manager receives a total that already holds the game just
  // played.
  Reset();
  SaveToLocalSave();
}

void InfoGamestat::SaveToLocalSave() {
  if (Type.IsNone()) return;
  if (SaveManager* saves = Saves()) saves->SaveInfoGamestat(*this);
}

void InfoGamestat::LoadFromSerializedData() {
  if (Type.IsNone()) return;
  if (SaveManager* saves = Saves()) {
    saves->LoadInfoGamestat(*this);
  } else {
    eng::Log::Error("[iGameStat] LoadFromSerializedData but no SaveManager: {}", Type.ToString());
  }
}

std::string InfoGamestat::ToString() const {
  return fmt::format("[iGameStat] {} ({}) Current: {} Max: {} MaxSinceReset: {} Cumulated: {} Persistent: {}",
                     Type.ToString(), Priority, _valCurrent, ValueMax, _valueMaxSinceReset, ValueCumulated(),
                     _valCurrentPersistent);
}

// [SECTION] access by type

InfoGamestat* InfoGamestat::GetGameStat(EnumGamestatTypeStd type) {
  CoreData* data = CoreData::Instance();
  if (!data) {
    eng::Log::Error("[iGameStat] GetGameStat({}) but no CoreData is running", EnumName(type));
    return nullptr;
  }
  return data->getInfoGamestat(type);
}

std::vector<InfoGamestat*> InfoGamestat::GetAllGamestats() {
  std::vector<InfoGamestat*> out;
  if (CoreData* data = CoreData::Instance())
    for (auto& g : data->allInfosGamestat) out.push_back(&g);
  return out;
}

void InfoGamestat::AddToValueCurrent(EnumGamestatTypeStd type, float d) {
  if (InfoGamestat* g = GetGameStat(type)) g->AddToValueCurrent(d);
}
void InfoGamestat::SetNewValueCurrent(EnumGamestatTypeStd type, float v) {
  if (InfoGamestat* g = GetGameStat(type)) g->SetNewValueCurrent(v);
}
void InfoGamestat::AddToValuePersistent(EnumGamestatTypeStd type, float d) {
  if (InfoGamestat* g = GetGameStat(type)) g->AddToValuePersistent(d);
}
void InfoGamestat::SetNewValuePersistent(EnumGamestatTypeStd type, int n) {
  // Turned into a difference so that it takes the same path as an addition: going from 12 to 20
  // adds 8.
  if (InfoGamestat* g = GetGameStat(type)) g->AddToValuePersistent(static_cast<float>(n) - g->_valCurrentPersistent);
}
float InfoGamestat::GetValueCurrent(EnumGamestatTypeStd type) {
  InfoGamestat* g = GetGameStat(type);
  return g ? g->_valCurrent : 0.0f;
}
float InfoGamestat::GetValueCurrent(const TypeOfGamestat& type) {
  return type.IsNone() ? 0.0f : GetValueCurrent(type.valStandard);
}
float InfoGamestat::GetValueCurrentPersistent(EnumGamestatTypeStd type) {
  InfoGamestat* g = GetGameStat(type);
  return g ? g->_valCurrentPersistent : 0.0f;
}
float InfoGamestat::GetValueMax(EnumGamestatTypeStd type) {
  InfoGamestat* g = GetGameStat(type);
  return g ? g->ValueMax : 0.0f;
}
float InfoGamestat::GetValueMaxSinceReset(EnumGamestatTypeStd type) {
  InfoGamestat* g = GetGameStat(type);
  return g ? g->_valueMaxSinceReset : 0.0f;
}
float InfoGamestat::GetValueCumulated(EnumGamestatTypeStd type) {
  InfoGamestat* g = GetGameStat(type);
  return g ? g->ValueCumulated() : 0.0f;
}
int InfoGamestat::Comparer_PriorityShowStat(EnumGamestatTypeStd a, EnumGamestatTypeStd b) {
  InfoGamestat* ga = GetGameStat(a);
  InfoGamestat* gb = GetGameStat(b);
  // Positive when b should come first. With Priority 10 and 3 showings, a statistic with a new
  // best scores 10 * 2 + 20 - 3 = 37 and one without scores 7. A statistic that cannot be found
  // counts as 0.
  return (gb ? gb->PriorityShowStat() : 0) - (ga ? ga->PriorityShowStat() : 0);
}

// [SECTION] play-testing overrides

const OverrideGamestat* ProgressSimulator::GetSimulatedGameStatInfo(const TypeOfGamestat& type) const {
  // The first match decides, so a disabled entry hides a later enabled one of the same type. The
  // pointer leads into the vector and is valid only until that list changes.
  for (const auto& o : allGamestatOverride)
    if (o.Type.CheckEquals(&type)) return &o;
  return nullptr;
}

bool ProgressSimulator::HasOverride(const TypeOfGamestat& type) const {
  const OverrideGamestat* o = GetSimulatedGameStatInfo(type);
  return o && o->isEnabled;
}

}  // namespace tpl
