/*
 * Forwards physics contacts to the game-specific manager, adding this link so the receiver can
 * tell which collider was touched. The manager is looked up again for each contact, and a contact
 * that arrives while there is none is dropped silently.
 */
#include "template/services/collider_link.h"

#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/base_thing.h"

namespace tpl {

namespace {
BaseGameManager* Specific() {
  CoreGameManager* game = CoreGameManager::Instance();
  return game ? game->GameManagerSpecific.get() : nullptr;
}
}  // namespace

void ColliderLink::OnTriggerEnter2D(eng::Collider2D& other) {
  if (BaseGameManager* g = Specific()) g->OnFinalTriggerEnter2D(*this, other);
}
void ColliderLink::OnTriggerEnter(eng::Collider& other) {
  if (BaseGameManager* g = Specific()) g->OnFinalTriggerEnter(*this, other);
}
void ColliderLink::OnTriggerStay(eng::Collider& other) {
  if (BaseGameManager* g = Specific()) g->OnFinalTriggerStay(*this, other);
}
void ColliderLink::OnCollisionEnter(const eng::Collision& collision) {
  if (BaseGameManager* g = Specific()) g->OnFinalCollisionEnter(*this, collision);
}

std::string ColliderLink::ToString() const {
  // Without an owner the text falls back to the link's own hierarchy path, which is enough to find
  // the object in the scene.
  if (!Owner) return "[ColLink] OWNER NOT SET! me: " + HierarchyPath(gameObject());
  return "[ColLink] Owner: " + Owner->name() + " (col: " + HierarchyPath(gameObject()) + ")";
}

}  // namespace tpl
