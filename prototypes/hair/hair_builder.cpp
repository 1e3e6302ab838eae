/*
 * Assembles the whole scene in code, with small helpers for the parts and one function that wires
 * them together. The segment, breadcrumb and pickup templates stay inactive and are copied at run
 * time by the hair, the trail and the distributor. The racer's Body ties things together: the
 * trail tracks it and the skull clasp follows it. The trail and hair objects are created inactive,
 * filled in and initialised, and switched on near the end, so that their Start finds everything
 * set.
 */
#include "prototypes/hair/hair_builder.h"

#include "engine/core/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/stickman.h"
#include "prototypes/hair/breadcrumb_trail.h"
#include "prototypes/hair/hair.h"
#include "prototypes/hair/hair_pickup.h"
#include "prototypes/hair/hair_racer.h"
#include "prototypes/hair/hair_segment.h"
#include "prototypes/kinematic_follower.h"
#include "prototypes/necklace/string_piece.h"
#include "prototypes/prototype_layers.h"
#include "prototypes/round_keys.h"
#include "race/actors/person_manager.h"

namespace proto {

using eng::Vec3;

namespace {

// Adds a child that is only drawn. It gets no collider or rigidbody, so resizing or turning it
// leaves the physics shape alone.
eng::Transform* Part(const char* name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                     std::shared_ptr<eng::Material> mat) {
  auto* go = eng::GameObject::Create(name, parent);
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(mat));
  return &go->transform();
}

// Holds the linked ends together by locking the three linear axes; the angular settings keep their
// defaults. The joint starts disabled because it has nothing to connect to yet.
void BallJoint(eng::GameObject* go) {
  auto* joint = go->AddComponent<eng::ConfigurableJoint>();
  eng::JointSettings s;
  s.xMotion = s.yMotion = s.zMotion = eng::JointMotion::Locked;
  // A long chain of joints stretches when the solver runs too few passes.
  s.solverIterations = 100;
  joint->SetSettings(s);
  joint->SetEnabled(false);
}

Clasp* MakeClasp(const char* name, eng::Transform* parent, bool kinematic, const std::shared_ptr<eng::Material>& mat) {
  auto* go = eng::GameObject::Create(name, parent);
  go->SetLayer(Layers::String());
  auto* rb = go->AddComponent<eng::Rigidbody>();
  rb->SetIsKinematic(kinematic);
  rb->SetMass(1.0f);
  rb->SetDrag(1.0f);
  // Only the free clasp gets a collider, to rest on the ground. The kinematic one is carried by
  // its follower, not by contacts.
  if (!kinematic) {
    auto* sphere = go->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetMaterial(eng::PhysicMaterial{0.1f, 0.0f});
  }
  BallJoint(go);
  auto* clasp = go->AddComponent<Clasp>();
  // Clasps add nothing to Hair::GetLength, so the hair's limit counts segments alone.
  clasp->Length = 0.0f;
  Part("Knot", &go->transform(), eng::Meshes::Sphere(0.1f, 10, 6), mat);
  return clasp;
}

HairSegment* SegmentTemplate(eng::Transform* parent) {
  auto* go = eng::GameObject::CreateInactive("HairSegmentTemplate", parent);
  go->SetLayer(Layers::String());
  auto* rb = go->AddComponent<eng::Rigidbody>();
  rb->SetMass(0.3f);
  rb->SetDrag(0.2f);
  rb->SetAngularDrag(0.2f);
  auto* sphere = go->AddComponent<eng::SphereCollider>();
  // The same radius as the drawn sphere and cylinder below, so the hair touches the ground where
  // it appears to.
  sphere->SetRadius(0.07f);
  // Hair slides over the ground behind the racer rather than holding on to it.
  sphere->SetMaterial(eng::PhysicMaterial{0.1f, 0.0f});
  BallJoint(go);
  auto* segment = go->AddComponent<HairSegment>();
  // New segments grow from this length to their own.
  segment->Length = 0.05f;
  // Stands in on the template; Hair replaces it through SetMaterial on each segment it creates.
  auto mat = eng::Material::Lit(eng::Color(0.4f, 0.25f, 0.15f, 1), "Hair");
  segment->EndSphere = Part("EndSphere", &go->transform(), eng::Meshes::Sphere(0.07f, 8, 5), mat);
  segment->Cylinder = Part("Cylinder", &go->transform(), eng::Meshes::Cylinder(0.07f, 2.0f, 8), mat);
  // Lays the cylinder, which is built along y, along the segment's local x axis.
  segment->Cylinder->SetLocalEulerAngles(Vec3(0, 0, 90));
  segment->SetLength(segment->Length, 0.0f);
  return segment;
}

Breadcrumb* BreadcrumbTemplate(eng::Transform* parent, float length) {
  auto* go = eng::GameObject::CreateInactive("BreadcrumbTemplate", parent);
  auto* crumb = go->AddComponent<Breadcrumb>();
  // Lies on the ground, reaching forward a little past the next breadcrumb (no gaps between).
  auto* strand = Part("Strand", &go->transform(), eng::Meshes::Cylinder(0.07f, length * 1.3f, 8),
                      eng::Material::Lit(eng::Color(0.4f, 0.25f, 0.15f, 1), "Hair"));
  // Centred half a step ahead because LookAt turns z towards the next breadcrumb. For length 0.5
  // the strand is 0.65 long and spans z from -0.075 to 0.575, past the next breadcrumb at 0.5. The
  // height equals the strand's radius, so it rests on the ground.
  strand->SetLocalPosition(Vec3(0, 0.07f, 0.5f * length));
  strand->SetLocalEulerAngles(Vec3(90, 0, 0));
  // Without this entry AssignMaterial would not reach the strand.
  crumb->Renderers.push_back(strand->gameObject().GetComponent<eng::MeshRenderer>());
  return crumb;
}

HairPickup* PickupTemplate(eng::Transform* parent, const std::shared_ptr<eng::Material>& mat) {
  auto* go = eng::GameObject::CreateInactive("HairPickupTemplate", parent);
  auto* volume = go->AddComponent<eng::SphereCollider>();
  volume->SetRadius(1.2f);
  volume->SetIsTrigger(true);
  auto* pickup = go->AddComponent<HairPickup>();
  // A tuft of three strands.
  for (int i = 0; i < 3; ++i) {
    auto* strand = Part("Strand", &go->transform(), eng::Meshes::Capsule(0.12f, 1.2f, 8), mat);
    strand->SetLocalPosition(Vec3(0, 0.5f, 0));
    // Yaws of 0, 120 and 240 degrees spread the tilted strands evenly.
    strand->SetLocalEulerAngles(Vec3(25, i * 120.0f, 0));
  }
  return pickup;
}

// The person component sits on the root and the collider on the Body child, so a pickup finds the
// person by searching up from the collider it touched.
race::PersonManager* BuildRacer(eng::Transform* parent, const eng::Color& colour) {
  auto* root = eng::GameObject::Create("HairRacer", parent);
  auto* pm = root->AddComponent<race::PersonManager>();
  pm->Name = "You";
  // Looked up by this name in BuildHairPrototype and in the hair demo bot; renaming it breaks
  // both.
  auto* body = eng::GameObject::Create("Body", &root->transform());
  body->SetLayer(Layers::Racer());
  body->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  auto* capsule = body->AddComponent<eng::CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(1.8f);
  // Half of the 1.8 height, which puts the capsule's bottom at the racer's feet.
  capsule->SetCenter(Vec3(0, 0.9f, 0));
  body->AddComponent<HairRacer>();
  auto* model = eng::GameObject::Create("Model", &body->transform());
  model->AddComponent<eng::Stickman>()->color = colour;
  return pm;
}

}  // namespace

Hair* BuildHairPrototype() {
  Layers::Load();
  auto* root = eng::GameObject::Create("HairPrototype");
  auto* templates = eng::GameObject::Create("Templates", &root->transform());

  auto* ground = eng::GameObject::Create("Ground", &root->transform());
  ground->AddComponent<eng::MeshRenderer>(eng::Meshes::Plane(40, 40), eng::Material::Lit({0.55f, 0.8f, 0.5f, 1}, "Grass"));
  auto* floor = eng::GameObject::Create("Floor", &ground->transform());
  // The box is 1 thick, so lowering its centre by 0.5 puts its top level with the drawn plane at y
  // = 0.
  floor->transform().SetLocalPosition(Vec3(0, -0.5f, 0));
  floor->AddComponent<eng::BoxCollider>()->SetSize(Vec3(40, 1, 40));

  auto hairMaterial = eng::Material::Lit(eng::Color(0.98f, 0.78f, 0.2f, 1), "HairGold");
  race::PersonManager* racer = BuildRacer(&root->transform(), eng::Color(0.2f, 0.5f, 0.95f, 1));
  eng::Transform* body = racer->transform().Find("Body");

  auto* trailObj = eng::GameObject::CreateInactive("BreadcrumbTrail", &root->transform());
  auto* trail = trailObj->AddComponent<BreadcrumbTrail>();
  // The strand is sized from the spacing at this moment. Raising TrackDistance later would open
  // gaps between breadcrumbs.
  trail->BreadcrumbTemplate = BreadcrumbTemplate(&templates->transform(), trail->TrackDistance);
  trail->TransformToTrack = body;
  trail->Init(hairMaterial);

  auto* hairObj = eng::GameObject::CreateInactive("Hair", &root->transform());
  auto* hair = hairObj->AddComponent<Hair>();
  hair->HairSegmentTemplate = SegmentTemplate(&templates->transform());
  // The skull clasp rides on the back of the racer's head; the hair hangs down from it.
  hair->SkullClasp = MakeClasp("SkullClasp", &hairObj->transform(), true, hairMaterial);
  auto* follower = hair->SkullClasp->gameObject().AddComponent<KinematicFollower>();
  follower->Target = body;
  follower->LocalOffset = Vec3(0, 1.7f, -0.22f);
  // Turns local x to point straight down, the axis segments lie along, so the hair leaves the head
  // downwards.
  follower->LocalRotation = eng::Euler(0, 0, -90);
  follower->Snap();
  hair->FloorClasp = MakeClasp("FloorClasp", &hairObj->transform(), false, hairMaterial);
  // 0.9 below the skull clasp's height of 1.7, close to the length of 1 that CreateHair starts
  // with, so the new chain is neither stretched nor bunched up much.
  hair->FloorClasp->transform().SetPosition(Vec3(0, 0.8f, -0.3f));
  hair->BreadcrumbTrail = trail;
  hair->IsHumanHair = true;
  hair->Owner = racer;
  hair->Init(hairMaterial);

  auto* pickups = eng::GameObject::Create("HairPickups", &root->transform());
  auto* distributor = pickups->AddComponent<HairPickupDistributor>();
  distributor->PickupTemplate = PickupTemplate(&templates->transform(), hairMaterial);
  hair->ListenToPickups(*distributor);

  // Start on the trail drops a breadcrumb and Start on the hair builds the chain, so both wait
  // until the templates, clasps and material are in place.
  trailObj->SetActive(true);
  hairObj->SetActive(true);
  eng::GameObject::Create("Controls", &root->transform())->AddComponent<RoundKeys>();
  return hair;
}

}  // namespace proto
