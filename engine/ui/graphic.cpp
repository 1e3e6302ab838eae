/*
 * Turns images into triangles for the frame's draw list. Image::Populate starts from the rectangle
 * in the context, or the RectTransform's own when there is none, shrinks it to the sprite's aspect
 * if asked, and emits a quad or, for a radial fill, a fan. Position and texture coordinate of a
 * vertex come from the same normalised point, so a partial fill crops the sprite instead of
 * squeezing it.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_internal.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::OnEnable() { detail::BumpLayoutGeneration(); }
void Graphic::OnDisable() { detail::BumpLayoutGeneration(); }

Color Graphic::FinalColor(float groupAlpha) const {
  Color c = color * tint_;
  c.a *= groupAlpha;
  return c;
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!rt || !sprite) return;
  // With both anchors equal the parent's size no longer contributes, so sizeDelta alone is the
  // final size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite->size;
}

namespace {
// Point on the unit square's edge (centre 0.5, 0.5) in the direction of `degrees`.
Vec2 SquareEdge(float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  // Dividing by the larger component pushes the direction out to the square's edge: 0 degrees
  // gives (1, 0.5), 45 degrees gives the corner (1, 1). Sine and cosine are never both zero, so m
  // is positive.
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return Vec2(0.5f) + d * (0.5f / m);
}
}  // namespace

void Image::Populate(const DrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt || !ctx.list) return;
  Rect r = ctx.rect ? *ctx.rect : rt->rect();
  if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0 && r.width > 0 && r.height > 0) {
    float want = sprite->size.x / sprite->size.y;
    // A 200 x 100 rectangle with a square sprite is too wide (2 > 1): the width becomes 100 and x
    // moves by 100 * pivot.x, which centres the image for a pivot of 0.5.
    if (r.width / r.height > want) {
      float w = r.height * want;
      r.x += (r.width - w) * rt->pivot.x;
      r.width = w;
    } else {
      float h = r.width / want;
      r.y += (r.height - h) * rt->pivot.y;
      r.height = h;
    }
  }
  Color c = FinalColor(ctx.groupAlpha);
  if (c.a <= 0.0f) return;
  TextureId tex = sprite ? sprite->texture : 0;
  Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
  const Transform& t = transform();
  // (u, v) in [0, 1] over the rectangle -> world position and texture UV.
  auto world = [&](Vec2 n) { return t.TransformPoint({r.x + n.x * r.width, r.y + n.y * r.height, 0.0f}); };
  auto tuv = [&](Vec2 n) { return Vec2(uv.x + n.x * uv.width, uv.y + n.y * uv.height); };
  auto quad = [&](Vec2 lo, Vec2 hi) {
    Vec2 n[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    Vec3 p[4];
    Vec2 u[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = world(n[i]);
      u[i] = tuv(n[i]);
    }
    ctx.list->AddQuad(p, u, c, tex);
  };

  float f = Mathf::Clamp01(fillAmount);
  if (type == ImageType::Simple || f >= 1.0f) {
    quad({0, 0}, {1, 1});
    return;
  }
  if (f <= 0.0f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1) quad({1 - f, 0}, {1, 1});
      else quad({0, 0}, {f, 1});
      return;
    case FillMethod::Vertical:
      if (fillOrigin == 1) quad({0, 1 - f}, {1, 1});
      else quad({0, 0}, {1, f});
      return;
    case FillMethod::Radial360: {
      static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
      // An origin outside 0 to 3 is clamped here; the straight fills treat anything but 1 as 0.
      float start = kStart[std::clamp(fillOrigin, 0, 3)];
      float dir = fillClockwise ? -1.0f : 1.0f;  // clockwise turns towards smaller angles (y up)
      float sweep = f * 360.0f;
      std::vector<float> steps{0.0f};
      // Corners of the square lie at 45 + 90k degrees; the fan must pass through them.
      for (int k = -8; k <= 8; ++k) {
        float corner = 45.0f + 90.0f * static_cast<float>(k);
        // Degrees from the start in the fill direction. A clockwise quarter from the bottom (start
        // -90, sweep 90) meets the corner at -135 after 45, so the steps are 0, 45 and 90.
        float along = (corner - start) * dir;
        if (along > 0.0f && along < sweep) steps.push_back(along);
      }
      steps.push_back(sweep);
      std::sort(steps.begin(), steps.end());
      std::vector<UiVertex> fan;
      fan.push_back({world({0.5f, 0.5f}), tuv({0.5f, 0.5f}), c});
      for (float s : steps) {
        Vec2 n = SquareEdge(start + s * dir);
        fan.push_back({world(n), tuv(n), c});
      }
      ctx.list->AddFan(fan, tex);
      return;
    }
  }
}

}  // namespace eng::ui
