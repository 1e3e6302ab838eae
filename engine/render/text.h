// World-space texts drawn from a font atlas baked with stb_truetype (the font file comes from
// RenderSettings::fontPath, $RACE_FONT or the installed DejaVu Sans).
#pragma once

#include "engine/render/renderer.h"

#include <memory>
#include <string>

namespace eng {

/// A TrueType font baked into an alpha atlas at one pixel size.
class Font {
 public:
  /// The font at `path`; nullptr with an error line when the file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight = 48.0f);
  /// The default font of the render settings (cached per path).
  static std::shared_ptr<Font> Default();
  /// The bold face of the default font (its "-Bold" file beside it), or the default font when
  /// there is none: short labels seen from far away.
  static std::shared_ptr<Font> DefaultBold();

  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen, pixels, y up
    float u0, v0, u1, v1;
    float advance;
  };
  /// The glyph of a code point ('?' for ones the atlas or the font lacks).
  const Glyph& GetGlyph(uint32_t codepoint) const;
  /// True when the atlas holds the code point and the font draws it (Latin-1, œ Œ Ÿ, dashes,
  /// typographic quotes and apostrophe, bullet, ellipsis, euro).
  bool HasGlyph(uint32_t codepoint) const;
  float pixelHeight() const { return pixelHeight_; }
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  /// Width in pixels of one line of UTF-8 text.
  float MeasureLine(const std::string& utf8) const;

  /// Decodes UTF-8; malformed bytes become U+FFFD.
  static std::vector<uint32_t> DecodeUtf8(const std::string& s);
  /// The same into `out` (cleared first), for callers that keep the buffer between frames.
  static void DecodeUtf8(const std::string& s, std::vector<uint32_t>& out);

 private:
  float pixelHeight_ = 48, lineHeight_ = 56, ascent_ = 40;
  std::shared_ptr<Texture> atlas_;
  int IndexOf(uint32_t codepoint) const;
  std::vector<Glyph> glyphs_;  // code points 32..255, then the extra ones in increasing order
  std::vector<uint32_t> codes_;
  std::vector<bool> present_;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A text in the world, in the object's x/y plane (or facing the camera).
class WorldText final : public Renderer {
  ENGINE_COMPONENT(WorldText)
 public:
  WorldText();
  std::string text;
  Color color{1};
  /// World height of one line.
  float characterSize = 0.5f;
  float fontSize = 1.0f;  // multiplies characterSize (the effects animate it)
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool billboard = false;
  /// A rim of this colour around the glyphs (none while its alpha is 0), `outlineWidth` times
  /// the line height thick, fading with the text: a coloured text stays readable on a light or
  /// busy background.
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0.05f;
  std::shared_ptr<Font> font;

  Bounds bounds() const override;
  void Submit(DrawList& list, const CameraView& view) override;
};

}  // namespace eng
