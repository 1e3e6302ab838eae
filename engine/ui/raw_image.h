// A UI graphic that shows a texture of the renderer's: a Texture, what a camera renders into a
// RenderTexture, or the frame a VideoPlayer shows now.
#pragma once

#include "engine/render/material.h"
#include "engine/render/video.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <variant>

namespace eng::ui {

/// What a RawImage shows; converts from each kind of source.
class RawImageTexture {
 public:
  RawImageTexture() = default;
  RawImageTexture(std::shared_ptr<Texture> texture);
  RawImageTexture(std::shared_ptr<RenderTexture> texture);
  /// Follows the player's current frame; shows nothing once the player is gone.
  RawImageTexture(VideoPlayer* player);

  /// What to draw this frame (empty when nothing is set, the player is gone or has no clip).
  RendererTexture Current() const;
  /// Pixels of what shows now; (0, 0) when nothing does.
  Vec2 size() const;
  bool empty() const { return std::holds_alternative<std::monostate>(source_); }

 private:
  std::variant<std::monostate, std::shared_ptr<Texture>, std::shared_ptr<RenderTexture>, ObjectRef<VideoPlayer>>
      source_;
};

/// A quad textured with `texture` over the part `uvRect` of it, tinted by the colour. With no
/// texture it draws the plain colour, as an Image without a sprite does.
class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  RawImageTexture texture;
  /// The part of the texture shown, in UV units (0 to 1 from the bottom left).
  Rect uvRect{0, 0, 1, 1};

  /// Sizes the rectangle to the texture's pixels (times the part shown).
  void SetNativeSize();
  void Populate(const DrawContext& ctx) override;
};

}  // namespace eng::ui
