// The bobbing arrow that guides the human to its gate.
#pragma once

#include "race/flow/race_component.h"
#include "engine/core/gameobject.h"

#include <memory>
#include <vector>

namespace eng {
class MeshRenderer;
}

namespace race {

class PersonManager;
class Toll;
class Zone;
struct PlayerVisualData;

/// Arrow of the human (inactive for opponents).
class PlayerArrow : public eng::Behaviour {
  RACE_COMPONENT(PlayerArrow)
 public:
  std::vector<eng::ObjectRef<eng::MeshRenderer>> MeshRenderers;
  eng::ObjectRef<eng::GameObject> Pivot;

  void Init(bool isHuman, const std::shared_ptr<PlayerVisualData>& data);
  void Show();
  void Hide();
  bool showing() const { return _showing; }
  Toll* toll() const { return _toll.get(); }

  void Update() override;
  void LateUpdate() override;

 private:
  eng::ObjectRef<Toll> _toll;
  bool _showing = false;
  bool _isHuman = false;
};

}  // namespace race
