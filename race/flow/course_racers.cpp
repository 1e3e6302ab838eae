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
/// The stickman is drawn larger than its capsule: on a phone the racers must read at a glance,
/// while the course keeps its physical sizes.
constexpr float kLookScale = 1.4f;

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
  arrowObj->transform().SetLocalPosition(eng::Vec3(0, 0.05f, 0));
  auto* arrow = arrowObj->AddComponent<PlayerArrow>();
  auto* pivot = eng::GameObject::Create("Pivot", &arrowObj->transform());
  // A flat arrow lying just above the ground, pointing along +z, clear of the racer's circle:
  // a head and a shaft in the racer's colour on a white rim that reads on any ground.
  auto mat = colour && colour->HairColor ? colour->HairColor : Look::Get().white;
  auto part = [&](const char* name, std::shared_ptr<eng::Mesh> mesh, eng::Vec3 at, eng::Vec3 euler, bool coloured) {
    auto* go = eng::GameObject::Create(name, &pivot->transform());
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalEulerAngles(euler);
    // The heads are pyramids on their side: flattened, they lie on the ground like a sign.
    if (euler.x != 0.0f) go->transform().SetLocalScale(eng::Vec3(1, 1, 0.3f));
    auto* r = go->AddComponent<eng::MeshRenderer>(std::move(mesh), coloured ? mat : Look::Get().white);
    if (coloured) arrow->MeshRenderers.push_back(r);
  };
  static const auto head = eng::Meshes::Cone(0.8f, 1.1f, 3), rimHead = eng::Meshes::Cone(1.05f, 1.45f, 3);
  static const auto shaft = SharedBox(eng::Vec3(0.5f, 0.08f, 1.0f)), rimShaft = SharedBox(eng::Vec3(0.8f, 0.06f, 1.2f));
  part("Head", head, eng::Vec3(0, 0.12f, 2.9f), eng::Vec3(90, 0, 0), true);
  part("Shaft", shaft, eng::Vec3(0, 0.1f, 2.1f), eng::Vec3(0), true);
  part("HeadRim", rimHead, eng::Vec3(0, 0.06f, 2.85f), eng::Vec3(90, 0, 0), false);
  part("ShaftRim", rimShaft, eng::Vec3(0, 0.05f, 2.1f), eng::Vec3(0), false);
  arrow->Pivot = pivot;
  pm->PlayerArrow = arrow;
}

/// What only the human carries: a "YOU" tag with a pointer over its board, and a white ring
/// around its circle on the ground.
void BuildHumanMarks(PersonManager* pm, eng::Transform* circleParent) {
  auto* tag = eng::GameObject::Create("YouMarker", &pm->PlayerCanvas->transform());
  tag->transform().SetLocalPosition(eng::Vec3(0, 1.15f, -0.04f));
  auto* text = eng::GameObject::Create("Text", &tag->transform())->AddComponent<eng::WorldText>();
  text->text = "YOU";
  text->characterSize = 0.75f;
  text->font = eng::Font::DefaultBold();
  text->color = eng::Color(1, 1, 1, 1);
  text->outlineColor = eng::Color(0.1f, 0.1f, 0.16f, 1);
  text->outlineWidth = 0.07f;
  // A pointer under the tag, down at the board and the racer.
  auto* pointer = eng::GameObject::Create("Pointer", &tag->transform());
  pointer->transform().SetLocalPosition(eng::Vec3(0, -0.5f, 0));
  pointer->transform().SetLocalEulerAngles(eng::Vec3(0, 0, 180));
  static const auto tri = eng::Meshes::Cone(0.26f, 0.3f, 3);
  static const auto white = eng::Material::Unlit(eng::Color(1), "YouPointer");
  pointer->AddComponent<eng::MeshRenderer>(tri, white);
  auto* ring = eng::GameObject::Create("YouRing", circleParent);
  ring->transform().SetLocalPosition(eng::Vec3(0, -0.01f, 0));
  ring->AddComponent<eng::MeshRenderer>(SharedCylinder(0.95f, 0.03f, 24), Look::Get().white);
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
  visualObj->transform().SetLocalScale(eng::Vec3(kLookScale));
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
  bag->transform().SetLocalPosition(eng::Vec3(0, 1.05f, -0.3f) * kLookScale);
  auto* bagMesh = eng::GameObject::Create("BagMesh", &bag->transform());
  bagMesh->transform().SetLocalScale(eng::Vec3(kLookScale));
  bagMesh->AddComponent<eng::MeshRenderer>(eng::Meshes::Sphere(0.16f, 10, 6), look.bag);
  wallet->BagsToScale.push_back(bag);

  BuildArrow(pm, &body->transform(), colour);
  pm->PlayerCanvas->Height = 3.1f * kLookScale;
  if (racer.human) BuildHumanMarks(pm, &circleParent->transform());
  return pm;
}

}  // namespace race::course
