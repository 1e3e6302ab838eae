// Sits beside a collider whose contacts the game wants and hands them to the game-specific manager.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace eng {
class Collider;
}

namespace tpl {

class BaseThing;

class ColliderLink : public eng::Behaviour {
  ENGINE_COMPONENT(ColliderLink)
 public:
  eng::ObjectRef<BaseThing> Owner;
  eng::ObjectRef<eng::Collider> colliderLinked;

  /// Names the owner and where the link sits (or that the owner is missing).
  std::string ToString() const;

  void OnTriggerEnter2D(eng::Collider2D& other) override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace tpl
