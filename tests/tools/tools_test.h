// A headless engine with the test clock and a temporary data folder for the tools' suites.
#pragma once

#include "race/race_test.h"

#include "engine/core/core.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

class ToolsTest : public RaceTest {
 protected:
  /// A red-to-green gradient: easy to tell where it was read.
  static eng::Gradient RedToGreen() {
    return eng::Gradient({{eng::Colors::red, 0.0f}, {eng::Colors::green, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
  }
  static eng::ui::Text* MakeText(const std::string& name, eng::Transform* parent = nullptr) {
    return eng::GameObject::Create(name, parent)->AddComponent<eng::ui::Text>();
  }
};
