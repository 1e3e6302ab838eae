// A headless engine with a portrait screen and one overlay canvas, plus touch helpers.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace eng::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Screen::SetSize(1080, 1920);
    Screen::SetSafeArea({0, 0, 1080, 1920});
    EngineConfig cfg;
    cfg.persistentDataPath = (std::filesystem::temp_directory_path() / "ui_tests").string();
    engine = std::make_unique<Engine>(cfg);
    canvas = CreateCanvas("Canvas");
    root = canvas->rectTransform();
  }
  void TearDown() override {
    engine.reset();
    Screen::SetSize(1080, 1920);
  }

  /// A child element with anchors at the parent's centre.
  RectTransform* Element(const char* name, RectTransform* parent, Vec2 pos, Vec2 size) {
    RectTransform* rt = CreateUiObject(name, parent);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  template <class T>
  T* With(RectTransform* rt) {
    return rt->gameObject().AddComponent<T>();
  }
  /// A touch that begins at `a`, moves through `path` (one step per frame) and ends at the last point.
  void Touch(Vec2 a, std::vector<Vec2> path = {}, int finger = 0) {
    Input::QueueTouch(finger, TouchPhase::Began, a);
    engine->RunFrames(1);
    Vec2 last = a;
    for (Vec2 p : path) {
      Input::QueueTouch(finger, TouchPhase::Moved, p);
      engine->RunFrames(1);
      last = p;
    }
    Input::QueueTouch(finger, TouchPhase::Ended, last);
    engine->RunFrames(1);
  }
  Vec2 Centre() const { return {540, 960}; }

  std::unique_ptr<Engine> engine;
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
};

}  // namespace eng::ui::testing
