/*
 * Drives the prototypes by projecting world positions through the main camera and queueing mouse
 * moves there. The necklace bot runs one timed coroutine, started once, that hovers, presses,
 * drags and releases for each bead. The hair bot keeps no state: it picks its target afresh on
 * each Update and leaves the button held.
 */
#include "prototypes/demo_bots.h"

#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "prototypes/hair/hair.h"
#include "prototypes/hair/hair_pickup.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/bead_bowl.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/string_piece.h"
#include "race/actors/person_manager.h"

namespace proto {

using eng::Vec3;

namespace {
bool PointAt(const Vec3& world) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  Vec3 s = cam->WorldToScreenPoint(world);
  eng::Input::QueueMouseMove(eng::Vec2(s.x, s.y));
  return true;
}
}  // namespace

void NecklaceDemoBot::Start() { StartRoutine(Play()); }

eng::Routine NecklaceDemoBot::Play() {
  co_await eng::WaitForSeconds{2.0f};
  auto* bowl = eng::FindObjectOfType<BeadBowl>();
  for (int i = 0; i < Beads && bowl && Necklace; ++i) {
    Bead* bead = bowl->BeadIn(static_cast<size_t>(i));
    auto chain = Necklace->LeftClasp ? Necklace->LeftClasp->GetFullList() : std::nullopt;
    if (!bead || !chain || chain->size() < 4) break;
    // Held as references because the waits below span frames in which either object may be
    // destroyed; the drag loop tests both.
    eng::ObjectRef<Bead> held = bead;
    eng::ObjectRef<LinkablePiece> target = (*chain)[chain->size() / 2 + (i % 2 ? 2 : -2)];
    PointAt(bead->transform().position());
    co_await eng::NextFrame{};
    eng::Input::QueueMouseButton(0, true);
    co_await eng::NextFrame{};
    const Vec3 from = bead->transform().position();
    // Drags for at most 40 frames, reading the target's position afresh each time; f = 10 puts the
    // pointer a quarter of the way. Attaching ends the drag early.
    for (int f = 1; f <= 40 && held && target && !held->Attached(); ++f) {
      PointAt(eng::Lerp(from, target->transform().position(), f / 40.0f));
      co_await eng::NextFrame{};
    }
    co_await eng::WaitForSeconds{0.3f};
    eng::Input::QueueMouseButton(0, false);
    co_await eng::WaitForSeconds{1.2f};
  }
}

void HairDemoBot::Update() {
  proto::Hair* hair = Hair.get();
  auto* distributor = eng::FindObjectOfType<HairPickupDistributor>();
  if (!hair || !hair->Owner || !distributor) return;
  eng::Transform* body = hair->Owner->transform().Find("Body");
  if (!body) return;
  HairPickup* nearest = nullptr;
  float best = 1e9f;
  for (auto& p : distributor->pickups()) {
    if (!p || !p->collectable()) continue;
    float d = eng::Distance(p->transform().position(), body->position());
    if (d < best) {
      best = d;
      nearest = p.get();
    }
  }
  if (!nearest) return;
  PointAt(nearest->transform().position());
  // Queued only while the button reads as up, so one press lasts across targets.
  if (!eng::Input::GetMouseButton(0)) eng::Input::QueueMouseButton(0, true);
}

}  // namespace proto
