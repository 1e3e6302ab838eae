/*
 * Indexes the back walls by layer when it wakes and turns them off. A racer entering the trigger
 * switches on the wall that shares its blocker's layer. That wall stays on until the after-reset
 * event turns the registered walls off again.
 */
#include "race/actors/one_way_wall.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "race/actors/person_manager.h"
#include "race/flow/game_event_manager.h"

namespace race {

RACE_COMPONENT_DEFINE(OneWayWall)

void OneWayWall::Awake() {
  for (auto& wall : BackWallBlockers) {
    if (!wall) continue;
    const int layer = wall->layer();
    // The first wall keeps the layer; a duplicate is deactivated below but cannot be found by the
    // trigger.
    if (_dict.count(layer))
      eng::Log::Error("Trying to add two walls with the same layer ID {0}", layer);
    else
      _dict[layer] = wall;
    wall->SetActive(false);
  }
  GameEventManager::OnAfterReset.Subscribe(this, [this] { DeactivateAll(); });
}

void OneWayWall::DeactivateAll() {
  for (auto& [layer, wall] : _dict)
    if (wall) wall->SetActive(false);
}

eng::GameObject* OneWayWall::WallForLayer(int layer) const {
  auto it = _dict.find(layer);
  return it == _dict.end() ? nullptr : it->second.get();
}

void OneWayWall::OnTriggerEnter(eng::Collider& other) {
  PersonManager* pm = other.GetComponentInParent<PersonManager>();
  if (!pm || !pm->BlockerCollider) return;
  // The layer is read at entry, since PersonManager::Init may have changed it.
  if (eng::GameObject* wall = WallForLayer(pm->BlockerCollider->layer())) wall->SetActive(true);
}

}  // namespace race
