// What the UI draws in a frame: textured, coloured triangles per canvas, built without any GL.
#pragma once

#include "engine/core/math.h"
#include "engine/core/screen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Texture;
class RenderTexture;
}  // namespace eng

namespace eng::ui {

/// A texture of the UI's texture store; 0 is a white pixel (plain quads).
using TextureId = uint32_t;

/// CPU pixels of a UI texture; the GL backend uploads them when `version` changes.
struct TextureData {
  int width = 0, height = 0;
  /// 1 (coverage, used by font atlases) or 4 (RGBA).
  int channels = 4;
  std::vector<uint8_t> pixels;
  uint64_t version = 1;
};

namespace Textures {
/// Adds a texture and returns its id.
TextureId Create(TextureData data);
/// The texture's data, or nullptr for an unknown id.
TextureData* Get(TextureId id);
void Release(TextureId id);
/// Every live id (for the GL backend's upload pass).
std::vector<TextureId> Ids();
}  // namespace Textures

/// A picture on a texture: the sub-rectangle of its UVs and its natural size in pixels.
struct Sprite {
  TextureId texture = 0;
  Rect uv{0, 0, 1, 1};
  Vec2 size{0, 0};
  std::string name;
};
/// Loads a PNG (or any stb_image format) from the assets as a sprite; nullptr with an error line.
std::shared_ptr<Sprite> LoadSprite(const std::string& relativePath);

struct UiVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

/// A texture the 3D renderer keeps on the GPU (a Texture's upload, or the colour a camera renders
/// into a RenderTexture). The UI's GL backend samples it in place: no pixels pass through the
/// UI's store and nothing is read back. Valid for the frame whose draw list holds it.
struct RendererTexture {
  const Texture* texture = nullptr;
  const RenderTexture* renderTexture = nullptr;
  explicit operator bool() const { return texture || renderTexture; }
  bool operator==(const RendererTexture&) const = default;
};

/// One draw call: a texture, a range of indices and an optional scissor in screen pixels.
struct UiDrawCmd {
  TextureId texture = 0;
  /// When set, drawn instead of `texture`.
  RendererTexture external;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  Rect clip{};
};

class UiDrawList {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> commands;

  /// Quad from four corners (bottom left, top left, top right, bottom right) with matching UVs.
  void AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, TextureId texture);
  /// The same with a texture of the renderer's.
  void AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, const RendererTexture& texture);
  /// A fan around vertex 0 of `points` (convex polygon).
  void AddFan(const std::vector<UiVertex>& points, TextureId texture);
  /// Clip applied to what is added next; pass nullptr to stop clipping.
  void SetClip(const Rect* clip);
  bool empty() const { return indices.empty(); }

 private:
  UiDrawCmd& CommandFor(TextureId texture, const RendererTexture& external = {});
  void AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, TextureId texture,
               const RendererTexture& external);
  bool clipped_ = false;
  Rect clip_{};
};

/// The draw data of one root canvas.
struct CanvasDrawData {
  bool worldSpace = false;
  /// World to clip space; for overlays, screen pixels to clip space.
  Mat4 viewProjection{1.0f};
  int sortingOrder = 0;
  UiDrawList list;
};

}  // namespace eng::ui
