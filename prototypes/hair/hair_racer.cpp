/*
 * Steers a racer over the ground in two stages. Update turns keys or a held pointer into a unit
 * direction once a frame, and FixedUpdate moves and turns the object along it on physics steps.
 * The stages share _direction and _walking, and the animator is triggered when walking starts or
 * stops, not on each frame.
 */
#include "prototypes/hair/hair_racer.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "prototypes/pointer.h"

namespace proto {

using eng::KeyCode;
using eng::Vec3;
using eng::Input::GetKey;

void HairRacer::Update() {
  Vec3 d(0.0f);
  if (GetKey(KeyCode::LeftArrow) || GetKey(KeyCode::A)) d.x -= 1;
  if (GetKey(KeyCode::RightArrow) || GetKey(KeyCode::D)) d.x += 1;
  if (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::W)) d.z += 1;
  if (GetKey(KeyCode::DownArrow) || GetKey(KeyCode::S)) d.z -= 1;
  if (d == Vec3(0.0f) && eng::Input::GetMouseButton(0)) {
    if (auto p = PointerOnPlane(eng::Plane(Vec3(0, 1, 0), Vec3(0.0f)))) {
      Vec3 to = *p - transform().position();
      to.y = 0;
      // Closer than 0.3 units the direction stays zero, so the racer comes to rest instead of
      // overshooting back and forth.
      if (glm::length(to) > 0.3f) d = to;
    }
  }
  _direction = glm::length(d) > 0.0f ? glm::normalize(d) : Vec3(0.0f);
  const bool walking = _direction != Vec3(0.0f);
  if (walking != _walking) {
    _walking = walking;
    if (auto* anim = GetComponentInChildren<eng::Animator>()) anim->SetTrigger(walking ? "Walking" : "Idle");
  }
}

void HairRacer::FixedUpdate() {
  if (!_walking) return;
  Vec3 next = transform().position() + _direction * Speed * eng::Time::fixedDeltaTime();
  Vec3 flat(next.x, 0, next.z);
  // With a radius of 12, a step to x 9, z 12 (15 units out) is pulled back to x 7.2, z 9.6; height
  // plays no part.
  if (glm::length(flat) > AreaRadius) flat = glm::normalize(flat) * AreaRadius;
  next = Vec3(flat.x, next.y, flat.z);
  const eng::Quat facing = eng::LookRotation(_direction);
  if (auto* rb = GetComponent<eng::Rigidbody>()) {
    rb->MovePosition(next);
    rb->MoveRotation(facing);
  } else {
    transform().SetPositionAndRotation(next, facing);
  }
}

}  // namespace proto
