// Paints the simulated ad's pictures into textures: gradients and anti-aliased shapes from
// signed distances, and bold texts from the renderer's font atlas. Pixels are those of a
// texture: x to the right, y up, (0, 0) the bottom left corner.
#pragma once

#include "engine/core/math.h"
#include "engine/core/screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {
class Texture;
}

namespace tpl {

class AdPainter {
 public:
  explicit AdPainter(eng::Texture& target);

  /// Every pixel, from `bottom` at the bottom row to `top` at the top row.
  void VerticalGradient(eng::Color bottom, eng::Color top);
  /// Pixels inside `box` where `distance(p)` (negative inside, in pixels) says, blended over what
  /// is there with an edge one pixel soft.
  template <class F>
  void Shape(eng::Rect box, eng::Color color, F&& distance) {
    const int x0 = std::max(0, static_cast<int>(std::floor(box.x))),
              y0 = std::max(0, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(box.xMax()))),
              y1 = std::min(height_, static_cast<int>(std::ceil(box.yMax())));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float d = distance(eng::Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        if (d < 0.5f) Blend(x, y, color, std::min(1.0f, 0.5f - d));
      }
  }
  /// A rectangle with rounded corners (`radius` in pixels).
  void RoundRect(eng::Rect r, float radius, eng::Color color);
  void Circle(eng::Vec2 centre, float radius, eng::Color color);
  /// A circle's rim `thickness` pixels wide.
  void Ring(eng::Vec2 centre, float radius, float thickness, eng::Color color);
  /// A five-pointed star pointing up.
  void Star(eng::Vec2 centre, float radius, eng::Color color);
  /// One line of bold text centred on `centre`, its capitals `capHeight` pixels tall, with a
  /// drop shadow of `shadow` (none while its alpha is 0). Nothing without a font.
  void Text(const std::string& utf8, eng::Vec2 centre, float capHeight, eng::Color color,
            eng::Color shadow = eng::Color(0, 0, 0, 0));

  /// Signed distance to a rounded box of half size `half` centred on the origin.
  static float RoundedBoxDistance(eng::Vec2 p, eng::Vec2 half, float radius);

 private:
  void Blend(int x, int y, eng::Color c, float coverage);
  void Glyphs(const std::string& utf8, eng::Vec2 centre, float capHeight, eng::Color color);

  eng::Texture& target_;
  int width_, height_;
};

}  // namespace tpl
