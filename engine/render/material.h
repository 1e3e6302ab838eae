// Textures and materials: a shader kind, a blend mode and named colour/texture properties
// ("_Color", "_TintColor", "_MainTex", "_ShadowTex") as the effects and renderers use them.
#pragma once

#include "engine/render/mesh.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// RGBA8 pixels, rows from the bottom up (as GL reads them).
class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, Color fill = Color(1));
  /// Loads a PNG/JPEG file; nullptr (with an error line) when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path);
  /// The texture at a path of the assets folder, through the resource store (cached, shared,
  /// released with Resources::Release / UnloadUnusedAssets); nullptr with an error line.
  static std::shared_ptr<Texture> LoadAsset(const std::string& relativePath);
  /// A soft round spot, white in the centre and transparent at the rim (particles, blob shadows).
  static std::shared_ptr<Texture> SoftCircle(int size = 64);
  static std::shared_ptr<Texture> White();

  int width() const { return width_; }
  int height() const { return height_; }
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;
  /// Call after writing pixels so the GPU copy is refreshed.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Single-channel textures hold coverage in red (font atlases).
  bool alphaOnly = false;
  bool filterLinear = true;
  bool repeat = false;

  mutable std::unique_ptr<GpuResource> gpu;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

/// A texture a camera renders into (offscreen rendering); read back with ReadPixels.
class RenderTexture {
 public:
  RenderTexture(int width, int height) : width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  /// RGBA8 rows from the bottom up of the last render; false without a GPU (null backend).
  bool ReadPixels(std::vector<uint8_t>& rgba) const;

  mutable std::unique_ptr<GpuResource> gpu;

 private:
  int width_, height_;
};

/// How a material shades: lit by the directional light (with ambient and fog) or unlit.
enum class ShaderKind { Lit, Unlit };
enum class BlendMode { Opaque, Alpha, Additive };

/// How a surface looks; renderers share materials unless they ask for their own copy.
class Material {
 public:
  explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
  /// A lit opaque material of one colour (the usual low-poly look).
  static std::shared_ptr<Material> Lit(const Color& c, std::string name = "Lit");
  static std::shared_ptr<Material> Unlit(const Color& c, std::string name = "Unlit");
  /// Unlit, alpha blended, no depth write: particles, trails, sprites, texts, decals.
  static std::shared_ptr<Material> Transparent(const Color& c, std::string name = "Transparent");

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  BlendMode blend = BlendMode::Opaque;
  /// Draws both faces (flat decals, leaves); off culls back faces.
  bool doubleSided = false;
  /// Opaque draws of one mesh and one material share a single instanced draw call.
  bool enableInstancing = true;

  bool transparent() const { return blend != BlendMode::Opaque; }

  /// The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  void SetColor(const std::string& property, const Color& c);
  /// The colour property, or white when it was never set.
  Color GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }

  /// The main texture, "_MainTex".
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;

  /// Colour used by the shader: "_Color" times "_TintColor".
  Color shadingColor() const;

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace eng
