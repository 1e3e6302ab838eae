// Raw images: what texture of the renderer's each frame's draw list gets (a texture, a render
// texture, a playing video's frame), headless; and, through SDL's offscreen driver, that the UI's
// GL backend samples the renderer's own GL textures.
#include "engine/render/render.h"
#include "tests/engine/ui/ui_fixture.h"

#include <SDL.h>

namespace eng::ui::testing {
namespace {

class RawImageTest : public UiFixture {
 protected:
  RawImage* MakeRaw(Vec2 size = {400, 300}) { return With<RawImage>(Element("Raw", root, {0, 0}, size)); }
  // The commands of this frame's list (one canvas).
  static std::vector<UiDrawCmd> Commands() {
    auto data = EventSystem::current().BuildDrawData();
    return data.empty() ? std::vector<UiDrawCmd>{} : data.front().list.commands;
  }
  static std::shared_ptr<VideoClip> Clip(int frames, float fps) {
    return VideoClip::Generate(8, 4, frames, fps, [](int i, Texture& t) {
      for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) t.SetPixel(x, y, Color(static_cast<float>(i) / 4.0f, 0, 0, 1));
    });
  }
};

TEST_F(RawImageTest, APlayingVideoHandsTheDrawListItsCurrentFrameEachFrame) {
  auto* player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
  player->clip = Clip(3, 10.0f);  // 0.3 s, a frame every 6 engine frames at 60 fps
  RawImage* raw = MakeRaw();
  raw->texture = player;
  player->Play();
  std::vector<const Texture*> shown;
  for (int f = 0; f < 30; ++f) {
    engine->RunFrames(1);
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].external.texture, player->texture().get()) << "frame " << f;
    EXPECT_EQ(cmds[0].texture, 0u);
    if (shown.empty() || shown.back() != cmds[0].external.texture) shown.push_back(cmds[0].external.texture);
  }
  // Each frame of the clip in turn, then the last one held once the clip has ended.
  const auto& frames = player->clip->frames;
  EXPECT_EQ(shown, (std::vector<const Texture*>{frames[0].get(), frames[1].get(), frames[2].get()}));
  EXPECT_FALSE(player->isPlaying());

  // A player that goes away leaves the plain colour.
  Destroy(&player->gameObject());
  engine->RunFrames(1);
  auto cmds = Commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_FALSE(cmds[0].external);
  EXPECT_EQ(cmds[0].texture, 0u);
}

TEST_F(RawImageTest, EachKindOfSourceReachesTheDrawList) {
  auto texture = std::make_shared<Texture>(16, 8, Colors::red);
  auto target = std::make_shared<RenderTexture>(32, 64);
  RawImage* raw = MakeRaw();
  struct Case {
    const char* name;
    RawImageTexture source;
    RendererTexture expected;
    Vec2 size;
  };
  const Case cases[] = {
      {"texture", texture, {texture.get(), nullptr}, {16, 8}},
      {"render texture", target, {nullptr, target.get()}, {32, 64}},
      {"nothing", RawImageTexture{}, {}, {0, 0}},
      {"an empty texture pointer", std::shared_ptr<Texture>{}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    raw->texture = c.source;
    auto cmds = Commands();
    ASSERT_EQ(cmds.size(), 1u) << c.name;
    EXPECT_EQ(cmds[0].external, c.expected) << c.name;
    EXPECT_EQ(raw->texture.size(), c.size) << c.name;
  }
  // Headless there is no GPU copy to share: the null backend names none.
  EXPECT_EQ(Render::GpuTextureName(*texture), 0u);
  EXPECT_EQ(Render::GpuTextureName(*target), 0u);
}

TEST_F(RawImageTest, ThePartShownSetsTheUvsAndTheNativeSize) {
  auto texture = std::make_shared<Texture>(200, 100);
  RawImage* raw = MakeRaw();
  raw->texture = texture;
  raw->uvRect = {0.5f, 0, 0.5f, 1};
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->sizeDelta, Vec2(100, 100));
  auto data = EventSystem::current().BuildDrawData();
  const auto& v = data.front().list.vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].uv, Vec2(0.5f, 0));  // bottom left
  EXPECT_EQ(v[2].uv, Vec2(1, 1));     // top right

  raw->color.a = 0;
  EXPECT_TRUE(Commands().empty()) << "a transparent raw image draws nothing";
}

// [SECTION] on a real GL context

class RawImageGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    EngineConfig cfg;
    cfg.persistentDataPath = (std::filesystem::temp_directory_path() / "ui_tests").string();
    cfg.headless = false;  // the UI draws only where a context may exist; the clock stays the test's
    engine = std::make_unique<Engine>(cfg);
    WindowSettings s;
    s.width = 160;
    s.height = 240;
    s.hidden = true;
    s.highDpi = false;
    s.vsync = false;
    s.videoDriver = "offscreen";
    std::string error;
    if (!Window::Open(s, &error)) GTEST_SKIP() << "no GL context: " << error;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform().SetPosition({0, 0, -5});
    camGo->AddComponent<Camera>()->backgroundColor = Colors::blue;
    canvas = CreateCanvas("Canvas");
    canvas->scaleWithScreenSize = false;
    canvas->UpdateLayout();
  }
  void TearDown() override { engine.reset(); }
  /// A raw image over the given screen pixels (the canvas is one unit per pixel).
  RawImage* RawAt(Rect px) {
    RectTransform* rt = CreateUiObject("Raw", canvas->rectTransform());
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {px.x, px.y};
    rt->sizeDelta = {px.width, px.height};
    return rt->gameObject().AddComponent<RawImage>();
  }
  eng::Image Shot() {
    eng::Image shot;
    Render::RequestCapture([&](const eng::Image& img) { shot = img; });
    engine->RunFrames(1);
    return shot;
  }

  std::unique_ptr<Engine> engine;
  Canvas* canvas = nullptr;
};

TEST_F(RawImageGlTest, ARenderTextureAndATextureShowInPlaceOnTheScreen) {
  // A second camera draws a green-backed red box into a render texture...
  auto target = std::make_shared<RenderTexture>(64, 64);
  GameObject* rtCamGo = GameObject::Create("Rt Camera");
  rtCamGo->transform().SetPosition({100, 0, -5});
  auto* rtCam = rtCamGo->AddComponent<Camera>();
  rtCam->backgroundColor = Colors::green;
  rtCam->targetTexture = target;
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({100, 0, 0});
  box->AddComponent<MeshRenderer>(Meshes::Box(), Material::Unlit(Colors::red));
  // ...shown on the left half of the screen; a magenta texture on the top right corner.
  RawAt({0, 0, 80, 240})->texture = target;
  RawAt({120, 200, 40, 40})->texture = std::make_shared<Texture>(4, 4, Color(1, 0, 1, 1));

  eng::Image shot = Shot();
  ASSERT_EQ(shot.width, 160);
  Color boxPx = shot.At(40, 120), rimPx = shot.At(2, 2), texPx = shot.At(140, 220), backPx = shot.At(120, 60);
  EXPECT_GT(boxPx.r, 0.9f);
  EXPECT_LT(boxPx.g, 0.1f);
  EXPECT_GT(rimPx.g, 0.9f);
  EXPECT_LT(rimPx.r, 0.1f);
  EXPECT_GT(texPx.r, 0.9f);
  EXPECT_GT(texPx.b, 0.9f);
  EXPECT_LT(texPx.g, 0.1f);
  EXPECT_GT(backPx.b, 0.9f) << "the main camera's background elsewhere";
  EXPECT_LT(backPx.r, 0.1f);

  // The UI samples the render texture's own GL texture: the same name every frame, no copy.
  const uint32_t name = Render::GpuTextureName(*target);
  EXPECT_NE(name, 0u);
  Shot();
  EXPECT_EQ(Render::GpuTextureName(*target), name);
}

TEST_F(RawImageGlTest, AVideoFrameChangesOnScreenAsTheClipPlays) {
  auto* player = GameObject::Create("Player")->AddComponent<VideoPlayer>();
  const Color colours[] = {Colors::red, Colors::green};
  player->clip = VideoClip::Generate(4, 4, 2, 2.0f, [&](int i, Texture& t) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) t.SetPixel(x, y, colours[i]);
  });
  RawAt({0, 0, 160, 240})->texture = player;
  player->Play();
  Color first = Shot().At(80, 120);
  engine->RunFor(0.6);
  Color later = Shot().At(80, 120);
  EXPECT_GT(first.r, 0.9f);
  EXPECT_LT(first.g, 0.1f);
  EXPECT_GT(later.g, 0.9f);
  EXPECT_LT(later.r, 0.1f);
}

}  // namespace
}  // namespace eng::ui::testing
