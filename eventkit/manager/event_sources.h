// What the event manager and the currency manager read from the layers above the kit: the
// template's statistics and level counter, and the race's saved level. The kit declares these
// small interfaces; the template's root (and the race through it) hands implementations in.
#pragma once

#include "engine/core/object.h"

#include <memory>
#include <string>

namespace eventkit {

/// The template's standard statistics, numbered as its statistics table is.
enum class EnumGamestatTypeStd {
  None = 0,
  Score = 1,
  TimePlayedSecs = 2,
  Distance = 3,
  Death = 4,
  Level = 5,
  LevelProgress = 6,
  TimeSinceAppLaunchSecs = 7,
  Obstacle = 8,
  Bonus = 9,
  NbGames = 10,
  SoftCurrency = 11,
  HardCurrency = 12,
};
/// The enumerator's name ("SoftCurrency"); the number as text for a value outside the table.
std::string GamestatTypeName(EnumGamestatTypeStd type);

/// The game statistics, read by type.
class GamestatSource {
 public:
  virtual ~GamestatSource() = default;
  /// The value kept across games and launches.
  virtual float GetValuePersistent(EnumGamestatTypeStd type) const = 0;
  /// This game's value.
  virtual float GetValueCurrent(EnumGamestatTypeStd type) const = 0;
};

/// The template root's level counter (its `RealLevel`).
class RealLevelSource {
 public:
  virtual ~RealLevelSource() = default;
  virtual int RealLevel() const = 0;
};

/// The race's saved, 0-based level number.
class SavedLevelSource {
 public:
  virtual ~SavedLevelSource() = default;
  virtual int SavedLevelNumber() const = 0;
};

/// One statistic the currency manager keeps its stock in.
class GamestatEntry {
 public:
  virtual ~GamestatEntry() = default;
  virtual float GetValuePersistent() const = 0;
  /// Adds to this game's value (and so to the persistent one).
  virtual void AddToValueCurrent(float change) = 0;
};

/// Everything the event manager reads upward, handed in at its Init. A missing source fails the
/// first event that needs it with "Object is null".
struct EventManagerSources {
  GamestatSource* statistics = nullptr;
  RealLevelSource* realLevel = nullptr;
  SavedLevelSource* savedLevel = nullptr;
};

/// A pointer to something the kit does not own. When the target is a scene object it reads as
/// null once that object is destroyed, so the kit never calls into a dead component.
template <class T>
class SourceRef {
 public:
  SourceRef() = default;
  SourceRef(T* p) : ptr_(p) {
    if (auto* o = dynamic_cast<const eng::Object*>(p)) {
      isObject_ = true;
      life_ = o->lifetime();
    }
  }
  T* get() const {
    if (!isObject_) return ptr_;
    auto life = life_.lock();
    return life && life->target ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  bool isObject_ = false;
  std::weak_ptr<eng::detail::Lifetime> life_;
};

}  // namespace eventkit
