// One real render through SDL's offscreen video driver (EGL): a red box on a blue background
// must land where the camera says. Skipped when no GL context can be made on this machine.
#include "tests/engine/render/render_fixture.h"

#include <SDL.h>

namespace eng::testing {
namespace {

class OffscreenRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    WindowSettings s;
    s.width = 160;
    s.height = 240;
    s.hidden = true;
    s.highDpi = false;
    s.vsync = false;
    s.videoDriver = "offscreen";
    std::string error;
    if (!Window::Open(s, &error)) GTEST_SKIP() << "no GL context: " << error;
  }
};

TEST_F(OffscreenRenderTest, RedBoxOnBlueLandsWhereTheCameraSays) {
  ASSERT_TRUE(Render::hasGpu());
  ASSERT_EQ(Screen::width(), 160);
  ASSERT_EQ(Screen::height(), 240);
  Camera* cam = MakeCamera({0, 2, -6});
  cam->transform().SetEulerAngles({10, 0, 0});
  cam->backgroundColor = Colors::blue;
  Render::settings().fog = false;
  Vec3 boxPos{1.2f, 1.0f, 2.0f};
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition(boxPos);
  box->AddComponent<MeshRenderer>(Meshes::Box(Vec3(1.0f)), Material::Unlit(Colors::red));

  Image shot;
  Render::RequestCapture([&](const Image& img) { shot = img; });
  engine->RunFrames(1);
  ASSERT_EQ(shot.width, 160);
  ASSERT_EQ(shot.height, 240);

  Vec3 p = cam->WorldToScreenPoint(boxPos);
  ASSERT_GT(p.x, 100);  // +x is to the right of the centre
  Color centre = shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(centre.r, 0.9f);
  EXPECT_LT(centre.b, 0.1f);
  // Left of the centre and at the corners only the background shows.
  for (auto [x, y] : {std::pair{20, 20}, std::pair{140, 220}, std::pair{80, 120}}) {
    Color c = shot.At(x, y);
    EXPECT_LT(c.r, 0.1f) << x << "," << y;
    EXPECT_GT(c.b, 0.9f) << x << "," << y;
  }
  // The box edge: its back left corner is the leftmost point of its outline.
  Vec3 edge = cam->WorldToScreenPoint(boxPos + Vec3(-0.5f, 0, 0.5f));
  EXPECT_GT(shot.At(static_cast<int>(edge.x) + 3, static_cast<int>(edge.y)).r, 0.9f);
  EXPECT_LT(shot.At(static_cast<int>(edge.x) - 3, static_cast<int>(edge.y)).r, 0.1f);
}

TEST_F(OffscreenRenderTest, CameraRendersIntoARenderTexture) {
  Camera* cam = MakeCamera({0, 0, -5});
  cam->backgroundColor = Colors::green;
  cam->targetTexture = std::make_shared<RenderTexture>(32, 32);
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<MeshRenderer>(Meshes::Box(), Material::Unlit(Colors::red));
  engine->RunFrames(1);
  std::vector<uint8_t> px;
  ASSERT_TRUE(cam->targetTexture->ReadPixels(px));
  auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 32 + x) * 4]; };
  EXPECT_EQ(at(16, 16)[0], 255);
  EXPECT_EQ(at(1, 1)[1], 255);
}

TEST_F(OffscreenRenderTest, FocusLossSuspendsTheClockAndQuitStopsTheLoop) {
  engine->RunFrames(1);
  float before = Time::time();
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  engine->RunFrames(5);
  EXPECT_TRUE(engine->suspended());
  EXPECT_FALSE(Application::isFocused());
  EXPECT_NEAR(Time::time(), before + 1.0f / 60.0f, 1e-4);  // only the frame that saw the event moved on
  SDL_Event gained = lost;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&gained);
  engine->RunFrames(2);
  EXPECT_FALSE(engine->suspended());
  EXPECT_TRUE(Application::isFocused());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  engine->RunFrames(1);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(OffscreenRenderTest, EventListenersSeeEventsAndCanKeepThemFromTheGame) {
  EXPECT_NE(Window::nativeWindow(), nullptr);
  int seen = 0;
  bool consume = true;
  uint64_t id = Window::AddEventListener([&](const void* e) {
    seen += static_cast<const SDL_Event*>(e)->type == SDL_KEYDOWN;
    return consume;
  });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_x;
  SDL_PushEvent(&key);
  engine->RunFrames(2);
  EXPECT_EQ(seen, 1);
  EXPECT_FALSE(Input::GetKey(KeyCode::X));
  consume = false;
  SDL_PushEvent(&key);
  engine->RunFrames(2);
  EXPECT_TRUE(Input::GetKey(KeyCode::X));
  Window::RemoveEventListener(id);
  SDL_PushEvent(&key);
  engine->RunFrames(1);
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace eng::testing

namespace eng::testing {
namespace {

// Boxes of one mesh in three colours share a call; each must still show its own colour, and
// a textured draw of the same mesh in between keeps its texture.
TEST_F(OffscreenRenderTest, OneMeshInManyColoursKeepsEachColour) {
  Camera* cam = MakeCamera({0, 0, -6});
  cam->backgroundColor = Colors::black;
  Render::settings().fog = false;
  auto box = Meshes::Box(Vec3(0.8f));
  const Color colours[3] = {Colors::red, Colors::green, Colors::blue};
  const Vec3 at[3] = {{-1.5f, 1, 0}, {0, 1, 0}, {1.5f, 1, 0}};
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform().SetPosition(at[i]);
    go->AddComponent<MeshRenderer>(box, Material::Unlit(colours[i]));
  }
  auto checker = std::make_shared<Texture>(2, 2, Color(1, 1, 0, 1));
  checker->filterLinear = false;
  auto yellow = Material::Unlit(Colors::white);
  yellow->SetMainTexture(checker);
  GameObject* textured = GameObject::Create("Textured");
  textured->transform().SetPosition({0, -1, 0});
  textured->AddComponent<MeshRenderer>(box, yellow);

  Image shot;
  Render::RequestCapture([&](const Image& img) { shot = img; });
  engine->RunFrames(1);
  ASSERT_GT(shot.width, 0);
  EXPECT_EQ(Render::stats().drawCalls, 2);
  for (int i = 0; i < 3; ++i) {
    Vec3 p = cam->WorldToScreenPoint(at[i]);
    Color c = shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_NEAR(c.r, colours[i].r, 0.05f) << i;
    EXPECT_NEAR(c.g, colours[i].g, 0.05f) << i;
    EXPECT_NEAR(c.b, colours[i].b, 0.05f) << i;
  }
  Vec3 p = cam->WorldToScreenPoint({0, -1, 0});
  Color c = shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_GT(c.r, 0.9f);
  EXPECT_GT(c.g, 0.9f);
  EXPECT_LT(c.b, 0.1f);
}

}  // namespace
}  // namespace eng::testing
