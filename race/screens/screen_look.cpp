#include "race/screens/screen_look.h"

#include "template/ui/template_look.h"

#include <cmath>
#include <utility>

namespace race::Look2D {
namespace {

using eng::Vec2;

// Coverage of a pixel by a shape given as a signed distance (negative inside), antialiased over a pixel.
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
      eng::Color c = rgbaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      uint8_t* p = &d.pixels[(static_cast<size_t>(y) * w + x) * 4];
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(eng::Mathf::Clamp01(c[i]) * 255.0f + 0.5f);
    }
  auto s = std::make_shared<eng::ui::Sprite>();
  s->size = Vec2(static_cast<float>(w), static_cast<float>(h));
  s->texture = eng::ui::Textures::Create(std::move(d));
  return s;
}

}  // namespace

// The race's panels share the template's painted sprites and element helpers.
std::shared_ptr<eng::ui::Sprite> RoundedRect(Vec2 size, float radius) { return tpl::look::RoundedRect(size, radius); }
std::shared_ptr<eng::ui::Sprite> Disc() { return tpl::look::Disc(); }
std::shared_ptr<eng::ui::Sprite> Coin() { return tpl::look::Coin(); }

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

eng::ui::Image* MakeImage(const char* name, eng::ui::RectTransform* parent, Vec2 size, eng::Color color,
                          std::shared_ptr<eng::ui::Sprite> sprite) {
  return tpl::look::MakeImage(name, parent, size, color, std::move(sprite));
}

eng::ui::Text* MakeText(const char* name, eng::ui::RectTransform* parent, const std::string& text, float fontSize,
                        eng::Color color, Vec2 size) {
  return tpl::look::MakeText(name, parent, text, fontSize, color, size);
}

eng::ui::Button* MakeButton(const char* name, eng::ui::RectTransform* parent, const std::string& label, Vec2 size,
                            eng::Color color, float fontSize) {
  return tpl::look::MakeButton(name, parent, label, size, color, fontSize);
}

eng::ui::Text* LabelOf(eng::ui::Button* button) {
  return button ? button->GetComponentInChildren<eng::ui::Text>(true) : nullptr;
}

}  // namespace race::Look2D
