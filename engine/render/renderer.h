// Renderers (mesh renderers and the base of sprites, particles, trails and texts), sorting
// layers, and the per-engine render entry points: settings, statistics, captures.
#pragma once

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DrawList;
struct CameraView;

/// Something drawn: materials, sorting layer and order, world bounds, visibility.
class Renderer : public Behaviour {
 public:
  Renderer() = default;
  Renderer(const Renderer& o);

  std::vector<std::shared_ptr<Material>> sharedMaterials;
  std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  /// This renderer's own copy of its first material, made on first use (others stay shared).
  Material& material();

  /// Transparent draws sort by layer, then order, then back to front.
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  int sortingLayerValue() const;

  /// Seen by a camera in the last rendered frame.
  bool isVisible() const { return visible_; }
  /// World bounds, used for culling.
  virtual Bounds bounds() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Internal: adds this renderer's draws for one camera.
  virtual void Submit(DrawList& list, const CameraView& view) = 0;
  /// Renderers that build geometry facing the camera skip bounds culling.
  virtual bool cullByBounds() const { return true; }
  void SetVisible(bool v) { visible_ = v; }

 private:
  bool visible_ = false;
  bool ownsMaterial_ = false;
};

/// Holds the mesh of an object (a mesh renderer on the same object draws it).
class MeshFilter final : public Behaviour {
  ENGINE_COMPONENT(MeshFilter)
 public:
  std::shared_ptr<Mesh> mesh;
};

/// Draws a mesh, sub-mesh i with material i (the last material repeats).
class MeshRenderer final : public Renderer {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) : mesh(std::move(m)) {
    SetSharedMaterial(std::move(mat));
  }
  /// The mesh drawn; when empty the object's MeshFilter's mesh.
  std::shared_ptr<Mesh> mesh;
  const Mesh* drawnMesh() const;
  Bounds bounds() const override;
  void Submit(DrawList& list, const CameraView& view) override;
};

/// Names and order of the sorting layers ("Default" is 0 until set otherwise).
namespace SortingLayers {
void Set(const std::vector<std::string>& namesBackToFront);
/// Position of the layer in the order; unknown names log a warning once and sort as "Default".
int ValueOf(const std::string& name);
}  // namespace SortingLayers

/// Counters of the last rendered frame (all cameras), for benchmarks and the debug overlay.
struct RenderStats {
  int drawCalls = 0;
  int instancedDraws = 0;
  int instances = 0;
  int triangles = 0;
  int renderersVisible = 0;
  int renderersCulled = 0;
  int cameras = 0;
};

/// RGBA8 pixels, rows from the bottom up.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color At(int x, int y) const;
};

class RenderBackend;

namespace Render {
RenderSettings& settings();
const RenderStats& stats();
/// True when a GL backend is installed (a window or an offscreen context is open).
bool hasGpu();
/// Replaces the backend; nullptr installs the null backend (no display, no GL).
void SetBackend(std::unique_ptr<RenderBackend> backend);
/// Calls `done` with the pixels of the next rendered frame, after overlays, before presenting.
void RequestCapture(std::function<void(const Image&)> done);
/// Writes the next rendered frame to a PNG file; logs the outcome.
void RequestScreenshot(const std::string& pngPath);
/// Writes pixels as PNG (top row first in the file); false with an error line on failure.
bool WritePng(const std::string& path, const Image& image);
/// Draws every camera now (the Render hook does this each frame).
void RenderFrame();
/// The GL name of the texture holding `t` now (uploaded first when its pixels changed), so
/// another GL user in the same context (the UI) samples it in place; 0 without a GPU.
uint32_t GpuTextureName(const Texture& t);
/// The GL name of the colour texture cameras render `t` into; 0 without a GPU.
uint32_t GpuTextureName(const RenderTexture& t);
}  // namespace Render

}  // namespace eng
