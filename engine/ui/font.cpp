/*
 * Loads TrueType files through stb_truetype and bakes their glyphs on demand into one
 * single-channel texture atlas per font. Loaded fonts sit in a static cache keyed by path, which
 * shares ownership, so a second load of a path returns the same object. Metrics are read in font
 * units and scaled to the requested size at each call. GetGlyph packs bitmaps left to right in
 * rows and remembers each result until the atlas fills up, when the glyph map and the pixels are
 * wiped together.
 */
#include "engine/ui/text.h"

#include "engine/core/log.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#ifndef RACE_DEFAULT_FONT
#define RACE_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace eng::ui {

namespace {
constexpr int kAtlasSize = 1024;
std::string& DefaultPathSetting() {
  static std::string p;
  return p;
}
std::map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::map<std::string, std::shared_ptr<Font>> c;
  return c;
}
}  // namespace

struct Font::Impl {
  // The raw file must live as long as info: stb_truetype keeps a pointer into these bytes and
  // copies nothing.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  std::map<std::pair<uint32_t, int>, Glyph> glyphs;
  // Shelf packer over the atlas.
  int shelfX = 1, shelfY = 1, shelfH = 0;
  bool warnedFull = false;

  // Maps ascent minus descent to `size` pixels. With ascent 1900 and descent -500, size 24 gives
  // 24 / 2400 = 0.01 pixels per font unit.
  float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
};

Font::~Font() { Textures::Release(atlas_); }

std::shared_ptr<Font> Font::Load(const std::string& path) {
  // The lookup uses the path as spelled. Failed loads are not stored, so calling again opens the
  // file again.
  if (auto it = Cache().find(path); it != Cache().end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("[UI] cannot open font {}", path);
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  std::shared_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->impl_->data.assign(bytes.begin(), bytes.end());
  const unsigned char* d = f->impl_->data.data();
  // Files of 12 bytes or fewer are rejected before stb_truetype reads their header.
  int offset = f->impl_->data.size() > 12 ? stbtt_GetFontOffsetForIndex(d, 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, d, offset)) {
    Log::Error("[UI] not a TrueType font: {}", path);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  TextureData atlas;
  atlas.width = atlas.height = kAtlasSize;
  atlas.channels = 1;
  atlas.pixels.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  f->atlas_ = Textures::Create(std::move(atlas));
  Cache()[path] = f;
  return f;
}

void Font::SetDefaultPath(const std::string& path) { DefaultPathSetting() = path; }

std::string Font::DefaultPath() {
  // The order of precedence is the path set in code, then a non-empty RACE_FONT, then the
  // compiled-in default.
  if (!DefaultPathSetting().empty()) return DefaultPathSetting();
  if (const char* env = std::getenv("RACE_FONT"); env && *env) return env;
  return RACE_DEFAULT_FONT;
}

std::shared_ptr<Font> Font::Default() {
  static std::string failed;
  std::string path = DefaultPath();
  if (path == failed) return nullptr;  // logged once, not every frame
  auto f = Load(path);
  // Only the latest failing path is kept, so changing the default path allows a new attempt.
  if (!f) failed = path;
  return f;
}

float Font::Advance(uint32_t cp, float size) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return static_cast<float>(adv) * impl_->Scale(size);
}
float Font::Kerning(uint32_t a, uint32_t b, float size) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
         impl_->Scale(size);
}
float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(impl_->descent) * impl_->Scale(size); }
// Descent is negative below the baseline, so subtracting it adds its depth to the height.
float Font::LineHeight(float size) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

// The returned reference points into the glyph map and stays valid until a later call rebuilds the
// atlas. Glyphs without a bitmap, such as a space, are cached too, with their fields left at the
// defaults.
const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
  auto key = std::make_pair(cp, pixelSize);
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
  Glyph g;
  float scale = impl_->Scale(static_cast<float>(pixelSize));
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  TextureData* tex = Textures::Get(atlas_);
  if (w > 0 && h > 0 && tex && w + 2 < kAtlasSize && h + 2 < kAtlasSize) {
    // Starts a new row when the glyph would reach the right edge: at shelfX 1000 a 30 pixel wide
    // glyph gives 1031, past 1024. This must come before the height test, which needs the final
    // row.
    if (impl_->shelfX + w + 1 >= kAtlasSize) {
      impl_->shelfX = 1;
      impl_->shelfY += impl_->shelfH + 1;
      impl_->shelfH = 0;
    }
    if (impl_->shelfY + h + 1 >= kAtlasSize) {
      // Full: start over. Texts re-bake what they need on their next draw.
      if (!impl_->warnedFull) Log::Warning("[UI] font atlas full, rebuilding it");
      impl_->warnedFull = true;
      // Map and pixels have to go together, since kept entries would point at texels that other
      // glyphs overwrite.
      impl_->glyphs.clear();
      std::fill(tex->pixels.begin(), tex->pixels.end(), 0);
      impl_->shelfX = impl_->shelfY = 1;
      impl_->shelfH = 0;
    }
    int ax = impl_->shelfX, ay = impl_->shelfY;
    stbtt_MakeCodepointBitmap(&impl_->info, tex->pixels.data() + static_cast<size_t>(ay) * kAtlasSize + ax, w, h,
                              kAtlasSize, scale, scale, static_cast<int>(cp));
    ++tex->version;
    impl_->shelfX += w + 1;
    impl_->shelfH = std::max(impl_->shelfH, h);
    float inv = 1.0f / static_cast<float>(kAtlasSize);
    // Bitmap rows run top down from row ay; the quad's bottom edge samples row ay + h.
    g.uv = {static_cast<float>(ax) * inv, static_cast<float>(ay + h) * inv, static_cast<float>(w) * inv,
            -static_cast<float>(h) * inv};
    // stb_truetype's y axis points down and the quad's points up, so the signs flip and the ends
    // swap: y0 = -12 and y1 = 3 become min.y = -3 and max.y = 12.
    g.min = {static_cast<float>(x0), static_cast<float>(-y1)};
    g.max = {static_cast<float>(x1), static_cast<float>(-y0)};
    g.visible = true;
  }
  return impl_->glyphs[key] = g;
}

}  // namespace eng::ui
