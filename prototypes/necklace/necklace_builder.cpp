/*
 * Assembles the necklace scene in code, from inactive templates and clasps to the neck, the bowl
 * and the controls. The layers are loaded first because the helpers ask for them while making
 * objects. The necklace object stays inactive until its references are filled in, so its Awake and
 * Start do not run on a half-built object. No string is made here: NecklaceKeys asks for one when
 * it starts.
 */
#include "prototypes/necklace/necklace_builder.h"

#include "engine/core/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "prototypes/necklace/bead.h"
#include "prototypes/necklace/bead_bowl.h"
#include "prototypes/necklace/bead_dragger.h"
#include "prototypes/necklace/necklace.h"
#include "prototypes/necklace/necklace_keys.h"
#include "prototypes/necklace/string_piece.h"
#include "prototypes/prototype_layers.h"
#include "prototypes/round_keys.h"

namespace proto {

using eng::Vec3;

namespace {

// One colour for each of the six bead templates; the loop that makes them indexes this array, so
// the two counts have to agree.
const eng::Color kBeadColours[] = {{0.92f, 0.22f, 0.3f, 1}, {0.98f, 0.6f, 0.15f, 1}, {0.98f, 0.85f, 0.2f, 1},
                                   {0.3f, 0.8f, 0.4f, 1},   {0.25f, 0.55f, 0.95f, 1}, {0.65f, 0.35f, 0.9f, 1}};

eng::Transform* Part(const char* name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                     std::shared_ptr<eng::Material> mat) {
  auto* go = eng::GameObject::Create(name, parent);
  // A part is only a look and gets no collider; callers that need one add it themselves.
  go->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(mat));
  return &go->transform();
}

// A ball joint: the linked pieces keep their ends together and turn freely.
eng::ConfigurableJoint* BallJoint(eng::GameObject* go) {
  auto* joint = go->AddComponent<eng::ConfigurableJoint>();
  eng::JointSettings s;
  s.xMotion = s.yMotion = s.zMotion = eng::JointMotion::Locked;
  s.solverIterations = 100;
  joint->SetSettings(s);
  // Off at first, because a new piece has no neighbour to be joined to yet.
  joint->SetEnabled(false);
  return joint;
}

StringPiece* StringPieceTemplate(eng::Transform* parent, float length) {
  // The template itself stays inactive; the necklace switches on each copy it makes.
  auto* go = eng::GameObject::CreateInactive("StringPieceTemplate", parent);
  go->SetLayer(Layers::String());
  auto* rb = go->AddComponent<eng::Rigidbody>();
  // Heavy enough that a threaded bead (10) does not pull the joints apart.
  rb->SetMass(3.0f);
  rb->SetDrag(0.5f);
  rb->SetAngularDrag(0.5f);
  go->AddComponent<eng::SphereCollider>()->SetRadius(0.05f);
  BallJoint(go);
  auto* piece = go->AddComponent<StringPiece>();
  auto mat = eng::Material::Lit({0.95f, 0.92f, 0.85f, 1}, "String");
  piece->StartSphere = Part("StartSphere", &go->transform(), eng::Meshes::Sphere(0.045f, 8, 5), mat);
  piece->EndSphere = Part("EndSphere", &go->transform(), eng::Meshes::Sphere(0.045f, 8, 5), mat);
  piece->Cylinder = Part("Cylinder", &go->transform(), eng::Meshes::Cylinder(0.035f, 2.0f, 8), mat);
  // The cylinder mesh stands along y, while the piece runs along x between its end spheres, so it
  // is laid on its side. Its height of 2 suits the scale of half the length set by
  // StringLook::Show: 0.25 * 2 = 0.5.
  piece->Cylinder->SetLocalEulerAngles(Vec3(0, 0, 90));
  // The volume a dropped bead snaps onto.
  auto* connection = eng::GameObject::Create("Connection", &go->transform());
  // The volume needs an object of its own, since a layer applies to a whole object and the piece
  // is already on the string layer.
  connection->SetLayer(Layers::ConnectionTrigger());
  auto* volume = connection->AddComponent<eng::SphereCollider>();
  volume->SetRadius(0.22f);
  volume->SetIsTrigger(true);
  // Has to follow the assignment of the three parts, because parts that are not set are skipped.
  piece->SetLength(length);
  return piece;
}

Bead* BeadTemplate(eng::Transform* parent, const eng::Color& colour, int index) {
  auto* go = eng::GameObject::CreateInactive("BeadTemplate" + std::to_string(index), parent);
  go->SetLayer(Layers::Bead());
  auto* rb = go->AddComponent<eng::Rigidbody>();
  rb->SetAngularDrag(0.05f);
  auto* sphere = go->AddComponent<eng::SphereCollider>();
  sphere->SetRadius(0.3f);
  // The bead has two volumes: this wider trigger of 0.3 and, on the mesh child, a solid sphere of
  // 0.25 that matches the visible ball.
  sphere->SetIsTrigger(true);
  BallJoint(go);
  auto* bead = go->AddComponent<Bead>();
  // As long as one string piece, so threading a bead onto a string of the right length costs
  // exactly one piece.
  bead->Length = 0.5f;
  bead->SphereVolume = sphere;
  // The first child is the bead's shape (it pops in when a bead is added to the string).
  auto* mesh = eng::GameObject::Create("Mesh", &go->transform());
  mesh->SetLayer(Layers::Bead());
  mesh->AddComponent<eng::MeshRenderer>(eng::Meshes::Sphere(0.25f, 14, 9), eng::Material::Lit(colour, "Bead"));
  bead->MeshVolume = mesh->AddComponent<eng::SphereCollider>();
  // MeshVolume is held as a more general type, so the radius is set through a cast; the sphere was
  // added just above.
  static_cast<eng::SphereCollider*>(bead->MeshVolume.get())->SetRadius(0.25f);

  auto* threadObj = eng::GameObject::Create("BeadString", &go->transform());
  auto* thread = threadObj->AddComponent<BeadString>();
  auto mat = eng::Material::Lit({0.95f, 0.92f, 0.85f, 1}, "String");
  thread->StartSphere = Part("StartSphere", &threadObj->transform(), eng::Meshes::Sphere(0.045f, 8, 5), mat);
  thread->EndSphere = Part("EndSphere", &threadObj->transform(), eng::Meshes::Sphere(0.045f, 8, 5), mat);
  thread->Cylinder = Part("Cylinder", &threadObj->transform(), eng::Meshes::Cylinder(0.035f, 2.0f, 8), mat);
  thread->Cylinder->SetLocalEulerAngles(Vec3(0, 0, 90));
  // Longer than the ball's 0.5 diameter, so 0.1 of thread shows at each side.
  thread->SetLength(0.7f);
  // Hidden at first, as a loose bead has no string through it.
  threadObj->SetActive(false);
  bead->_underlyingBeadString = thread;
  return bead;
}

Clasp* MakeClasp(const char* name, eng::Transform* parent, const std::shared_ptr<eng::Material>& gold) {
  auto* go = eng::GameObject::Create(name, parent);
  go->SetLayer(Layers::String());
  // Kinematic, so the string's weight cannot drag the clasp; tweens and MovePosition move it
  // instead.
  go->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  BallJoint(go);
  auto* clasp = go->AddComponent<Clasp>();
  // A clasp adds nothing to GetLength, which then sums only string and beads.
  clasp->Length = 0.0f;
  Part("Ring", &go->transform(), eng::Meshes::Sphere(0.12f, 10, 6), gold);
  return clasp;
}

}  // namespace

Necklace* BuildNecklacePrototype() {
  Layers::Load();
  auto* root = eng::GameObject::Create("NecklacePrototype");
  auto* templates = eng::GameObject::Create("Templates", &root->transform());
  // Inactive until the references below are set; it is switched on near the end.
  auto* necklaceObj = eng::GameObject::CreateInactive("Necklace", &root->transform());
  auto* necklace = necklaceObj->AddComponent<Necklace>();
  necklace->StringSegmentLength = 0.5f;
  necklace->StringPieceTemplate = StringPieceTemplate(&templates->transform(), 0.5f);
  for (int i = 0; i < 6; ++i) necklace->BeadTemplates.push_back(BeadTemplate(&templates->transform(), kBeadColours[i], i));
  necklace->BeadTemplate = necklace->BeadTemplates.front();

  auto gold = eng::Material::Lit({0.95f, 0.75f, 0.25f, 1}, "Clasp");
  necklace->LeftClasp = MakeClasp("LeftClasp", &necklaceObj->transform(), gold);
  necklace->RightClasp = MakeClasp("RightClasp", &necklaceObj->transform(), gold);

  // The neck the finished string walks up to.
  auto* body = eng::GameObject::Create("Body", &root->transform());
  // The same place ToWork sends the body to, so the first walk to the neck starts where later ones
  // do.
  body->transform().SetPosition(Vec3(0, -15, 12));
  body->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
  auto skin = eng::Material::Lit({0.96f, 0.78f, 0.65f, 1}, "Skin");
  Part("Neck", &body->transform(), eng::Meshes::Cylinder(0.7f, 2.4f, 20), skin);
  Part("Shoulders", &body->transform(), eng::Meshes::Capsule(0.9f, 5.0f, 16), skin)->SetLocalPosition(Vec3(0, -1.6f, 0));
  body->transform().Find("Shoulders")->SetLocalEulerAngles(Vec3(0, 0, 90));
  // Hidden until ToNeck switches it on.
  body->SetActive(false);
  necklace->Body = body;

  // The bowl in front of the string.
  auto* bowl = eng::GameObject::Create("Bowl", &root->transform());
  bowl->transform().SetPosition(Vec3(0, 0.1f, -1.4f));
  bowl->AddComponent<eng::MeshRenderer>(eng::Meshes::Box(Vec3(6.4f, 0.2f, 1.0f)),
                                        eng::Material::Lit({0.55f, 0.38f, 0.26f, 1}, "Bowl"));
  bowl->AddComponent<eng::BoxCollider>()->SetSize(Vec3(6.4f, 0.2f, 1.0f));
  for (float side : {-1.0f, 1.0f}) {
    // Low rims keep the beads in.
    auto* rim = eng::GameObject::Create("Rim", &bowl->transform());
    // The rims sit on the long edges, at half the bowl's depth of 1.0. They reach 0.3 above its
    // top face.
    rim->transform().SetLocalPosition(Vec3(0, 0.2f, side * 0.5f));
    rim->AddComponent<eng::BoxCollider>()->SetSize(Vec3(6.4f, 0.4f, 0.08f));
  }
  auto* beads = bowl->AddComponent<BeadBowl>();
  beads->Necklace = necklace;
  // Six slots 0.9 apart run from x = -2.25 to 2.25, centred on the bowl and wider than a bead's
  // 0.6 trigger. At height 0.55 a bead of radius 0.25 starts 0.1 above the bowl's top face at 0.2.
  for (int i = 0; i < 6; ++i) beads->Slots.push_back(Vec3(-2.25f + i * 0.9f, 0.55f, -1.4f));

  // From here on the necklace is live, with every reference it needs in place.
  necklaceObj->SetActive(true);
  auto* controls = eng::GameObject::Create("Controls", &root->transform());
  controls->AddComponent<BeadDragger>();
  controls->AddComponent<NecklaceKeys>()->Necklace = necklace;
  controls->AddComponent<RoundKeys>();
  return necklace;
}

}  // namespace proto
