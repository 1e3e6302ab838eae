/*
 * Blends shapes and text into a texture's pixels in memory, one pixel at a time. The shape methods
 * hand a bounding box and a signed distance to the header's Shape, which turns distance into
 * coverage and passes it to Blend; text reaches Blend through Glyphs, with coverage read from the
 * font atlas. The gradient writes its pixels directly, so it replaces what was there and belongs
 * before the rest. Later calls cover earlier ones, and the caller applies the texture once the
 * picture is finished.
 */
#include "template/ads/ad_painter.h"

#include "engine/render/material.h"
#include "engine/render/text.h"

#include <algorithm>

namespace tpl {

using eng::Color;
using eng::Rect;
using eng::Vec2;

AdPainter::AdPainter(eng::Texture& target) : target_(target), width_(target.width()), height_(target.height()) {}

// Does no bounds check: Shape and Glyphs clip x and y to the texture before they call it. The
// early return also keeps outA above zero for the division below.
void AdPainter::Blend(int x, int y, Color c, float coverage) {
  const float a = c.a * coverage;
  if (a <= 0.0f) return;
  // "Over" with straight alpha, so edges on a transparent picture (the icon) keep their colour.
  uint8_t* p = &target_.pixels()[(static_cast<size_t>(y) * width_ + x) * 4];
  // Half-covered opaque white over a clear pixel: a = 0.5, underA = 0, outA = 0.5, so the colour
  // is 1 * 0.5 / 0.5 = 1 and stays white while alpha becomes 128.
  const float underA = p[3] / 255.0f, outA = a + underA * (1.0f - a);
  for (int k = 0; k < 3; ++k) {
    const float mixed = (c[k] * a + p[k] / 255.0f * underA * (1.0f - a)) / outA;
    p[k] = static_cast<uint8_t>(eng::Mathf::Clamp01(mixed) * 255.0f + 0.5f);
  }
  p[3] = static_cast<uint8_t>(eng::Mathf::Clamp01(outA) * 255.0f + 0.5f);
}

void AdPainter::VerticalGradient(Color bottom, Color top) {
  auto& px = target_.pixels();
  for (int y = 0; y < height_; ++y) {
    // A one-row texture would divide by zero, so it takes the bottom colour.
    const Color c = eng::LerpColor(bottom, top, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0.0f);
    uint8_t rgba[4];
    for (int k = 0; k < 4; ++k) rgba[k] = static_cast<uint8_t>(eng::Mathf::Clamp01(c[k]) * 255.0f + 0.5f);
    uint8_t* row = &px[static_cast<size_t>(y) * width_ * 4];
    for (int x = 0; x < width_; ++x) std::copy(rgba, rgba + 4, row + static_cast<size_t>(x) * 4);
  }
}

// Folds p into one quadrant and measures from the corner of a box shrunk by the radius. With half
// (10, 5) and radius 2, the centre gives q = (-8, -3) and -3 - 2 = -5, the depth to the nearest
// side; (12, 0) gives 4 - 2 = 2 outside.
float AdPainter::RoundedBoxDistance(Vec2 p, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

void AdPainter::RoundRect(Rect r, float radius, Color color) {
  const Vec2 c = r.center(), half(r.width * 0.5f, r.height * 0.5f);
  // Capped at half the shorter side, so a larger radius gives a pill.
  const float rad = std::min(radius, std::min(half.x, half.y));
  // The box grows by a pixel on each side because the soft edge reaches half a pixel beyond the
  // outline.
  Shape({r.x - 1, r.y - 1, r.width + 2, r.height + 2}, color,
        [&](Vec2 p) { return RoundedBoxDistance(p - c, half, rad); });
}

void AdPainter::Circle(Vec2 centre, float radius, Color color) {
  Shape({centre.x - radius - 1, centre.y - radius - 1, radius * 2 + 2, radius * 2 + 2}, color,
        [&](Vec2 p) { return glm::length(p - centre) - radius; });
}

void AdPainter::Ring(Vec2 centre, float radius, float thickness, Color color) {
  const float outer = radius + thickness * 0.5f;
  // The distance to the circle's centre line, less half the thickness, is negative on both sides
  // of that line within the rim.
  Shape({centre.x - outer - 1, centre.y - outer - 1, outer * 2 + 2, outer * 2 + 2}, color,
        [&](Vec2 p) { return std::fabs(glm::length(p - centre) - radius) - thickness * 0.5f; });
}

void AdPainter::Star(Vec2 centre, float radius, Color color) {
  // The star as the union of its five kites: each tip joined to the centre through the two inner
  // corners beside it; inside a kite when inside both of its edges' half planes on each side.
  const float inner = radius * 0.45f;
  Vec2 pts[10];
  // Even points are tips and odd ones inner corners, counter-clockwise from the top tip at 90
  // degrees in steps of 36.
  for (int i = 0; i < 10; ++i) {
    const float a = eng::Mathf::PI * 0.5f + static_cast<float>(i) * eng::Mathf::PI / 5.0f;
    const float r = i % 2 == 0 ? radius : inner;
    pts[i] = centre + Vec2(std::cos(a), std::sin(a)) * r;
  }
  auto edge = [](Vec2 p, Vec2 a, Vec2 b) {  // > 0 left of a->b, in pixels
    const Vec2 d = glm::normalize(b - a);
    return d.x * (p.y - a.y) - d.y * (p.x - a.x);
  };
  Shape({centre.x - radius - 1, centre.y - radius - 1, radius * 2 + 2, radius * 2 + 2}, color, [&](Vec2 p) {
    float best = 1e9f;
    for (int tip = 0; tip < 10; tip += 2) {
      // The inner corners clockwise and counter-clockwise of the tip, walked counter-clockwise.
      const Vec2 cw = pts[(tip + 9) % 10], ccw = pts[tip + 1], t = pts[tip];
      // The kite's corners run counter-clockwise, so a point inside has four positive edge values.
      // The smallest is its depth, negated because Shape wants negative inside.
      const float d =
          -std::min(std::min(edge(p, centre, cw), edge(p, cw, t)), std::min(edge(p, t, ccw), edge(p, ccw, centre)));
      best = std::min(best, d);
    }
    return best;
  });
}

void AdPainter::Text(const std::string& utf8, Vec2 centre, float capHeight, Color color, Color shadow) {
  // Drawn first so the text covers it. At a cap height of 11 the offset is 0.08 * 11 + 0.5 = 1.38
  // pixels right and down.
  if (shadow.a > 0.0f)
    Glyphs(utf8, centre + Vec2(capHeight * 0.08f + 0.5f, -(capHeight * 0.08f + 0.5f)), capHeight, shadow);
  Glyphs(utf8, centre, capHeight, color);
}

void AdPainter::Glyphs(const std::string& utf8, Vec2 centre, float capHeight, Color color) {
  std::shared_ptr<eng::Font> font = eng::Font::DefaultBold();
  if (!font || !font->atlas()) return;
  const eng::Texture& atlas = *font->atlas();
  // Capitals stand about 0.73 of the font's pixel height.
  const float scale = capHeight / (font->pixelHeight() * 0.73f);
  const float width = font->MeasureLine(utf8) * scale;
  Vec2 pen(centre.x - width * 0.5f, centre.y - capHeight * 0.5f);
  auto coverageAt = [&](float u, float v) {  // bilinear in the atlas (coverage in alpha)
    // Texel centres lie at half positions: u * width = 10.75 gives fx = 10.25, so texel 10 weighs
    // 0.75 and texel 11 weighs 0.25.
    const float fx = u * atlas.width() - 0.5f, fy = v * atlas.height() - 0.5f;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    const float a = atlas.GetPixel(ix, iy).a, b = atlas.GetPixel(ix + 1, iy).a;
    const float c = atlas.GetPixel(ix, iy + 1).a, d = atlas.GetPixel(ix + 1, iy + 1).a;
    return eng::Mathf::Lerp(eng::Mathf::Lerp(a, b, tx), eng::Mathf::Lerp(c, d, tx), ty);
  };
  for (uint32_t cp : eng::Font::DecodeUtf8(utf8)) {
    const eng::Font::Glyph& g = font->GetGlyph(cp);
    const float gx0 = pen.x + g.x0 * scale, gx1 = pen.x + g.x1 * scale;
    const float gy0 = pen.y + g.y0 * scale, gy1 = pen.y + g.y1 * scale;
    // A glyph with an empty box would divide by zero below; it draws nothing but still advances
    // the pen.
    if (gx1 > gx0 && gy1 > gy0) {
      const int x0 = std::max(0, static_cast<int>(std::floor(gx0))),
                x1 = std::min(width_, static_cast<int>(std::ceil(gx1)));
      const int y0 = std::max(0, static_cast<int>(std::floor(gy0))),
                y1 = std::min(height_, static_cast<int>(std::ceil(gy1)));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const float nx = (static_cast<float>(x) + 0.5f - gx0) / (gx1 - gx0);
          const float ny = (static_cast<float>(y) + 0.5f - gy0) / (gy1 - gy0);
          // Pixel centres outside the glyph's box would sample whatever lies beside it in the
          // atlas.
          if (nx < 0 || nx > 1 || ny < 0 || ny > 1) continue;
          Blend(x, y, color, coverageAt(g.u0 + (g.u1 - g.u0) * nx, g.v0 + (g.v1 - g.v0) * ny));
        }
    }
    pen.x += g.advance * scale;
  }
}

}  // namespace tpl
