// Base of the race's scene-wide managers: a static Instance that finds and caches the first
// active scene object of the type.
#pragma once

#include "engine/core/gameobject.h"
#include "race/flow/race_component.h"
#include "engine/core/object.h"

namespace race {

/// Scene component base whose Instance() is the first active T in the loaded scenes.
template <class T>
class SceneSingleton : public eng::Behaviour {
 public:
  /// The cached instance; looked up again when none is cached or the cached one was destroyed.
  static T* Instance() {
    if (!cached_) cached_ = eng::FindObjectOfType<T>();
    return cached_.get();
  }

 private:
  static inline eng::ObjectRef<T> cached_;
};

}  // namespace race
