// A racer: the manager and wallet on its root (which stays at the start), the moving body with
// its rigid body, colliders and controller, and the visuals riding on the body.
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "race/actors/ai_controller.h"
#include "race/actors/human_controller.h"
#include "race/actors/person_manager.h"
#include "race/actors/player_arrow.h"
#include "race/actors/player_collision_trigger.h"
#include "race/actors/player_visual.h"
#include "race/flow/course_parts.h"
#include "race/money/player_canvas.h"
#include "race/money/player_wallet.h"
#include "race/physics_layers.h"

namespace race::course {

namespace {

constexpr float kHeight = 1.9f;
constexpr float kRadius = 0.45f;

eng::CapsuleCollider* Capsule(const char* name, eng::Transform* body, float radius, bool trigger) {
  auto* go = eng::GameObject::Create(name, body);
  auto* c = go->AddComponent<eng::CapsuleCollider>();
  c->SetRadius(radius);
  c->SetHeight(kHeight);
  c->SetCenter(eng::Vec3(0, kHeight * 0.5f, 0));
  c->SetMaterial(eng::PhysicMaterial{0.0f, 0.0f});
  c->SetIsTrigger(trigger);
  return c;
}

// Crown and cape of the leader, hidden until the leaderboard names this racer.
void BuildLeaderMarks(PlayerVisual* visual, eng::Transform* parent) {
  const Look& look = Look::Get();
  auto* crown = eng::GameObject::Create("Crown", parent);
  crown->transform().SetLocalPosition(eng::Vec3(0, 2.0f, 0));
  crown->AddComponent<eng::MeshRenderer>(SharedCylinder(0.2f, 0.2f, 8), look.crown);
  auto* cape = eng::GameObject::Create("Cape", parent);
  cape->transform().SetLocalPosition(eng::Vec3(0, 1.2f, -0.18f));
  cape->transform().SetLocalEulerAngles(eng::Vec3(-10, 0, 0));
  cape->AddComponent<eng::MeshRenderer>(SharedBox(eng::Vec3(0.5f, 0.8f, 0.04f)), look.cape);
  visual->Crown = crown;
  visual->Cape = cape;
}

void BuildArrow(PersonManager* pm, eng::Transform* body, const std::shared_ptr<PlayerVisualData>& colour) {
  auto* arrowObj = eng::GameObject::Create("Arrow", body);
  arrowObj->transform().SetLocalPosition(eng::Vec3(0, 0.15f, 0));
  auto* arrow = arrowObj->AddComponent<PlayerArrow>();
  auto* pivot = eng::GameObject::Create("Pivot", &arrowObj->transform());
  // A flat arrow head lying on the ground, pointing along +z, ahead of the racer.
  auto* head = eng::GameObject::Create("Head", &pivot->transform());
  head->transform().SetLocalPosition(eng::Vec3(0, 0, 1.6f));
  head->transform().SetLocalEulerAngles(eng::Vec3(90, 0, 0));
  auto mat = colour && colour->HairColor ? colour->HairColor : Look::Get().white;
  arrow->MeshRenderers.push_back(head->AddComponent<eng::MeshRenderer>(eng::Meshes::Cone(0.45f, 0.9f, 3), mat));
  arrow->Pivot = pivot;
  pm->PlayerArrow = arrow;
}

}  // namespace

PersonManager* BuildRacer(const RacerLayout& racer, int filterId, const std::shared_ptr<PlayerVisualData>& colour,
                          eng::Transform* parent) {
  const Look& look = Look::Get();
  auto* root = eng::GameObject::Create("Racer" + std::to_string(filterId) + " " + racer.name, parent);
  root->transform().SetPosition(racer.start);
  auto* pm = root->AddComponent<PersonManager>();
  pm->Name = racer.name;
  auto* wallet = root->AddComponent<PlayerWallet>();
  pm->PlayerWallet = wallet;
  pm->PlayerCanvas = eng::GameObject::Create("Canvas", &root->transform())->AddComponent<PlayerCanvas>();

  auto* body = eng::GameObject::Create("Body", &root->transform());
  auto* rb = body->AddComponent<eng::Rigidbody>();
  rb->SetConstraints(eng::FreezeRotation);
  rb->SetIsKinematic(true);
  if (racer.human)
    pm->StickmanController = body->AddComponent<HumanController>();
  else
    pm->StickmanController = body->AddComponent<AiController>();
  // One solid collider per racer on its filter layer (triggers see only it), one on its blocker
  // layer for the one-way walls; layers are given by PersonManager::Init.
  pm->FilterCollider = &Capsule("Filter", &body->transform(), kRadius, false)->gameObject();
  pm->BlockerCollider = &Capsule("Blocker", &body->transform(), kRadius * 0.9f, false)->gameObject();
  auto* hit = Capsule("CollisionTrigger", &body->transform(), kRadius + 0.25f, true);
  hit->gameObject().SetLayer(Layers::Triggers);
  hit->gameObject().AddComponent<PlayerCollisionTrigger>()->StickmanController = pm->StickmanController;

  auto* visualObj = eng::GameObject::Create("Visual", &body->transform());
  auto* visual = visualObj->AddComponent<PlayerVisual>();
  const int colours = std::max(filterId + 1, Layers::MaxColours);
  const eng::Color tint = colour ? colour->UiColor : eng::Color(1);
  auto* circleParent = eng::GameObject::Create("Circles", &visualObj->transform());
  circleParent->transform().SetLocalPosition(eng::Vec3(0, 0.03f, 0));
  visual->CircleParent = circleParent;
  for (int i = 0; i < colours; ++i) {
    // Only the racer's own colour gets a model; the other slots stay empty objects.
    auto* mesh = eng::GameObject::Create("Mesh" + std::to_string(i), &visualObj->transform());
    auto* circle = eng::GameObject::Create("Circle" + std::to_string(i), &circleParent->transform());
    if (i == filterId) {
      auto* model = eng::GameObject::Create("Model", &mesh->transform());
      auto* stickman = model->AddComponent<eng::Stickman>();
      stickman->SetColor(tint);
      // The animator exists once the stickman wakes (PersonManager::Init takes it then).
      if (stickman->animator()) pm->Animator = stickman->animator();
      circle->AddComponent<eng::MeshRenderer>(SharedCylinder(0.75f, 0.04f, 20),
                                              eng::Material::Lit(tint, "Circle"));
    }
    visual->PlayerMeshes.push_back(mesh);
    visual->PlayerCircles.push_back(circle);
  }
  BuildLeaderMarks(visual, &visualObj->transform());
  pm->PlayerVisual = visual;

  auto* bag = eng::GameObject::Create("Bag", &body->transform());
  bag->transform().SetLocalPosition(eng::Vec3(0, 1.05f, -0.3f));
  auto* bagMesh = eng::GameObject::Create("BagMesh", &bag->transform());
  bagMesh->AddComponent<eng::MeshRenderer>(eng::Meshes::Sphere(0.16f, 10, 6), look.bag);
  wallet->BagsToScale.push_back(bag);

  BuildArrow(pm, &body->transform(), colour);
  return pm;
}

}  // namespace race::course
