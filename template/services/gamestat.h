// Game statistics: each keeps the current game's value, an all-time value dragged along with
// it, best and worst values and a running total, stored in the preferences store.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "template/services/type_refs.h"

#include <string>
#include <vector>

namespace tpl {

/// How a statistic's value is written for display.
enum class EnumFloatFormat { None = 0, Int = 1, DurationSecs = 2, Distance = 3, Float_F2 = 4 };
std::string EnumName(EnumFloatFormat f);

/// One statistic of the table.
class InfoGamestat {
 public:
  /// Old value, new value; raised before the value changes.
  using OnInfoGamestatChanged = eng::Event<float, float>;

  TypeOfGamestat Type;
  int Priority = 0;
  EnumFloatFormat FormatValue = EnumFloatFormat::None;
  TypeOfText text;
  float ValueDefault = 0.0f;
  bool isShowStatMenu_BestSection = true;
  bool isShowStatMenu_TotalSection = true;
  int NbTimeShown = 0;
  float _valCurrent = -1.0f;
  OnInfoGamestatChanged OnValueCurrentChanged;
  OnInfoGamestatChanged OnValueCurrentPersistentChanged;
  float _valCurrentPersistent = -1.0f;
  float ValueMax = 0.0f;
  float ValueMin = 0.0f;
  float _valCumulated = 0.0f;

  // [SECTION] values
  float ValueCurrent() const { return _valCurrent; }
  /// Raises the event, stores, and tracks the records while the player is playing.
  void SetValueCurrent(float v);
  float ValueCurrentPersistent() const { return _valCurrentPersistent; }
  void SetValueCurrentPersistent(float v);
  /// The total including the game in progress.
  float ValueCumulated() const { return _valCumulated + _valCurrent; }
  void SetValueCumulated(float v) { _valCumulated = v; }
  bool IsNewMaxRecord() const { return _isNewMaxRecord; }
  bool IsNewMinRecord() const { return _isNewMinRecord; }
  float ValueMaxSinceReset() const { return _valueMaxSinceReset; }
  int PriorityShowStat() const { return (_isNewMaxRecord ? Priority * 2 + 20 : Priority) - NbTimeShown; }

  /// Moves the current value, and the persistent one by the same amount.
  void AddToValueCurrent(float valToAdd_);
  void SetNewValueCurrent(float valCurrentNew_) { AddToValueCurrent(valCurrentNew_ - _valCurrent); }
  void SetValueCurrentForced(float v) { SetValueCurrent(v); }
  void AddToValuePersistent(float valToAdd_) { SetValueCurrentPersistent(_valCurrentPersistent + valToAdd_); }

  // [SECTION] lifecycle
  /// A new game: folds the current value into the total (while playing) and clears the records.
  void Reset();
  void SaveToLocalSaveAndReset();
  /// Writes the stored values without ending the game in progress.
  void SaveToLocalSave();
  void LoadFromSerializedData();
  void OnUIShown() { NbTimeShown += 1; }
  std::string FormatMyValue(float value) const;
  std::string ToString() const;

  // [SECTION] storage keys
  std::string KeySaveValueMax() const { return "iGamestat_" + Type.ToString() + "_ValueMax"; }
  std::string KeySaveValueMin() const { return "iGamestat_" + Type.ToString() + "_ValueMin"; }
  std::string KeySaveValueCumulated() const { return "iGamestat_" + Type.ToString() + "_ValueCumulated"; }
  std::string KeySaveValueCurrentPersistent() const {
    return "iGamestat_" + Type.ToString() + "_ValueCurrentPersistent";
  }

  // [SECTION] access by type, through the running core data
  /// nullptr (with an error line) when no core data is running or the type is outside the table.
  static InfoGamestat* GetGameStat(EnumGamestatTypeStd type);
  static std::vector<InfoGamestat*> GetAllGamestats();
  static void AddToValueCurrent(EnumGamestatTypeStd type, float valToAdd_);
  static void SetNewValueCurrent(EnumGamestatTypeStd type, float valCurrentNew_);
  static void AddToValuePersistent(EnumGamestatTypeStd type, float valToAdd_);
  static void SetNewValuePersistent(EnumGamestatTypeStd type, int valPersistentNew_);
  static float GetValueCurrent(EnumGamestatTypeStd type);
  /// 0 for a None reference.
  static float GetValueCurrent(const TypeOfGamestat& type);
  static float GetValueCurrentPersistent(EnumGamestatTypeStd type);
  static float GetValueMax(EnumGamestatTypeStd type);
  static float GetValueMaxSinceReset(EnumGamestatTypeStd type);
  static float GetValueCumulated(EnumGamestatTypeStd type);
  /// Descending priority.
  static int Comparer_Priority(const InfoGamestat& a, const InfoGamestat& b) { return b.Priority - a.Priority; }
  /// Descending show priority.
  static int Comparer_PriorityShowStat(EnumGamestatTypeStd a, EnumGamestatTypeStd b);

 private:
  friend class SaveManager;
  bool _isNewMaxRecord = false;
  float _valueMaxSinceReset = 0.0f;
  bool _isNewMinRecord = false;
};

/// A play-testing start value for one statistic.
struct OverrideGamestat {
  TypeOfGamestat Type;
  float defaultValue = 0.0f;
  bool isEnabled = false;
};

/// Start values for statistics while play-testing (ignored in release builds).
class ProgressSimulator : public eng::Behaviour {
  ENGINE_COMPONENT(ProgressSimulator)
 public:
  std::string NameSimulator;
  std::vector<OverrideGamestat> allGamestatOverride;

  /// The first override of that statistic, enabled or not; nullptr when none.
  const OverrideGamestat* GetSimulatedGameStatInfo(const TypeOfGamestat& type) const;
  bool HasOverride(const TypeOfGamestat& type) const;
};

}  // namespace tpl
