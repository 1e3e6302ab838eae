// Sprite renderers: a textured (or plain) quad in the object's x/y plane, sorted by layer and order.
#pragma once

#include "engine/render/renderer.h"

namespace eng {

/// A part of a texture with its size in world units.
struct Sprite {
  std::shared_ptr<Texture> texture;
  /// Normalised rectangle of the texture (0..1).
  Rect uv{0, 0, 1, 1};
  float pixelsPerUnit = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size() const;
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> t, float pixelsPerUnit = 100.0f);
};

class SpriteRenderer final : public Renderer {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  SpriteRenderer();
  std::shared_ptr<Sprite> sprite;
  Color color{1};
  bool flipX = false, flipY = false;
  /// Faces the camera instead of lying in the object's plane.
  bool billboard = false;
  Bounds bounds() const override;
  void Submit(DrawList& list, const CameraView& view) override;
};

}  // namespace eng
