// A headless engine with the test clock (one physics step per frame), the prototypes' physics
// layers, and small linkable pieces on real rigid bodies and joints.
#pragma once

#include "engine/physics/physics.h"
#include "prototypes/linkable/linkable_piece.h"
#include "prototypes/necklace/string_piece.h"
#include "prototypes/prototype_layers.h"
#include "race/race_test.h"
#include "race/screens/haptic_controller.h"

#include <gtest/gtest.h>

class PrototypeTest : public RaceTest {
 protected:
  PrototypeTest() {
    race::SessionInfo::Instance().Load();
    race::HapticController::SetActivated(true);
    eng::Time::SetFixedDeltaTime(0.02f);
    proto::Layers::Load();
  }

  /// A free piece of `length` with a rigid body, a small solid sphere and a ball joint.
  template <class T = proto::StringPiece>
  T* Piece(const std::string& name, float length, const eng::Vec3& position, bool kinematic = false) {
    auto* go = eng::GameObject::CreateInactive(name);
    go->SetLayer(proto::Layers::String());
    go->transform().SetPosition(position);
    auto* rb = go->AddComponent<eng::Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetMass(0.5f);
    go->AddComponent<eng::SphereCollider>()->SetRadius(0.05f);
    auto* joint = go->AddComponent<eng::ConfigurableJoint>();
    eng::JointSettings s;
    s.xMotion = s.yMotion = s.zMotion = eng::JointMotion::Locked;
  s.solverIterations = 40;
    joint->SetSettings(s);
    joint->SetEnabled(false);
    T* piece = go->AddComponent<T>();
    piece->Length = length;
    go->SetActive(true);
    return piece;
  }

  /// World position of a piece's joint anchor and of where its joint holds the next piece.
  static eng::Vec3 AnchorWorld(const proto::LinkablePiece* p) {
    return p->transform().TransformPoint(p->Joint->anchor());
  }
  static eng::Vec3 ConnectedWorld(const proto::LinkablePiece* p) {
    return p->Next()->transform().TransformPoint(p->Joint->connectedAnchor());
  }
  static bool Near(const eng::Vec3& a, const eng::Vec3& b, float eps = 1e-3f) {
    return eng::Distance(a, b) <= eps;
  }
};
