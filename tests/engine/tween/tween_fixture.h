// Shared set-up of the tween tests: an engine on the test clock (60 frames per second) and a box.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng::test {

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  Engine engine;
  GameObject* box = GameObject::Create("Box");
  Transform& tr = box->transform();
  std::vector<std::string> calls;

  /// A handler that records `name` when it runs.
  std::function<void()> Record(std::string name) {
    return [this, name] { calls.push_back(name); };
  }
  /// Runs the first tween update (which starts new tweens at time 0), then `seconds` more.
  void Play(double seconds = 0.0) {
    engine.RunFrames(1);
    if (seconds > 0.0) engine.RunFor(seconds);
  }
};

inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

}  // namespace eng::test
