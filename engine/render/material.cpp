/*
 * Stores RGBA8 pixels on the CPU and the colours and textures that materials are drawn with.
 * SetPixel and GetPixel share one layout, row after row with four bytes per pixel. The factories
 * hand out shared pointers, so a change made through one holder is seen by the others. Materials
 * keep their properties in maps by name, and a lookup that finds nothing falls back to white or to
 * a null texture.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

#include <stb_image.h>

namespace eng {

Texture::Texture(int width, int height, Color fill) : width_(std::max(1, width)), height_(std::max(1, height)) {
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, fill);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load(1);
  // The last argument asks for four channels whatever the file holds, so the copy below can rely
  // on w * h * 4 bytes; n only receives the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Texture: cannot load {} ({})", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h);
  std::copy(data, data + static_cast<size_t>(w) * h * 4, t->pixels_.begin());
  stbi_image_free(data);
  return t;
}

std::shared_ptr<Texture> Texture::SoftCircle(int size) {
  auto t = std::make_shared<Texture>(size, size, Color(0));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres mapped to -1..1: with size 64, x = 0 gives -0.984 and x = 31
      // gives -0.016. Corners lie further than 1 from the centre and clamp to zero alpha.
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
      t->SetPixel(x, y, Color(1, 1, 1, Mathf::SmoothStep(0, 1, a)));
    }
  return t;
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = std::make_shared<Texture>(2, 2, Color(1));
  return white;
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  // Adding 0.5 before the cast rounds instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128.
  for (int k = 0; k < 4; ++k) pixels_[i + k] = static_cast<uint8_t>(Mathf::Clamp01(c[k]) * 255.0f + 0.5f);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0);
  size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return Color(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {}

std::shared_ptr<Material> Material::Lit(const Color& c, std::string name) {
  auto m = std::make_shared<Material>(std::move(name), ShaderKind::Lit);
  m->SetColor(c);
  return m;
}
std::shared_ptr<Material> Material::Unlit(const Color& c, std::string name) {
  auto m = std::make_shared<Material>(std::move(name), ShaderKind::Unlit);
  m->SetColor(c);
  return m;
}
std::shared_ptr<Material> Material::Transparent(const Color& c, std::string name) {
  auto m = std::make_shared<Material>(std::move(name), ShaderKind::Unlit);
  m->blend = BlendMode::Alpha;
  m->doubleSided = true;
  m->SetColor(c);
  return m;
}

void Material::SetColor(const std::string& p, const Color& c) { colors_[p] = c; }
Color Material::GetColor(const std::string& p) const {
  // Using find rather than operator[] keeps a lookup from inserting an entry, which would make
  // HasColor report it as set.
  auto it = colors_.find(p);
  return it == colors_.end() ? Color(1) : it->second;
}
void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) { textures_[p] = std::move(t); }
std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? nullptr : it->second;
}
Color Material::shadingColor() const { return GetColor("_Color") * GetColor("_TintColor"); }

}  // namespace eng
