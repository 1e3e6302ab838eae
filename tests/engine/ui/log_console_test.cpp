// The log console window on a phone-shaped screen, drawn into an ImGui frame without a GPU.
#include "engine/ui/dev_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace eng::ui {
namespace {

TEST(LogConsoleWindow, FitsInsideA540PixelWideScreen) {
  Engine engine{EngineConfig{}};
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(540, 960);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  LogConsole console;
  for (int frame = 0; frame < 2; ++frame) {
    ImGui::NewFrame();
    console.DrawWindow();
    // The same window again: its place and size as drawn this frame.
    ImGui::Begin("Log console");
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    ImGui::End();
    ImGui::EndFrame();
    EXPECT_GE(pos.x, 0.0f);
    EXPECT_GE(pos.y, 0.0f);
    EXPECT_LE(pos.x + size.x, 540.0f);
    EXPECT_LE(pos.y + size.y, 960.0f);
    EXPECT_GT(size.x, 400.0f) << "still a useful width";
  }
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace eng::ui
