/*
 * Turns a sprite into a quad of four coloured vertices for one camera's draw list. The size comes
 * from the texture part and its pixels per unit; without a sprite or texture the quad is 1 by 1
 * unit. It lies in the object's plane or, as a billboard, follows the view's right and up axes.
 */
#include "engine/render/sprite.h"

#include "engine/core/gameobject.h"
#include "engine/render/render_internal.h"

namespace eng {

// A 400 by 200 texture with uv 0.5 wide and 1 high at 100 pixels per unit gives 2 by 2. The floor
// of 0.001 prevents a division by zero.
Vec2 Sprite::size() const {
  if (!texture) return Vec2(1);
  return Vec2(texture->width() * uv.width, texture->height() * uv.height) / std::max(1e-3f, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> t, float ppu) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(t);
  s->pixelsPerUnit = ppu;
  return s;
}

SpriteRenderer::SpriteRenderer() {
  static auto mat = Material::Transparent(Colors::white, "Sprite");
  SetSharedMaterial(mat);
}

Bounds SpriteRenderer::bounds() const {
  Vec2 s = sprite ? sprite->size() : Vec2(1);
  Bounds local{Vec3(0), Vec3(s * 0.5f, 0.01f)};
  if (billboard) return {transform().position(), Vec3(std::max(s.x, s.y) * 0.5f * transform().lossyScale().x)};
  return local.Transformed(transform().localToWorldMatrix());
}

void SpriteRenderer::Submit(DrawList& list, const CameraView& view) {
  if (!sharedMaterial()) return;
  Vec2 s = sprite ? sprite->size() : Vec2(1);
  Vec2 pivot = sprite ? sprite->pivot : Vec2(0.5f);
  Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
  float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
  // Swapping the texture edges mirrors the picture while the corners, and so the pivot, stay put.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  Vec3 corners[4] = {{-pivot.x * s.x, -pivot.y * s.y, 0}, {-pivot.x * s.x, (1 - pivot.y) * s.y, 0},
                     {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y, 0}, {(1 - pivot.x) * s.x, -pivot.y * s.y, 0}};
  // Same order as the corners: bottom left, top left, top right, bottom right.
  Vec2 uvs[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  uint32_t c = PackColor(color);
  StreamVertex v[4];
  Vec3 centre = transform().position();
  float sc = transform().lossyScale().x;
  for (int i = 0; i < 4; ++i) {
    Vec3 p = billboard ? centre + (view.right * corners[i].x + view.up * corners[i].y) * sc : transform().TransformPoint(corners[i]);
    v[i] = {p, c, uvs[i]};
  }
  uint32_t base = list.AddVertices(v, 4);
  const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
  list.AddStream(base, {0, 1, 2, 0, 2, 3}, sharedMaterial().get(), tex, false, sortingLayerValue(), sortingOrder,
                 view.Depth(centre));
}

}  // namespace eng
