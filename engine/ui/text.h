// Text: fonts from TrueType files (stb_truetype), rich-text colours, measuring and drawing.
#pragma once

#include "engine/ui/graphic.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng::ui {

/// A TrueType font with a glyph atlas that grows as sizes and characters are asked for.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The font in a .ttf file (cached per path); nullptr with an error line when it cannot be read.
  static std::shared_ptr<Font> Load(const std::string& path);
  /// The font named by the setting (SetDefaultPath, else $RACE_FONT, else DejaVu Sans).
  static std::shared_ptr<Font> Default();
  static void SetDefaultPath(const std::string& path);
  static std::string DefaultPath();

  /// Horizontal advance of a character at a size (units = the size's units).
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // negative
  float LineHeight(float size) const;
  /// True when the font file draws the code point (else a text shows the font's empty box).
  bool HasGlyph(uint32_t codepoint) const;

  /// A character baked at a pixel size: box relative to the pen on the baseline (y up) and UVs.
  struct Glyph {
    Vec2 min{0}, max{0};
    Rect uv{};
    bool visible = false;
  };
  const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
  TextureId atlas() const { return atlas_; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TextureId atlas_ = 0;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

/// One character placed by the layout: pen position on the baseline (y up, first line at 0).
struct PlacedChar {
  uint32_t codepoint;
  Vec2 pen;
  Color color;
  int line;
};

/// A laid-out text, before alignment inside a rectangle.
struct TextLayout {
  std::vector<PlacedChar> chars;
  std::vector<float> lineWidths;
  float width = 0;   // widest line
  float height = 0;  // all lines
  float ascent = 0;
  float lineHeight = 0;
};

struct TextSettings {
  float fontSize = 36;
  Color color = Colors::black;
  bool richText = true;
  /// Wrap words at this width; 0 or less never wraps.
  float wrapWidth = 0;
  float lineSpacing = 1.0f;
};

/// Characters with their colours after reading `<color=#rrggbb>`…`</color>` tags.
struct ColoredChar {
  uint32_t codepoint;
  Color color;
};
std::vector<ColoredChar> ParseRichText(std::string_view utf8, const Color& base, bool richText);
/// Lays out a text in the settings' units.
TextLayout LayoutText(const Font& font, std::string_view utf8, const TextSettings& settings);
/// Decodes UTF-8 (bad bytes become U+FFFD).
std::vector<uint32_t> DecodeUtf8(std::string_view s);
/// Removes the last character (not byte) of a UTF-8 text.
void PopUtf8(std::string& s);

/// A text element.
class Text : public Graphic, public ITextTarget {
  ENGINE_COMPONENT(Text)
 public:
  Text() { color = Colors::black; }

  std::string text;
  std::shared_ptr<Font> font;
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  /// Wrap at the rectangle's width; otherwise lines overflow it.
  bool wrap = true;
  float lineSpacing = 1.0f;

  /// Text hook for tweens (counters, scrambles).
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }

  /// Width of the text on one line per paragraph (no wrapping), in canvas units.
  float preferredWidth() const;
  /// Height of the text wrapped at the rectangle's width.
  float preferredHeight() const;
  /// The font in use (the element's or the default one); may be nullptr without any font.
  Font* ResolvedFont() const;
  TextLayout Layout() const;

  void Populate(const DrawContext& ctx) override;

 private:
  // Laying a text out is most of drawing it; a board's text changes far less often than it is drawn.
  struct LayoutKey {
    std::string text;
    std::shared_ptr<Font> font;  // held, so a new font cannot reuse the address
    Font* resolved = nullptr;
    float fontSize = 0, wrapWidth = 0, lineSpacing = 0;
    Color color{};
    bool richText = false;
    bool valid = false;
  };
  /// The layout for the current settings at this wrap width, redone only when one changed.
  const TextLayout& CachedLayout(float wrapWidth) const;
  mutable LayoutKey key_;
  mutable TextLayout layout_;
};

}  // namespace eng::ui
