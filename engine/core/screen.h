// The screen the game draws to, in pixels; origin at the bottom left as touch positions are.
#pragma once

#include "engine/core/event.h"
#include "engine/core/math.h"

namespace eng {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
};

namespace Screen {
int width();
int height();
float dpi();
/// The part of the screen not covered by notches and rounded corners.
Rect safeArea();
/// Set by the window backend (or a test) when the drawable size changes.
void SetSize(int width, int height, float dpi = 96.0f);
void SetSafeArea(const Rect& r);
/// Raised after the size changed, with the new width and height.
Event<int, int>& sizeChanged();
}  // namespace Screen

}  // namespace eng
