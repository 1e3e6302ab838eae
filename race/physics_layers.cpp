/*
 * Loads the layer names and collision matrix, and tests that the matrix gives the race its gate,
 * wall and trigger behaviour. LoadPhysicsLayers should run before CheckPhysicsLayers, which looks
 * layers up by name and not by the constants in the header. Failures are logged and returned as
 * false, so the caller decides whether to go on.
 */
#include "race/physics_layers.h"

#include "engine/core/log.h"
#include "engine/physics/layers.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace race::Layers {

int SolidLayer() {
  int layer = eng::LayerMask::NameToLayer("Solid");
  if (layer >= 0) return layer;
  // Kept across calls so a repeated lookup logs the missing name once.
  static bool warned = false;
  if (!warned) {
    warned = true;
    eng::Log::Error("No physics layer is named \"Solid\"; using layer " + std::to_string(Solid));
  }
  return Solid;
}

bool LoadPhysicsLayers(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    eng::Log::Error("Physics layers: cannot read " + path);
    return false;
  }
  // The false argument turns parse exceptions off; bad JSON comes back as a discarded value and is
  // caught below.
  nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    eng::Log::Error("Physics layers: " + path + " is not a JSON object");
    return false;
  }
  return eng::Physics::LoadLayerSettings(data);
}

namespace {

bool Expect(bool ok, const std::string& what) {
  if (!ok) eng::Log::Error("Physics layers: " + what);
  return ok;
}

// False for a missing layer too, so a rule that wants a collision fails then, while a negated one
// passes.
bool Collide(int a, int b) { return a >= 0 && b >= 0 && !eng::Physics::GetIgnoreLayerCollision(a, b); }

}  // namespace

bool CheckPhysicsLayers(int colours) {
  using eng::LayerMask;
  const int solid = LayerMask::NameToLayer("Solid");
  const int triggers = LayerMask::NameToLayer("Triggers");
  // Both checked, so both missing layers are reported.
  bool ok = Expect(solid >= 0, "no layer \"Solid\"");
  ok = Expect(triggers >= 0, "no layer \"Triggers\"") && ok;
  if (!ok) return false;
  for (int c = 0; c < colours; ++c) {
    const int filter = LayerMask::NameToLayer("Filter" + std::to_string(c));
    const int blocker = LayerMask::NameToLayer("Blocker" + std::to_string(c));
    const std::string tag = " (colour " + std::to_string(c) + ")";
    // Without its own two layers the other rules for this colour mean nothing, so the check moves
    // on to the next colour.
    if (!Expect(filter >= 0 && blocker >= 0, "no filter or blocker layer" + tag)) {
      ok = false;
      continue;
    }
    ok &= Expect(Collide(solid, filter), "a closed gate does not block" + tag);
    ok &= Expect(!Collide(filter, filter), "an open gate blocks its owner" + tag);
    ok &= Expect(Collide(blocker, blocker), "a one-way wall does not bar its racer" + tag);
    ok &= Expect(!Collide(blocker, solid), "the blocker collider touches the ground" + tag);
    ok &= Expect(Collide(triggers, filter), "triggers do not see the racer" + tag);
    ok &= Expect(!Collide(triggers, blocker), "triggers see the racer twice" + tag);
    // Runs over ordered pairs: blocker 0 against filter 1 and blocker 1 against filter 0 are
    // different rules, so both orders are needed.
    for (int d = 0; d < colours; ++d) {
      if (d == c) continue;
      const int other = LayerMask::NameToLayer("Filter" + std::to_string(d));
      const int otherBlocker = LayerMask::NameToLayer("Blocker" + std::to_string(d));
      ok &= Expect(Collide(filter, other), "an open gate lets another colour through" + tag);
      ok &= Expect(!Collide(blocker, otherBlocker), "a one-way wall bars another colour" + tag);
      ok &= Expect(!Collide(blocker, other), "a one-way wall bars another colour" + tag);
    }
  }
  ok &= Expect(!Collide(triggers, triggers), "triggers see each other");
  return ok;
}

}  // namespace race::Layers
