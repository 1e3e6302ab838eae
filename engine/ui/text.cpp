/*
 * Turns UTF-8 strings with colour tags into textured glyph quads. Text::Populate asks CachedLayout
 * for the placed characters; when a setting has changed, that runs LayoutText, which gets coloured
 * code points from ParseRichText and DecodeUtf8 and breaks them into lines. The layout is in the
 * text's own units with the first baseline at y = 0 and later lines below it. Populate then aligns
 * it in the rectangle and scales glyphs baked in pixels back to those units.
 */
#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"

#include <cmath>

namespace eng::ui {

// [SECTION] UTF-8

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte announces; -1 marks a byte that cannot
    // start a character.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask drops the length bits of the lead byte: for C3 A9, C3 & 1F gives 3, then (3 << 6) |
    // 29 gives E9, all in hex.
    uint32_t cp = n == 0 ? c : c & (0x3F >> n);
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the lead byte, so a good character after a broken sequence survives: E2 41
      // gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

void PopUtf8(std::string& s) {
  if (s.empty()) return;
  // Continuation bytes look like 10xxxxxx; stepping back over them finds the lead byte, and the
  // erase runs from there to the end.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

// [SECTION] rich text

namespace {
bool ParseHexColor(std::string_view v, Color& out) {
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
  auto hex = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Alpha stays 1 for the six-digit form; #ff8000 gives 1, 128 / 255 and 0.
  float comp[4] = {1, 1, 1, 1};
  for (size_t k = 0; k * 2 + 1 < v.size(); ++k) {
    int hi = hex(v[1 + k * 2]), lo = hex(v[2 + k * 2]);
    if (hi < 0 || lo < 0) return false;
    comp[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {comp[0], comp[1], comp[2], comp[3]};
  return true;
}
bool NamedColor(std::string_view v, Color& out) {
  struct N {
    const char* name;
    Color c;
  };
  static const N names[] = {{"red", Colors::red},     {"green", Colors::green}, {"blue", Colors::blue},
                            {"white", Colors::white}, {"black", Colors::black}, {"yellow", Colors::yellow}};
  for (auto& n : names)
    if (v == n.name) {
      out = n.c;
      return true;
    }
  return false;
}
}  // namespace

std::vector<ColoredChar> ParseRichText(std::string_view s, const Color& base, bool rich) {
  std::vector<ColoredChar> out;
  // The base colour at the bottom is never popped, so back() is valid and a surplus closing tag
  // does nothing.
  std::vector<Color> stack{base};
  size_t i = 0;
  auto emit = [&](std::string_view part) {
    for (uint32_t cp : DecodeUtf8(part)) out.push_back({cp, stack.back()});
  };
  while (i < s.size()) {
    size_t lt = rich ? s.find('<', i) : std::string_view::npos;
    if (lt == std::string_view::npos) {
      emit(s.substr(i));
      break;
    }
    emit(s.substr(i, lt - i));
    size_t gt = s.find('>', lt);
    if (gt == std::string_view::npos) {
      emit(s.substr(lt));
      break;
    }
    std::string_view tag = s.substr(lt + 1, gt - lt - 1);
    bool known = true;
    if (tag.starts_with("color=")) {
      std::string_view v = tag.substr(6);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
      Color c = stack.back();
      if (ParseHexColor(v, c) || NamedColor(v, c)) {
        // Tag colours are scaled by the base alpha, so fading the element fades its coloured parts
        // too.
        c.a *= base.a;
        stack.push_back(c);
      } else {
        known = false;
      }
    } else if (tag == "/color") {
      if (stack.size() > 1) stack.pop_back();
    } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag.starts_with("size=") || tag == "/size") {
      // Accepted and ignored: one face and one size per text element.
    } else {
      known = false;
    }
    if (known) {
      i = gt + 1;
    } else {
      // An unknown tag prints its '<' and the scan resumes right behind it, so a real tag further
      // in is still found: in "<<color=red>" the first '<' is text and the rest is a tag.
      emit(s.substr(lt, 1));
      i = lt + 1;
    }
  }
  return out;
}

// [SECTION] layout

TextLayout LayoutText(const Font& font, std::string_view utf8, const TextSettings& st) {
  TextLayout L;
  float size = st.fontSize;
  L.ascent = font.Ascent(size);
  L.lineHeight = font.LineHeight(size) * st.lineSpacing;
  std::vector<ColoredChar> chars = ParseRichText(utf8, st.color, st.richText);

  auto measure = [&](const std::vector<ColoredChar>& line) {
    float w = 0;
    for (size_t k = 0; k < line.size(); ++k) {
      w += font.Advance(line[k].codepoint, size);
      if (k + 1 < line.size()) w += font.Kerning(line[k].codepoint, line[k + 1].codepoint, size);
    }
    return w;
  };
  // Starting with one empty line keeps back() valid and gives an empty text the height of one
  // line.
  std::vector<std::vector<ColoredChar>> lines(1);
  for (const ColoredChar& c : chars) {
    if (c.codepoint == '\n') {
      lines.emplace_back();
      continue;
    }
    auto& cur = lines.back();
    cur.push_back(c);
    // Needing two characters leaves at least one on each line even if it is wider than the wrap
    // width. Spaces never cause a break, so they may hang past the edge.
    if (st.wrapWidth > 0 && cur.size() > 1 && c.codepoint != ' ' && measure(cur) > st.wrapWidth) {
      // Break at the last space; a word longer than the line breaks where it overflows.
      size_t space = cur.size();
      for (size_t k = cur.size() - 1; k-- > 0;)
        if (cur[k].codepoint == ' ') {
          space = k;
          break;
        }
      std::vector<ColoredChar> next;
      // The space at the break is dropped from both lines: if the 'r' of "to be or" overflows, "to
      // be" stays and "or" starts the next line.
      if (space < cur.size()) {
        next.assign(cur.begin() + static_cast<ptrdiff_t>(space) + 1, cur.end());
        cur.resize(space);
      } else {
        next.push_back(cur.back());
        cur.pop_back();
      }
      lines.push_back(std::move(next));
    }
  }
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float x = 0, y = -static_cast<float>(li) * L.lineHeight;
    for (size_t k = 0; k < line.size(); ++k) {
      L.chars.push_back({line[k].codepoint, {x, y}, line[k].color, static_cast<int>(li)});
      x += font.Advance(line[k].codepoint, size);
      if (k + 1 < line.size()) x += font.Kerning(line[k].codepoint, line[k + 1].codepoint, size);
    }
    L.lineWidths.push_back(x);
    L.width = std::max(L.width, x);
  }
  L.height = static_cast<float>(lines.size() - 1) * L.lineHeight + L.ascent - font.Descent(size);
  return L;
}

// [SECTION] text element

Font* Text::ResolvedFont() const {
  if (font) return font.get();
  static std::shared_ptr<Font> fallback;
  // Shared by the texts without a font of their own; while it is null, each call tries again.
  if (!fallback) fallback = Font::Default();
  return fallback.get();
}

TextLayout Text::Layout() const {
  auto* rt = GetComponent<RectTransform>();
  return CachedLayout(wrap && rt ? rt->rect().width : 0.0f);
}

const TextLayout& Text::CachedLayout(float wrapWidth) const {
  Font* f = ResolvedFont();
  LayoutKey& k = key_;
  // Colour is part of the key because it is stored in every placed character. The resolved pointer
  // catches a default font that turns up while `font` stays null.
  if (k.valid && k.resolved == f && k.font == font && k.fontSize == fontSize && k.wrapWidth == wrapWidth &&
      k.lineSpacing == lineSpacing && k.richText == richText && k.color == color && k.text == text)
    return layout_;
  k.text = text;
  k.font = font;
  k.resolved = f;
  k.fontSize = fontSize;
  k.wrapWidth = wrapWidth;
  k.lineSpacing = lineSpacing;
  k.richText = richText;
  k.color = color;
  k.valid = true;
  if (!f) {
    layout_ = {};
    return layout_;
  }
  TextSettings st;
  st.fontSize = fontSize;
  st.color = color;
  st.richText = richText;
  st.lineSpacing = lineSpacing;
  st.wrapWidth = wrapWidth;
  layout_ = LayoutText(*f, text, st);
  return layout_;
}

float Text::preferredWidth() const {
  Font* f = ResolvedFont();
  if (!f) return 0;
  TextSettings st;
  st.fontSize = fontSize;
  // wrapWidth stays 0, so lines break at newlines alone; going around the cache leaves the drawn
  // layout in place.
  st.richText = richText;
  return LayoutText(*f, text, st).width;
}

float Text::preferredHeight() const { return Layout().height; }

void Text::Populate(const DrawContext& ctx) {
  auto* rt = GetComponent<RectTransform>();
  Font* f = ResolvedFont();
  if (!rt || !f || !ctx.list || text.empty()) return;
  Color tintAlpha = tint();
  tintAlpha.a *= ctx.groupAlpha;
  // Tag colours carry the base alpha as a factor, so nothing could show and the layout is skipped.
  if (color.a * tintAlpha.a <= 0.0f) return;
  Rect r = ctx.rect ? *ctx.rect : rt->rect();
  const TextLayout& L = CachedLayout(wrap ? r.width : 0.0f);
  // The enum runs row by row in threes: MiddleRight is 5, so column 2 and row 1.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + L.height) * 0.5f : r.y + L.height;
  float baseline0 = top - L.ascent;
  // Glyphs are baked at whole pixel sizes from 4 to 256; a text 400 pixels high uses 256 and is
  // enlarged by 400 / 256.
  int px = std::clamp(static_cast<int>(std::lround(fontSize * ctx.pixelScale)), 4, 256);
  float toLocal = ctx.pixelScale > 0 ? 1.0f / ctx.pixelScale : 1.0f;
  // Glyph boxes come in pixels of the baked size; scale them back to this text's units.
  float glyphScale = toLocal * (fontSize * ctx.pixelScale) / static_cast<float>(px);
  const Transform& t = transform();
  for (const PlacedChar& pc : L.chars) {
    const Font::Glyph& g = f->GetGlyph(pc.codepoint, px);
    // The pen positions already include the advance of a glyph without a picture, so skipping it
    // leaves its gap.
    if (!g.visible) continue;
    float lw = L.lineWidths[static_cast<size_t>(pc.line)];
    float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.width - lw) * 0.5f : r.xMax() - lw;
    Vec2 pen{x0 + pc.pen.x, baseline0 + pc.pen.y};
    Vec2 lo = pen + g.min * glyphScale, hi = pen + g.max * glyphScale;
    Vec3 p[4] = {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({lo.x, hi.y, 0}),
                 t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({hi.x, lo.y, 0})};
    Vec2 uv[4] = {{g.uv.x, g.uv.y},
                  {g.uv.x, g.uv.y + g.uv.height},
                  {g.uv.x + g.uv.width, g.uv.y + g.uv.height},
                  {g.uv.x + g.uv.width, g.uv.y}};
    Color c = pc.color * tintAlpha;
    ctx.list->AddQuad(p, uv, c, f->atlas());
  }
}

}  // namespace eng::ui
