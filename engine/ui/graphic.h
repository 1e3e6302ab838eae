// Graphics: the elements that draw (and are hit by touches): images and, in text.h, texts.
#pragma once

#include "engine/ui/draw_list.h"

#include "engine/core/gameobject.h"
#include "engine/tween/tween.h"

#include <memory>

namespace eng::ui {

class RectTransform;

/// Everything a graphic needs to emit its triangles.
struct DrawContext {
  UiDrawList* list = nullptr;
  /// Alpha of the fade groups above.
  float groupAlpha = 1.0f;
  /// Screen pixels per local unit (for sharp text).
  float pixelScale = 1.0f;
  /// The element's rectangle as this frame's walk laid it out (nullptr: ask the RectTransform).
  const Rect* rect = nullptr;
};

/// Base of the elements that draw: a colour, a tint from control transitions and a raycast switch.
class Graphic : public Behaviour, public IFadeTarget, public IColorTarget {
 public:
  Color color = Colors::white;
  /// Whether touches can hit this graphic (and stop at it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// Colour multiplied in by a control's visual transition (white when none).
  void SetTint(const Color& tint) { tint_ = tint; }
  const Color& tint() const { return tint_; }
  /// Fade and colour hooks for tweens: the colour (its alpha for fades).
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }
  /// The colour as drawn: colour × tint × group alpha.
  Color FinalColor(float groupAlpha) const;

  /// Adds the graphic's triangles to the frame's list.
  virtual void Populate(const DrawContext& ctx) = 0;

  // A graphic appearing or going away (its object shown or hidden) changes what touches hit.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Color tint_ = Colors::white;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

/// A coloured quad, optionally showing a sprite, optionally filled partially (gauges, timers).
class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  FillOrigin fillOrigin = 0;
  bool fillClockwise = true;
  /// Keep the sprite's aspect ratio inside the rectangle.
  bool preserveAspect = false;

  /// Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();
  void Populate(const DrawContext& ctx) override;
};

}  // namespace eng::ui
