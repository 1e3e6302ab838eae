/*
 * Turns UTF-8 strings into textured quads. Loading bakes one fixed set of code points into an
 * atlas and fills three parallel arrays (metrics, codes, presence flags), so a single index from
 * the code lookup serves them all. Drawing splits the text into rows, decodes and measures each
 * one for alignment, then emits its quads into shared scratch buffers that go to the draw list as
 * one stream. Metrics stay in atlas pixels with y up until a quad is emitted; only then are they
 * scaled to world units.
 */
#include "engine/render/text.h"

#include "engine/core/files.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/render_internal.h"

#include <stb_truetype.h>

#include <algorithm>
#include <map>

namespace eng {
namespace {
// Latin-1 in order, then the few marks beyond it that French and English texts use: the
// ligatures, typographic quotes and apostrophe, dashes, the ellipsis and the euro sign.
constexpr int kFirst = 32, kLatinCount = 224, kAtlasW = 1024;
// The atlas grows in height only as far as the glyphs need (48 px fits in 256 rows).
constexpr int kAtlasHeights[] = {256, 512, 1024, 2048};
// Keep these in increasing order and above the Latin-1 range: the index lookup runs a binary
// search over them.
constexpr uint32_t kExtra[] = {0x152, 0x153, 0x178, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A,
                               0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC};
}

std::vector<uint32_t> Font::DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  DecodeUtf8(s, out);
  return out;
}

void Font::DecodeUtf8(const std::string& s, std::vector<uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead. Those, and sequences cut off by the end of the string, cost one byte and yield
    // one U+FFFD.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length bits, then each continuation byte adds six more. C3 A9 gives 3,
    // then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only the lead byte is skipped, so a valid character behind it survives:
    // C3 41 decodes to U+FFFD and then 'A'.
    i += ok ? n : 1;
  }
}

std::shared_ptr<Font> Font::Load(const std::string& path, float px) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes || bytes->empty()) {
    Log::Error("Font: cannot read {}", path);
    return nullptr;
  }
  // stb_truetype keeps a pointer into the file's bytes instead of copying them, so `bytes` must
  // outlive the last use of `info`, the glyph lookup at the end.
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, bytes->data(), stbtt_GetFontOffsetForIndex(bytes->data(), 0))) {
    Log::Error("Font: {} is not a TrueType font", path);
    return nullptr;
  }
  std::vector<int> codes;
  for (int c = kFirst; c < kFirst + kLatinCount; ++c) codes.push_back(c);
  for (uint32_t c : kExtra) codes.push_back(static_cast<int>(c));
  std::vector<unsigned char> alpha;
  std::vector<stbtt_packedchar> packed(codes.size());
  int atlasH = 0;
  // Each try starts over with a cleared bitmap, and `packed` is rewritten, so the metrics kept
  // belong to the first height where every glyph fits. The one pixel of padding keeps neighbouring
  // glyphs apart when the atlas is sampled with filtering.
  for (int h : kAtlasHeights) {
    alpha.assign(static_cast<size_t>(kAtlasW) * h, 0);
    stbtt_pack_context pc;
    stbtt_pack_range range{};
    range.font_size = px;
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    if (stbtt_PackBegin(&pc, alpha.data(), kAtlasW, h, 0, 1, nullptr) == 0) break;
    const bool fits = stbtt_PackFontRanges(&pc, bytes->data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&pc);
    if (fits) {
      atlasH = h;
      break;
    }
  }
  if (atlasH == 0) {
    Log::Error("Font: could not bake {}", path);
    return nullptr;
  }
  auto f = std::make_shared<Font>();
  f->pixelHeight_ = px;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, px);
  f->ascent_ = asc * scale;
  // The descent is negative in stb_truetype, so subtracting it adds the depth below the baseline.
  f->lineHeight_ = (asc - desc + gap) * scale;
  // The atlas is stored bottom row first like every texture; flip while copying.
  auto tex = std::make_shared<Texture>(kAtlasW, atlasH, Color(1, 1, 1, 0));
  // Only the alpha bytes are written; the colour stays white, so tinting is left to the vertex
  // colours.
  for (int y = 0; y < atlasH; ++y)
    for (int x = 0; x < kAtlasW; ++x)
      tex->pixels()[(static_cast<size_t>(atlasH - 1 - y) * kAtlasW + x) * 4 + 3] = alpha[static_cast<size_t>(y) * kAtlasW + x];
  tex->Apply();
  f->atlas_ = tex;
  for (size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& b = packed[i];
    Glyph g;
    g.x0 = b.xoff;
    g.x1 = b.xoff2;
    // stb_truetype measures y downwards from the baseline, so the two ends swap as they change
    // sign: offsets -30 and 5 become y0 = -5 and y1 = 30.
    g.y0 = -b.yoff2;
    g.y1 = -b.yoff;
    g.u0 = b.x0 / static_cast<float>(kAtlasW);
    g.u1 = b.x1 / static_cast<float>(kAtlasW);
    // The same flip for the texture: in an atlas 256 high, a glyph on rows 0 to 64 gets v0 = 0.75
    // and v1 = 1.
    g.v0 = 1.0f - b.y1 / static_cast<float>(atlasH);
    g.v1 = 1.0f - b.y0 / static_cast<float>(atlasH);
    g.advance = b.xadvance;
    f->glyphs_.push_back(g);
    f->codes_.push_back(static_cast<uint32_t>(codes[i]));
    // A code point the font file lacks draws as '?' rather than as an empty box.
    f->present_.push_back(stbtt_FindGlyphIndex(&info, codes[i]) != 0);
  }
  return f;
}

std::shared_ptr<Font> Font::Default() {
  // Keyed by path, so changing the setting at run time picks another font while those already
  // loaded stay alive here.
  static std::map<std::string, std::shared_ptr<Font>> cache;
  std::string path = Render::settings().fontPath.empty() ? RACE_DEFAULT_FONT : Render::settings().fontPath;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto f = Load(path);
  cache[path] = f;  // a failure is remembered too, so the error is logged once
  return f;
}

std::shared_ptr<Font> Font::DefaultBold() {
  static std::map<std::string, std::shared_ptr<Font>> cache;
  std::string path = Render::settings().fontPath.empty() ? RACE_DEFAULT_FONT : Render::settings().fontPath;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  std::shared_ptr<Font> f;
  const auto dot = path.rfind(".ttf");
  // "Sans.ttf" becomes "Sans-Bold.ttf". A path that is already bold skips this and comes back
  // through Default().
  if (dot != std::string::npos && path.find("-Bold") == std::string::npos) {
    const std::string bold = path.substr(0, dot) + "-Bold" + path.substr(dot);
    if (Files::Exists(bold)) f = Load(bold);
  }
  if (!f) f = Default();
  cache[path] = f;
  return f;
}

// Latin-1 is found by subtraction ('A' is 65 - 32 = 33), the extra marks by binary search behind
// it, so the euro sign, last of the 14, is 224 + 13 = 237. Anything else, control characters
// included, gives -1.
int Font::IndexOf(uint32_t cp) const {
  if (cp >= kFirst && cp < static_cast<uint32_t>(kFirst + kLatinCount)) return static_cast<int>(cp - kFirst);
  auto begin = codes_.begin() + std::min<size_t>(kLatinCount, codes_.size());
  auto it = std::lower_bound(begin, codes_.end(), cp);
  return it != codes_.end() && *it == cp ? static_cast<int>(it - codes_.begin()) : -1;
}

bool Font::HasGlyph(uint32_t cp) const {
  const int i = IndexOf(cp);
  return i >= 0 && static_cast<size_t>(i) < present_.size() && present_[static_cast<size_t>(i)];
}

// Needs a font made by Load: the fallback '?' is in the baked range, but a bare Font has no glyphs
// to index.
const Font::Glyph& Font::GetGlyph(uint32_t cp) const {
  if (!HasGlyph(cp)) cp = '?';
  return glyphs_[static_cast<size_t>(IndexOf(cp))];
}

// Expects a single row: a newline has no glyph and would count as the width of a '?'.
float Font::MeasureLine(const std::string& s) const {
  thread_local std::vector<uint32_t> codes;
  DecodeUtf8(s, codes);
  float w = 0;
  for (uint32_t cp : codes) w += GetGlyph(cp).advance;
  return w;
}

// [SECTION] world text

WorldText::WorldText() {
  static auto mat = Material::Transparent(Colors::white, "Text");
  SetSharedMaterial(mat);
}

Bounds WorldText::bounds() const {
  float h = characterSize * fontSize;
  // A rough width of 0.6 line heights per byte, with all rows counted as one. The larger side is
  // used on every axis because a billboard can turn any way.
  float w = h * std::max<size_t>(1, text.size()) * 0.6f;
  return {transform().position(), Vec3(std::max(w, h) * transform().lossyScale().x)};
}

void WorldText::Submit(DrawList& list, const CameraView& view) {
  if (text.empty()) return;
  // The default is stored on first draw, so later changes to the settings do not reach this text.
  if (!font) font = Font::Default();
  if (!font || !sharedMaterial()) return;
  thread_local std::vector<std::string> rows;
  rows.resize(1);
  rows[0].clear();
  for (char ch : text) {
    if (ch == '\n') rows.emplace_back();
    else rows.back() += ch;
  }
  // World units per atlas pixel, chosen so that one line height comes out as characterSize *
  // fontSize.
  float k = characterSize * fontSize / font->lineHeight();
  // Relies on the declaration order of TextAnchor, left, centre, right in each group of three:
  // MiddleRight is 5, and 5 % 3 = 2 gives hAlign 1.
  int a = static_cast<int>(anchor);
  float hAlign = (a % 3) * 0.5f;          // 0 left, 0.5 centre, 1 right
  float vAlign = 1.0f - (a / 3) * 0.5f;   // 1 upper, 0.5 middle, 0 lower
  float totalH = font->lineHeight() * rows.size();
  uint32_t col = PackColor(color);
  StreamScratch& scratch = Scratch();
  std::vector<StreamVertex>& v = scratch.vertices;
  std::vector<uint32_t>& idx = scratch.indices;
  Vec3 origin = transform().position();
  float sc = transform().lossyScale().x;
  // The outline is the text drawn first eight times around, a little off in each direction.
  static constexpr float kRim[9][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f},
                                       {-0.7f, 0.7f}, {0.7f, 0.7f}, {0, 0}};
  const bool outlined = outlineColor.a > 0.0f && outlineWidth > 0.0f;
  // The rim fades with the text.
  const uint32_t rimCol = PackColor(Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a));
  const float rim = outlineWidth * font->lineHeight();
  thread_local std::vector<uint32_t> codes;
  // Pass 8 has no offset and is the text itself. It must come last so that it covers the rim
  // within the same stream.
  for (int pass = outlined ? 0 : 8; pass < 9; ++pass) {
    const float ox = kRim[pass][0] * rim, oy = kRim[pass][1] * rim;
    const uint32_t c = pass == 8 ? col : rimCol;
    for (size_t r = 0; r < rows.size(); ++r) {
      float penX = -font->MeasureLine(rows[r]) * hAlign + ox;
      float baseY = totalH * vAlign - font->ascent() - font->lineHeight() * r + oy;
      Font::DecodeUtf8(rows[r], codes);
      for (uint32_t cp : codes) {
        const Font::Glyph& g = font->GetGlyph(cp);
        // Blank glyphs such as the space emit no quad but still advance the pen.
        if (g.x1 > g.x0) {
          Vec3 q[4] = {{penX + g.x0, baseY + g.y0, 0}, {penX + g.x0, baseY + g.y1, 0},
                       {penX + g.x1, baseY + g.y1, 0}, {penX + g.x1, baseY + g.y0, 0}};
          Vec2 uv[4] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
          auto base = static_cast<uint32_t>(v.size());
          for (int i = 0; i < 4; ++i) {
            Vec3 local = q[i] * k;
            // A billboard is laid out along the camera's axes and takes only the x scale;
            // otherwise the full transform applies, rotation included.
            Vec3 p = billboard ? origin + (view.right * local.x + view.up * local.y) * sc : transform().TransformPoint(local);
            v.push_back({p, c, uv[i]});
          }
          idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        penX += g.advance;
      }
    }
  }
  // All passes and rows go in together, so the text sorts as a whole by the depth of its origin.
  uint32_t base = list.AddVertices(v.data(), v.size());
  list.AddStream(base, idx, sharedMaterial().get(), font->atlas().get(), false, sortingLayerValue(), sortingOrder,
                 view.Depth(origin));
}

}  // namespace eng
