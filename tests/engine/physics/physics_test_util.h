// A headless engine stepping physics once per frame, and helpers to build small scenes.
#pragma once

#include "engine/core/core.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Gives each physics test its own engine with a temporary data directory, plus helpers that create
// common bodies and a behaviour that records contact callbacks as text. A test builds its scene,
// attaches the recorder to the objects it wants to watch, runs frames, and then counts the
// recorded strings. One frame is one fixed step of 0.02 seconds, so 50 frames are one simulated
// second.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : dataDir_(MakeTempDir()) {
    eng::EngineConfig c;
    c.persistentDataPath = dataDir_;
    c.frameSeconds = 0.02;  // one fixed step per frame
    engine_ = std::make_unique<eng::Engine>(c);
  }
  ~PhysicsTest() override {
    // The engine goes first, so it is no longer using the directory when that is deleted. The
    // error code overload keeps a failed removal from throwing out of the destructor.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  static std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "race-physics-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::filesystem::temp_directory_path().string();
  }
  eng::Engine& engine() { return *engine_; }
  eng::PhysicsWorld& world() { return eng::PhysicsWorld::Get(); }

  /// A static ground box whose top face is at y = 0.
  eng::GameObject* Ground(float halfSize = 50.0f) {
    auto* g = eng::GameObject::Create("Ground");
    // The box is 1 thick, so a centre at -0.5 puts the top at 0. It gets no Rigidbody, which keeps
    // it static.
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<eng::BoxCollider>()->SetSize({halfSize * 2, 1, halfSize * 2});
    return g;
  }
  /// A dynamic box of size 1 at `p`.
  eng::Rigidbody* Box(const eng::Vec3& p, const std::string& name = "Box") {
    auto* g = eng::GameObject::Create(name);
    g->transform().SetPosition(p);
    g->AddComponent<eng::BoxCollider>();
    return g->AddComponent<eng::Rigidbody>();
  }
  /// A racer-like capsule (feet at the object's origin) that never tips over.
  eng::Rigidbody* Racer(const eng::Vec3& p, int layer = 0, const std::string& name = "Racer") {
    auto* g = eng::GameObject::Create(name);
    g->SetLayer(layer);
    g->transform().SetPosition(p);
    auto* cap = g->AddComponent<eng::CapsuleCollider>();
    cap->SetRadius(0.4f);
    cap->SetHeight(1.8f);
    // Half of the 1.8 height, which puts the lower end of the capsule at the object's origin.
    cap->SetCenter({0, 0.9f, 0});
    cap->SetMaterial({0.0f, 0.0f});
    auto* rb = g->AddComponent<eng::Rigidbody>();
    rb->SetConstraints(eng::FreezeRotation);
    return rb;
  }

  std::string dataDir_;
  std::unique_ptr<eng::Engine> engine_;
};

/// Records every physics callback it hears as "Event:OtherName".
class ContactLog : public eng::Behaviour {
  ENGINE_COMPONENT(ContactLog)
 public:
  // Kept in the order the callbacks arrive, and never cleared here, so counts add up over the
  // whole test.
  std::vector<std::string> events;
  // Filled on collision enter only; stays and exits leave just their event string.
  std::vector<eng::Collision> collisions;
  int Count(const std::string& e) const {
    int n = 0;
    // The whole string has to match, so "TriggerEnter:Ball" does not count "TriggerEnter2D:Ball".
    for (auto& s : events) n += s == e;
    return n;
  }
  int CountPrefix(const std::string& p) const {
    int n = 0;
    // rfind with position 0 can only match at the start. The prefix "TriggerEnter" also counts the
    // 2D events; add the colon to leave them out.
    for (auto& s : events) n += s.rfind(p, 0) == 0;
    return n;
  }
  void OnTriggerEnter(eng::Collider& c) override { events.push_back("TriggerEnter:" + c.name()); }
  void OnTriggerStay(eng::Collider& c) override { events.push_back("TriggerStay:" + c.name()); }
  void OnTriggerExit(eng::Collider& c) override { events.push_back("TriggerExit:" + c.name()); }
  void OnCollisionEnter(const eng::Collision& c) override {
    events.push_back("CollisionEnter:" + c.collider()->name());
    collisions.push_back(c);
  }
  void OnCollisionStay(const eng::Collision& c) override { events.push_back("CollisionStay:" + c.collider()->name()); }
  void OnCollisionExit(const eng::Collision& c) override { events.push_back("CollisionExit:" + c.collider()->name()); }
  void OnTriggerEnter2D(eng::Collider2D& c) override { events.push_back("TriggerEnter2D:" + c.name()); }
  void OnTriggerExit2D(eng::Collider2D& c) override { events.push_back("TriggerExit2D:" + c.name()); }
};
