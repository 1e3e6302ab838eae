// The racer's floating board (name and money counter). Its money display and gain effects are
// built with the money feedback; here it shows, hides and resets with the racer.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <memory>

namespace race {

class PersonManager;
struct PlayerVisualData;

/// Board above a racer.
class PlayerCanvas : public eng::Behaviour {
  RACE_COMPONENT(PlayerCanvas)
 public:
  void Init(const std::shared_ptr<PlayerVisualData>& data, PersonManager* owner);
  void Reset();
  void Show();
  void Hide();
  bool shown() const { return _shown; }

 private:
  eng::ObjectRef<PersonManager> _owner;
  bool _shown = true;
};

}  // namespace race
