/*
 * Draws a quad showing a texture, a render texture or a video player's current frame.
 * RawImageTexture holds one source at a time, and Current resolves it anew on each call, so both
 * the size and the drawing follow what the source holds at that moment.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/rect_transform.h"

#include <cmath>

namespace eng::ui {

RawImageTexture::RawImageTexture(std::shared_ptr<Texture> texture) {
  // A null source leaves the variant at monostate, so empty() stays true.
  if (texture) source_ = std::move(texture);
}
RawImageTexture::RawImageTexture(std::shared_ptr<RenderTexture> texture) {
  if (texture) source_ = std::move(texture);
}
RawImageTexture::RawImageTexture(VideoPlayer* player) {
  if (player) source_ = ObjectRef<VideoPlayer>(player);
}

RendererTexture RawImageTexture::Current() const {
  RendererTexture out;
  if (auto* t = std::get_if<std::shared_ptr<Texture>>(&source_)) {
    out.texture = t->get();
  } else if (auto* r = std::get_if<std::shared_ptr<RenderTexture>>(&source_)) {
    // At most one of the two pointers in the result is set, which size() relies on.
    out.renderTexture = r->get();
  } else if (auto* p = std::get_if<ObjectRef<VideoPlayer>>(&source_); p && *p) {
    // The frame stays alive in the player's clip for as long as this frame's list is drawn.
    out.texture = (*p)->texture().get();
  }
  return out;
}

Vec2 RawImageTexture::size() const {
  RendererTexture t = Current();
  if (t.texture) return {static_cast<float>(t.texture->width()), static_cast<float>(t.texture->height())};
  if (t.renderTexture)
    return {static_cast<float>(t.renderTexture->width()), static_cast<float>(t.renderTexture->height())};
  return {0, 0};
}

void RawImage::SetNativeSize() {
  auto* rt = rectTransform();
  Vec2 px = texture.size();
  // With no texture to measure, the rectangle keeps its anchors and size.
  if (!rt || px.x <= 0 || px.y <= 0) return;
  rt->anchorMax = rt->anchorMin;
  // A negative uvRect extent mirrors the picture but must not give a negative size: 256 pixels at
  // a width of -0.5 make 128.
  rt->sizeDelta = {px.x * std::fabs(uvRect.width), px.y * std::fabs(uvRect.height)};
}

void RawImage::Populate(const DrawContext& ctx) {
  auto* rt = rectTransform();
  if (!rt || !ctx.list) return;
  Color c = FinalColor(ctx.groupAlpha);
  if (c.a <= 0.0f) return;
  Rect r = ctx.rect ? *ctx.rect : rt->rect();
  const Transform& t = transform();
  Vec3 p[4];
  Vec2 u[4];
  const Vec2 n[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    p[i] = t.TransformPoint({r.x + n[i].x * r.width, r.y + n[i].y * r.height, 0.0f});
    // With uvRect {1, 0, -1, 1} the left edge samples u = 1 and the right edge u = 0, a horizontal
    // mirror.
    u[i] = {uvRect.x + n[i].x * uvRect.width, uvRect.y + n[i].y * uvRect.height};
  }
  // Without a texture: the plain colour, as an Image without a sprite.
  const RendererTexture shown = texture.Current();
  if (shown) {
    ctx.list->AddQuad(p, u, c, shown);
  } else {
    ctx.list->AddQuad(p, u, c, TextureId{0});
  }
}

}  // namespace eng::ui
