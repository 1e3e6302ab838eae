// Shared set-up of the render tests: a headless engine with a portrait screen and a camera.
#pragma once

#include "engine/core/core.h"
#include "engine/render/render.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace eng::testing {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    EngineConfig cfg;
    cfg.persistentDataPath = dataDir.string();
    engine = std::make_unique<Engine>(cfg);
    Screen::SetSize(540, 960);
  }
  void TearDown() override {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  /// A perspective main camera at `pos` looking along +z.
  Camera* MakeCamera(Vec3 pos = Vec3(0), bool ortho = false) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition(pos);
    Camera* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    return c;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Engine> engine;
};

}  // namespace eng::testing
