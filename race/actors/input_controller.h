// The device's touch or mouse input reduced to the few questions the race asks.
#pragma once

#include "engine/core/math.h"

namespace race::InputController {

/// The primary button went down, or the first touch has just begun.
bool TouchStart();
/// The primary button is held, or the first touch has not ended.
bool TouchDown();
/// The primary button went up, or the first touch has just ended.
bool TouchEnd();
/// The pointer position in screen pixels (the first touch drives it).
eng::Vec2 Position();
/// The first touch's finger (or the mouse without touches) is over a UI element.
bool OverUiElements();
bool NonUiTouchStart();
bool NonUiTouchDown();
bool NonUiTouchEnd();

}  // namespace race::InputController
