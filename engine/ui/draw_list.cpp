/*
 * Holds the UI's textures in a process-wide CPU store, decodes image files into it as sprites, and
 * gathers a canvas's triangles into draw commands. UiDrawList appends to shared vertex and index
 * arrays and extends its last command while texture and clip stay the same. Triangles therefore
 * keep the order they were added in, and neighbours with equal state share one draw call.
 */
#include "engine/ui/draw_list.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"

#include <stb_image.h>

#include <map>
#include <mutex>

namespace eng::ui {

// [SECTION] texture store

namespace {
// Id 0 is the white pixel and next starts at 1, so Create does not overwrite it.
struct Store {
  std::map<TextureId, TextureData> textures;
  TextureId next = 1;
  Store() {
    TextureData white;
    white.width = white.height = 1;
    white.pixels = {255, 255, 255, 255};
    textures[0] = std::move(white);
  }
};
// Never destroyed: fonts cached in other statics release their atlases at exit.
Store& S() {
  static Store* s = new Store();
  return *s;
}
}  // namespace

TextureId Textures::Create(TextureData data) {
  TextureId id = S().next++;
  S().textures[id] = std::move(data);
  return id;
}
// Map nodes do not move, so the pointer survives later Create calls and ends with the texture's
// Release.
TextureData* Textures::Get(TextureId id) {
  auto it = S().textures.find(id);
  return it == S().textures.end() ? nullptr : &it->second;
}
void Textures::Release(TextureId id) {
  // The white pixel stays because plain quads depend on it; releasing an unknown id does nothing.
  if (id != 0) S().textures.erase(id);
}
std::vector<TextureId> Textures::Ids() {
  std::vector<TextureId> out;
  for (auto& [id, t] : S().textures) out.push_back(id);
  return out;
}

namespace {
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The 4 asks for RGBA output whatever the file holds; n only receives the file's own channel
  // count.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) {
    Log::Error("[UI] cannot read image {}: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  TextureData d;
  d.width = w;
  d.height = h;
  d.channels = 4;
  // stb_image rows run top down; the UI's v runs bottom up.
  d.pixels.resize(static_cast<size_t>(w) * h * 4);
  // Rows are copied in reverse: with h = 3, row 0 of the result comes from source row 2 and row 2
  // from source row 0.
  for (int y = 0; y < h; ++y)
    std::copy(px + static_cast<size_t>(h - 1 - y) * w * 4, px + static_cast<size_t>(h - y) * w * 4,
              d.pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * w * 4));
  stbi_image_free(px);
  auto s = std::make_shared<Sprite>();
  s->texture = Textures::Create(std::move(d));
  s->size = {static_cast<float>(w), static_cast<float>(h)};
  s->name = path;
  return s;
}
}  // namespace

std::shared_ptr<Sprite> LoadSprite(const std::string& relativePath) {
  static std::once_flag once;
  // The loader is registered on the first call, once even if several threads arrive together, and
  // before the Load below needs it.
  std::call_once(once, [] { Resources::RegisterLoader<Sprite>(&LoadSpriteFile); });
  return Resources::Load<Sprite>(relativePath);
}

// [SECTION] draw list

UiDrawCmd& UiDrawList::CommandFor(TextureId texture, const RendererTexture& external) {
  // Only the last command is compared. Textures A, B, A give three commands, since joining the two
  // A runs would change what covers what. The clip rectangles matter only while clipping is on.
  if (commands.empty() || commands.back().texture != texture || commands.back().external != external ||
      commands.back().clipped != clipped_ ||
      (clipped_ && (commands.back().clip.x != clip_.x || commands.back().clip.y != clip_.y ||
                    commands.back().clip.width != clip_.width || commands.back().clip.height != clip_.height))) {
    UiDrawCmd c;
    c.texture = texture;
    c.external = external;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    c.clipped = clipped_;
    c.clip = clip_;
    commands.push_back(c);
  }
  return commands.back();
}

void UiDrawList::AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, TextureId texture) {
  AddQuad(corners, uvs, color, texture, {});
}

void UiDrawList::AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, const RendererTexture& texture) {
  AddQuad(corners, uvs, color, 0, texture);
}

void UiDrawList::AddQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, TextureId texture,
                         const RendererTexture& external) {
  // An invisible quad leaves before CommandFor, so it neither adds vertices nor splits a batch.
  if (color.a <= 0.0f) return;
  UiDrawCmd& cmd = CommandFor(texture, external);
  auto base = static_cast<uint32_t>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  // Two triangles share the diagonal from corner 0 to corner 2. With base 8 the indices are 8, 9,
  // 10 and 8, 10, 11.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  cmd.indexCount += 6;
}

void UiDrawList::AddFan(const std::vector<UiVertex>& points, TextureId texture) {
  if (points.size() < 3) return;
  UiDrawCmd& cmd = CommandFor(texture);
  auto base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), points.begin(), points.end());
  // n points give n - 2 triangles: five points make (0,1,2), (0,2,3) and (0,3,4).
  for (uint32_t i = 1; i + 1 < points.size(); ++i) {
    indices.push_back(base);
    indices.push_back(base + i);
    indices.push_back(base + i + 1);
    cmd.indexCount += 3;
  }
}

void UiDrawList::SetClip(const Rect* clip) {
  clipped_ = clip != nullptr;
  // The rectangle is copied, so the caller's may go out of scope afterwards.
  if (clip) clip_ = *clip;
}

}  // namespace eng::ui
