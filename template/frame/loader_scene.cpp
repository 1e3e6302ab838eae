/*
 * Builds the loading screen in code, with no image files: a camera, a canvas with title, gauge and
 * spinner, and the SceneLoader that is handed the parts it works with. The pill and ring shapes
 * are painted pixel by pixel from distance formulas, in white, and take their colour from the
 * image that shows them. BuildLoaderScene only sets the starting state.
 */
#include "template/frame/loader_scene.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "template/frame/scene_loader.h"

#include <cmath>
#include <map>
#include <numbers>

namespace tpl {

namespace {

using eng::Vec2;
namespace ui = eng::ui;

// The loading screen's colours: the race's sky, a deep blue title, a warm gauge.
const eng::Color kSky(0.62f, 0.84f, 0.97f, 1.0f);
const eng::Color kInk(0.11f, 0.2f, 0.42f, 1.0f);
// The ink colour at a quarter of its opacity.
const eng::Color kTrack(0.11f, 0.2f, 0.42f, 0.25f);
const eng::Color kFill(1.0f, 0.78f, 0.18f, 1.0f);

// Turns a distance in pixels, negative inside the shape, into an alpha that softens the edge over
// one pixel: -0.5 or less gives 1, the edge itself 0.5, and 0.5 or more gives 0.
float Coverage(float signedDistance) { return eng::Mathf::Clamp01(0.5f - signedDistance); }

template <class F>
std::shared_ptr<ui::Sprite> Paint(int w, int h, F&& alphaAt) {
  ui::TextureData d;
  d.width = w;
  d.height = h;
  // Four bytes per pixel; the cast comes first so that the product is computed in size_t, not int.
  d.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &d.pixels[(static_cast<size_t>(y) * w + x) * 4];
      // Transparent pixels are white too, so filtering at the edge does not mix in a dark fringe.
      p[0] = p[1] = p[2] = 255;
      // alphaAt is asked at the pixel's centre. The added 0.5 rounds instead of cutting off: alpha
      // 0.5 becomes 128.
      p[3] = static_cast<uint8_t>(eng::Mathf::Clamp01(alphaAt(x + 0.5f, y + 0.5f)) * 255.0f + 0.5f);
    }
  auto s = std::make_shared<ui::Sprite>();
  s->size = Vec2(static_cast<float>(w), static_cast<float>(h));
  s->texture = ui::Textures::Create(std::move(d));
  return s;
}

// A pill of the given size (white, tinted by the image).
std::shared_ptr<ui::Sprite> Pill(int w, int h) {
  // One sprite per size, kept for the life of the program; the gauge's track and filler share
  // theirs.
  static std::map<std::pair<int, int>, std::shared_ptr<ui::Sprite>> cache;
  auto& slot = cache[{w, h}];
  if (!slot) {
    const float r = h * 0.5f;
    slot = Paint(w, h, [&](float x, float y) {
      // The nearest point on the pill's middle line. For 360 by 28, r is 14 and cx stays within 14
      // to 346, so a point at (5, 14) lies 9 from it, 5 inside the edge. The width must be at
      // least the height, or std::clamp gets crossed bounds.
      const float cx = std::clamp(x, r, w - r);
      return Coverage(std::hypot(x - cx, y - r) - r);
    });
  }
  return slot;
}

// A ring with a gap, so its turning shows.
std::shared_ptr<ui::Sprite> OpenRing() {
  static std::shared_ptr<ui::Sprite> s;
  if (!s)
    s = Paint(96, 96, [](float x, float y) {
      const float dx = x - 48, dy = y - 48;
      // A band 7 either side of radius 38, so from 31 to 45, which fits the 48 from centre to
      // border.
      const float ring = std::abs(std::hypot(dx, dy) - 38.0f) - 7.0f;
      const float angle = std::atan2(dy, dx);
      // Angles are in radians, so the gap spans about 52 to 126 degrees. Its two ends are cut
      // hard, without the soft edge of the ring.
      const float gap = angle > 0.9f && angle < 2.2f ? 1.0f : 0.0f;
      return Coverage(ring) * (1.0f - gap);
    });
  return s;
}

ui::Image* MakeImage(const char* name, ui::RectTransform* parent, Vec2 size, eng::Color color,
                     std::shared_ptr<ui::Sprite> sprite) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->sizeDelta = size;
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  // Off by default so that decoration takes no touches; the backdrop turns it back on for itself.
  img->raycastTarget = false;
  return img;
}

ui::Text* MakeText(const char* name, ui::RectTransform* parent, const char* text, float fontSize, Vec2 size) {
  ui::RectTransform* rt = ui::CreateUiObject(name, parent);
  rt->sizeDelta = size;
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = kInk;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

}  // namespace

SceneLoader* BuildLoaderScene(eng::Scene&) {
  auto* camObj = eng::GameObject::Create("LoaderCamera");
  auto* cam = camObj->AddComponent<eng::Camera>();
  cam->backgroundColor = kSky;
  // Below the game's camera: once the game scene is in, its camera draws over this one.
  cam->depth = -10.0f;

  ui::Canvas* canvas = ui::CreateCanvas("LoaderCanvas");
  // Above every canvas of the game scene until it has faded out.
  canvas->sortingOrder = 100;
  ui::RectTransform* screen = ui::CreateUiObject("LoadingScreen", canvas->rectTransform());
  screen->FillParent();
  // The screen's images and texts all sit below this group, so its alpha can fade them together.
  auto* group = screen->gameObject().AddComponent<ui::CanvasGroup>();
  // The fading screen takes every touch meant for the game under it.
  auto* backdrop = MakeImage("Backdrop", screen, Vec2(0), kSky, nullptr);
  backdrop->rectTransform()->FillParent();
  backdrop->raycastTarget = true;

  MakeText("Title", screen, "STICKMAN RACE", 120, Vec2(1000, 180))->rectTransform()->anchoredPosition = Vec2(0, 260);
  MakeText("Loading", screen, "loading...", 54, Vec2(700, 90))->rectTransform()->anchoredPosition = Vec2(0, -230);

  // The sprite is painted at half the displayed size in both directions, which keeps the ends
  // round.
  ui::Image* track = MakeImage("GaugeTrack", screen, Vec2(720, 56), kTrack, Pill(360, 28));
  track->rectTransform()->anchoredPosition = Vec2(0, -130);
  // A child of the track with the same size, so it covers the track exactly when full. It starts
  // at 0, an empty gauge.
  ui::Image* filler = MakeImage("GaugeFiller", track->rectTransform(), Vec2(720, 56), kFill, Pill(360, 28));
  filler->type = ui::ImageType::Filled;
  filler->fillMethod = ui::FillMethod::Horizontal;
  filler->fillAmount = 0.0f;

  ui::Image* spinner = MakeImage("Spinner", screen, Vec2(120, 120), kInk, OpenRing());
  spinner->rectTransform()->anchoredPosition = Vec2(0, -400);

  auto* loader = eng::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>();
  loader->imgLoadingRotate = spinner;
  loader->imgLoadingGaugeFiller = filler;
  loader->canvasGrpLoading = group;
  loader->cam = cam;
  // Holds the screen for most of the fade, then lets it go.
  loader->curveFadeOut = eng::AnimationCurve({{0, 1, 0, 0}, {1, 0, -2, 0}});
  return loader;
}

}  // namespace tpl
