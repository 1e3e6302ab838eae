// The pickups' distributor and the template every pickup is copied from: a trigger sphere on the
// pickup itself (so its trigger calls reach MoneyPickup), an inert solid sphere on a child, and
// the spinning, bobbing diamond.
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/flow/course_parts.h"
#include "race/money/money_pickup.h"
#include "race/money/money_pickup_distributor.h"
#include "race/physics_layers.h"

namespace race::course {

MoneyPickupDistributor* BuildPickups(const CourseAssets& assets, eng::Transform* parent) {
  const Look& look = Look::Get();
  auto* go = eng::GameObject::Create("MoneyPickupDistributor", parent);
  // Pickups wait out of sight, under the start, until their owner first enters a zone.
  go->transform().SetPosition(eng::Vec3(0, -5, -20));
  auto* distributor = go->AddComponent<MoneyPickupDistributor>();
  distributor->NumberOfPickups = assets.layout.numberOfPickups;

  auto* tmpl = eng::GameObject::CreateInactive("MoneyPickupTemplate", &go->transform());
  tmpl->transform().SetLocalScale(eng::Vec3(0.5f));
  tmpl->SetLayer(Layers::Triggers);
  auto* pickup = tmpl->AddComponent<MoneyPickup>();
  auto* trigger = tmpl->AddComponent<eng::SphereCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetRadius(1.0f);
  trigger->SetCenter(eng::Vec3(0, 0.8f, 0));
  pickup->SphereTrigger = trigger;

  auto* solid = eng::GameObject::Create("Solid", &tmpl->transform());
  solid->SetLayer(Layers::Pickups);
  auto* solidSphere = solid->AddComponent<eng::SphereCollider>();
  solidSphere->SetRadius(0.4f);
  solidSphere->SetCenter(eng::Vec3(0, 0.8f, 0));
  pickup->SolidSphere = solidSphere;

  auto* bob = eng::GameObject::Create("Bobbing", &tmpl->transform());
  auto* diamond = eng::GameObject::Create("Diamond", &bob->transform());
  diamond->transform().SetLocalPosition(eng::Vec3(0, 0.8f, 0));
  pickup->Renderer = diamond->AddComponent<eng::MeshRenderer>(eng::Meshes::Diamond(0.5f, 1.2f), look.neutralDiamond);
  pickup->BobbingTransform = bob;
  pickup->NeutralMaterial = look.neutralDiamond;
  distributor->PickupTemplate = pickup;
  return distributor;
}

}  // namespace race::course
