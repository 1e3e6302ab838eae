// The template's standard enumerations and the small typed references that name their values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tpl {

/// A game statistic; also its index in the statistics table.
enum class EnumGamestatTypeStd {
  None = 0, Score, TimePlayedSecs, Distance, Death, Level, LevelProgress, TimeSinceAppLaunchSecs,
  Obstacle, Bonus, NbGames, SoftCurrency, HardCurrency,
};
inline constexpr int kGamestatTypeCount = 13;

/// A standard text; also its index in the text table.
enum class EnumTextType {
  None = 0, RateUs_Title_DidYouLike, RateUs_WriteMessage, RateUs_Rate, MenuSettings_Volume, MenuSettings_RateMe,
  GameOverPopup_TitleFailed, GameOverPopup_Score, GameOverPopup_Record, ScreenStartGame_Title, Gameplay_Zone,
  GameStatName_Score, GameStatName_GameDurationSecs, GameStatName_ZoneIdx, GameStatName_Distance,
  GameStatName_Perfect, GameStatName_PerfectConsecutive, MenuSettings_HowToPlay, Quest_Score, Quest_ChallengeN,
  MenuStats_Title, MenuStats_Best, MenuStats_AllTimes, MenuSettings_ButShowStats, GameStatName_Death,
  GameStatName_Level, GameOverPopup_TitleSuccess, Gameplay_HitCombo, GameStatName_LevelProgress,
};
inline constexpr int kTextTypeCount = 29;

/// A standard sound; also its index in the sound table.
enum class SoundRef {
  None = 0, Core_Achievement, Core_BigSuccess, Core_Buy, Core_CraftFeedback, Core_CraftSuccess, Core_Death,
  Core_DeathEnemy, Core_Equip, Core_Failure, Core_GatherHealth, Core_GatherRuby1, Core_GatherRuby10,
  Core_HumanHurt, Core_MoonFeedback, Core_MoonFeedbackB, Core_Sell, Core_SoftClick, Core_Spin, Core_SunFeedback,
  Core_WarningLowLife, Core_WindFeedback,
};
inline constexpr int kSoundRefCount = 22;

/// A standard effect kind; also its index in the effect table.
enum class EffectType {
  None = 0, FlyingTextScoreSmall, Blink, DefaultFirework, EnterFever, BlinkYellow, WindUp, TouchAStar,
  ExplosionCartoonSimple, GetSpeedBonus, GetCoin, Death, FlyingTextScoreNormal, FlyingText3D,
};
inline constexpr int kEffectTypeCount = 14;

/// A human animation of the template's puppets; also its index in the animation table.
enum class EnumAnimationHumanType { None = 0, Idle, Walk, Run, Dance1, Dance2, Dance3, Death, Fail };
inline constexpr int kAnimationHumanTypeCount = 9;

/// The enumerator's name ("Level"); "?" plus the number for a value outside the enumeration.
std::string EnumName(EnumGamestatTypeStd v);
std::string EnumName(EnumTextType v);
std::string EnumName(SoundRef v);
std::string EnumName(EffectType v);
std::string EnumName(EnumAnimationHumanType v);

/// The value named `name`, for the data files; nullopt for an unknown name.
template <class E>
std::optional<E> ParseEnum(std::string_view name);

/// Base of the typed references: a text form and whether it names nothing.
class BaseTypeStdOrCustom {
 public:
  virtual ~BaseTypeStdOrCustom() = default;
  virtual std::string ToString() const = 0;
  virtual bool IsNone() const = 0;
};

/// Names a game statistic; its text form is part of the statistics' storage keys.
class TypeOfGamestat final : public BaseTypeStdOrCustom {
 public:
  TypeOfGamestat() = default;
  explicit TypeOfGamestat(EnumGamestatTypeStd v) : valStandard(v) {}
  std::string ToString() const override;
  bool IsNone() const override { return valStandard == EnumGamestatTypeStd::None; }
  /// True when `other` is given and names the same statistic.
  bool CheckEquals(const TypeOfGamestat* other) const { return other && other->valStandard == valStandard; }

  EnumGamestatTypeStd valStandard = EnumGamestatTypeStd::None;
};

/// Names a standard sound.
class TypeOfSound final : public BaseTypeStdOrCustom {
 public:
  TypeOfSound() = default;
  explicit TypeOfSound(SoundRef v) : valStandard(v) {}
  std::string ToString() const override;
  bool IsNone() const override { return valStandard == SoundRef::None; }

  SoundRef valStandard = SoundRef::None;
};

/// Names a standard text.
class TypeOfText final : public BaseTypeStdOrCustom {
 public:
  TypeOfText() = default;
  explicit TypeOfText(EnumTextType v) : valStandard(v) {}
  std::string ToString() const override;
  bool IsNone() const override { return valStandard == EnumTextType::None; }
  /// The text in the player's language; "ERROR" (with an error line) for None.
  std::string TextLocalized() const;

  EnumTextType valStandard = EnumTextType::None;
};

/// Names a standard effect kind.
class TypeOfVFX final : public BaseTypeStdOrCustom {
 public:
  TypeOfVFX() = default;
  explicit TypeOfVFX(EffectType v) : valStandard(v) {}
  std::string ToString() const override;
  bool IsNone() const override { return valStandard == EffectType::None; }

  EffectType valStandard = EffectType::None;
};

}  // namespace tpl
