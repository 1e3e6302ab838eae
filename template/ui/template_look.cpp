/*
 * Paints the interface's simple shapes in code and wraps them in ready-made images, texts and
 * buttons. Each shape is a signed distance, negative inside, which Coverage turns into alpha and
 * Paint writes into a texture. Finished sprites stay in static caches and are shared by all their
 * users, so changing one changes it everywhere. Most are white or grey and take their colour from
 * the Image, while the coin carries its own.
 */
#include "template/ui/template_look.h"

#include <cmath>
#include <map>
#include <utility>

namespace tpl::look {
namespace {

using eng::Vec2;

// Gives a soft edge one pixel wide: a distance of -0.5 is opaque, 0 is half covered and 0.5 is
// clear.
float Coverage(float signedDistance) { return eng::Mathf::Clamp01(0.5f - signedDistance); }

template <class F>
std::shared_ptr<eng::ui::Sprite> Paint(int w, int h, F&& rgbaAt) {
  eng::ui::TextureData d;
  d.width = w;
  d.height = h;
  d.channels = 4;
  d.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at the pixel's centre, so a shape centred on w / 2 comes out symmetric.
      eng::Color c = rgbaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      uint8_t* p = &d.pixels[(static_cast<size_t>(y) * w + x) * 4];
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(eng::Mathf::Clamp01(c[i]) * 255.0f + 0.5f);
    }
  auto s = std::make_shared<eng::ui::Sprite>();
  s->size = Vec2(static_cast<float>(w), static_cast<float>(h));
  s->texture = eng::ui::Textures::Create(std::move(d));
  return s;
}

// Distance from p to a box centred on the origin, with corners of radius r. For half (10, 12) and
// r = 2 the centre gives q = (-8, -10) and a result of -10, the distance to the nearest side.
float RoundedBoxDistance(Vec2 p, Vec2 half, float r) {
  Vec2 q = glm::abs(p) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 pa = p - a, ba = b - a;
  // Clamping keeps the nearest point between a and b, which rounds the ends. The two points must
  // differ, or this divides by zero.
  float h = eng::Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
  return glm::length(pa - ba * h);
}

}  // namespace

std::shared_ptr<eng::ui::Sprite> RoundedRect(Vec2 size, float radius) {
  static std::map<std::pair<int, int>, std::shared_ptr<eng::ui::Sprite>> cache;
  const int w = std::max(4, static_cast<int>(size.x / 2)), h = std::max(4, static_cast<int>(size.y / 2));
  // The key joins the halved sizes into one number, which stays unique while h is below 1000.
  auto& slot = cache[{w * 1000 + h, static_cast<int>(radius)}];
  if (slot) return slot;
  // The texture has half the requested size, so the radius is halved too, then capped at half the
  // shorter side. Size 520 x 110 with radius 110 gives 260 x 55 pixels and r = 27.5, a full pill.
  const float r = std::min(radius / 2, std::min(w, h) * 0.5f);
  slot = Paint(w, h, [&](float x, float y) {
    float d = RoundedBoxDistance(Vec2(x - w * 0.5f, y - h * 0.5f), Vec2(w * 0.5f, h * 0.5f), r);
    return eng::Color(1, 1, 1, Coverage(d));
  });
  return slot;
}

std::shared_ptr<eng::ui::Sprite> Disc() {
  static std::shared_ptr<eng::ui::Sprite> s;
  if (!s)
    s = Paint(64, 64, [](float x, float y) {
      // Radius 31 in a half width of 32 leaves room for the edge to fade out before the border.
      return eng::Color(1, 1, 1, Coverage(glm::length(Vec2(x - 32, y - 32)) - 31.0f));
    });
  return s;
}

std::shared_ptr<eng::ui::Sprite> Coin() {
  static std::shared_ptr<eng::ui::Sprite> s;
  if (!s)
    s = Paint(96, 96, [](float x, float y) {
      const float d = glm::length(Vec2(x - 48, y - 48));
      const eng::Color rim{0.86f, 0.55f, 0.05f, 1}, face{1.0f, 0.82f, 0.2f, 1}, shine{1.0f, 0.95f, 0.6f, 1};
      eng::Color c = d < 36 ? face : rim;
      // The shine is a quarter of a ring between 22 and 36 pixels from the centre, inside the
      // face.
      if (d < 36 && x < 48 && y > 48 && d > 22) c = shine;
      c.a = Coverage(d - 47.0f);
      return c;
    });
  return s;
}

std::shared_ptr<eng::ui::Sprite> Gem() {
  static std::shared_ptr<eng::ui::Sprite> s;
  if (!s)
    s = Paint(48, 64, [](float x, float y) {
      // |x|/w + |y|/h <= 1, in pixels from the rim.
      const float dx = std::fabs(x - 24) / 23.0f, dy = std::fabs(y - 32) / 31.0f;
      const float inside = (dx + dy - 1.0f) * 20.0f;
      const float shade = x < 24 ? 1.0f : 0.82f;
      return eng::Color(shade, shade, shade, Coverage(inside));
    });
  return s;
}

std::shared_ptr<eng::ui::Sprite> Speaker(bool on) {
  static std::shared_ptr<eng::ui::Sprite> cache[2];
  auto& s = cache[on ? 1 : 0];
  if (s) return s;
  s = Paint(96, 96, [on](float x, float y) {
    const Vec2 p(x, y);
    // Body and cone.
    float body = RoundedBoxDistance(p - Vec2(24, 48), Vec2(10, 12), 2);
    // max intersects the box with a wedge that widens to the right: half height 12 at x = 28,
    // growing by 1.25 per pixel until the box limits it to 30. min then joins cone and body.
    float cone = std::max(RoundedBoxDistance(p - Vec2(40, 48), Vec2(12, 30), 0),
                          -(p.x - 28) * 30.0f / 24.0f + std::fabs(p.y - 48) - 12.0f);
    float shape = std::min(body, cone);
    if (on) {
      // Two arcs 7 pixels thick, cut from full circles by keeping only the part in a wedge to the
      // right of the cone.
      for (float r : {18.0f, 32.0f}) {
        float ring = std::fabs(glm::length(p - Vec2(50, 48)) - r) - 3.5f;
        if (p.x > 56 && std::fabs(p.y - 48) < (p.x - 50) * 1.1f) shape = std::min(shape, ring);
      }
    } else {
      // Two crossing strokes 9 pixels thick stand in for the arcs when the sound is off.
      shape = std::min(shape, SegmentDistance(p, Vec2(60, 30), Vec2(86, 66)) - 4.5f);
      shape = std::min(shape, SegmentDistance(p, Vec2(60, 66), Vec2(86, 30)) - 4.5f);
    }
    return eng::Color(1, 1, 1, Coverage(shape));
  });
  return s;
}

eng::ui::Image* MakeImage(const char* name, eng::ui::RectTransform* parent, Vec2 size, eng::Color color,
                          std::shared_ptr<eng::ui::Sprite> sprite) {
  eng::ui::RectTransform* rt = eng::ui::CreateUiObject(name, parent);
  rt->sizeDelta = size;
  auto* img = rt->gameObject().AddComponent<eng::ui::Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  img->raycastTarget = false;
  return img;
}

eng::ui::Text* MakeText(const char* name, eng::ui::RectTransform* parent, const std::string& text, float fontSize,
                        eng::Color color, Vec2 size) {
  eng::ui::RectTransform* rt = eng::ui::CreateUiObject(name, parent);
  rt->sizeDelta = size;
  auto* t = rt->gameObject().AddComponent<eng::ui::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = eng::ui::TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}

// The root is the shadow, carries the Button and is what callers position. The face must remain
// its child 0, because callers fetch it by that index to add icons. Only the face takes raycasts,
// and an empty label creates no text object.
eng::ui::Button* MakeButton(const char* name, eng::ui::RectTransform* parent, const std::string& label, Vec2 size,
                            eng::Color color, float fontSize) {
  eng::ui::Image* shadow = MakeImage(name, parent, size, eng::Color(0, 0, 0, 0.22f), RoundedRect(size, 60));
  auto* face = MakeImage("Face", shadow->rectTransform(), size, color, RoundedRect(size, 60));
  face->rectTransform()->anchoredPosition = Vec2(0, 10);
  face->raycastTarget = true;
  auto* button = shadow->gameObject().AddComponent<eng::ui::Button>();
  button->targetGraphic = face;
  if (!label.empty()) MakeText("Label", face->rectTransform(), label, fontSize, kWhite, size);
  return button;
}

}  // namespace tpl::look
