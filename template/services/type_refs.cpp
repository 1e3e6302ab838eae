/*
 * Translates the standard enumerations to names and back, and gives the typed references their
 * text forms. Each enumeration has one table in which a value's number is its index, so NameIn
 * reads by position and FindIn searches for the position. The tables must therefore follow the
 * order of the enumerators in the header. Text references also resolve to the player's language by
 * handing their value to InfoText.
 */
#include "template/services/type_refs.h"

#include "engine/core/log.h"
#include "template/services/table_records.h"

#include <array>

namespace tpl {

namespace {
// The length comes from the header's count. Too many names fail to compile, but too few leave null
// pointers at the end, so a new enumerator needs its name at the same position and a higher count.
constexpr std::array<const char*, kGamestatTypeCount> kGamestatNames = {
    "None", "Score", "TimePlayedSecs", "Distance", "Death", "Level", "LevelProgress", "TimeSinceAppLaunchSecs",
    "Obstacle", "Bonus", "NbGames", "SoftCurrency", "HardCurrency"};
constexpr std::array<const char*, kTextTypeCount> kTextNames = {
    "None", "RateUs_Title_DidYouLike", "RateUs_WriteMessage", "RateUs_Rate", "MenuSettings_Volume",
    "MenuSettings_RateMe", "GameOverPopup_TitleFailed", "GameOverPopup_Score", "GameOverPopup_Record",
    "ScreenStartGame_Title", "Gameplay_Zone", "GameStatName_Score", "GameStatName_GameDurationSecs",
    "GameStatName_ZoneIdx", "GameStatName_Distance", "GameStatName_Perfect", "GameStatName_PerfectConsecutive",
    "MenuSettings_HowToPlay", "Quest_Score", "Quest_ChallengeN", "MenuStats_Title", "MenuStats_Best",
    "MenuStats_AllTimes", "MenuSettings_ButShowStats", "GameStatName_Death", "GameStatName_Level",
    "GameOverPopup_TitleSuccess", "Gameplay_HitCombo", "GameStatName_LevelProgress"};
constexpr std::array<const char*, kSoundRefCount> kSoundNames = {
    "None", "Core_Achievement", "Core_BigSuccess", "Core_Buy", "Core_CraftFeedback", "Core_CraftSuccess",
    "Core_Death", "Core_DeathEnemy", "Core_Equip", "Core_Failure", "Core_GatherHealth", "Core_GatherRuby1",
    "Core_GatherRuby10", "Core_HumanHurt", "Core_MoonFeedback", "Core_MoonFeedbackB", "Core_Sell",
    "Core_SoftClick", "Core_Spin", "Core_SunFeedback", "Core_WarningLowLife", "Core_WindFeedback"};
constexpr std::array<const char*, kEffectTypeCount> kEffectNames = {
    "None", "FlyingTextScoreSmall", "Blink", "DefaultFirework", "EnterFever", "BlinkYellow", "WindUp",
    "TouchAStar", "ExplosionCartoonSimple", "GetSpeedBonus", "GetCoin", "Death", "FlyingTextScoreNormal",
    "FlyingText3D"};
constexpr std::array<const char*, kAnimationHumanTypeCount> kAnimationNames = {
    "None", "Idle", "Walk", "Run", "Dance1", "Dance2", "Dance3", "Death", "Fail"};

template <size_t N>
std::string NameIn(const std::array<const char*, N>& names, int v) {
  // The range check keeps a stray number from reading past the table: with 13 statistics, 12 gives
  // "HardCurrency", 13 gives "?13" and -1 gives "?-1".
  if (v >= 0 && v < static_cast<int>(N)) return names[static_cast<size_t>(v)];
  std::string unknown = "?";
  unknown += std::to_string(v);
  return unknown;
}
template <class E, size_t N>
std::optional<E> FindIn(const std::array<const char*, N>& names, std::string_view name) {
  // Matches the whole name with its case, so "Level" gives 5 in kGamestatNames and "level" gives
  // nullopt. "None" is a known name and yields the None value, not nullopt.
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}
}  // namespace

std::string EnumName(EnumGamestatTypeStd v) { return NameIn(kGamestatNames, static_cast<int>(v)); }
std::string EnumName(EnumTextType v) { return NameIn(kTextNames, static_cast<int>(v)); }
std::string EnumName(SoundRef v) { return NameIn(kSoundNames, static_cast<int>(v)); }
std::string EnumName(EffectType v) { return NameIn(kEffectNames, static_cast<int>(v)); }
std::string EnumName(EnumAnimationHumanType v) { return NameIn(kAnimationNames, static_cast<int>(v)); }

// The table must belong to the type, since names repeat: "Death" is 4 among statistics, 11 among
// effects and 7 among animations.
template <>
std::optional<EnumGamestatTypeStd> ParseEnum(std::string_view n) { return FindIn<EnumGamestatTypeStd>(kGamestatNames, n); }
template <>
std::optional<EnumTextType> ParseEnum(std::string_view n) { return FindIn<EnumTextType>(kTextNames, n); }
template <>
std::optional<SoundRef> ParseEnum(std::string_view n) { return FindIn<SoundRef>(kSoundNames, n); }
template <>
std::optional<EffectType> ParseEnum(std::string_view n) { return FindIn<EffectType>(kEffectNames, n); }
template <>
std::optional<EnumAnimationHumanType> ParseEnum(std::string_view n) {
  return FindIn<EnumAnimationHumanType>(kAnimationNames, n);
}

// This text goes into storage keys, as in "[Gamestat-Std] Score"; changing the prefix or a name in
// kGamestatNames would leave saved values under their old keys.
std::string TypeOfGamestat::ToString() const {
  return IsNone() ? "[TypeOfGamestat] IsNone" : "[Gamestat-Std] " + EnumName(valStandard);
}
std::string TypeOfSound::ToString() const { return "[TypeOfSound-Standard] " + EnumName(valStandard); }
std::string TypeOfText::ToString() const {
  return IsNone() ? "[TypeOfText] IsNone" : "[TypeOfText-Standard] " + EnumName(valStandard);
}
std::string TypeOfVFX::ToString() const {
  return IsNone() ? "[TypeOfVFX] IsNone" : "[TypeOfVFX-Standard] " + EnumName(valStandard);
}

std::string TypeOfText::TextLocalized() const {
  if (IsNone()) {
    eng::Log::Error("[SettingsText] TextLocalized but both enum are None!");
    return "ERROR";
  }
  // A failed lookup returns the ToString form, so "ERROR" comes only from a None reference.
  return InfoText::GetTextLocalizedFrom(valStandard);
}

}  // namespace tpl
