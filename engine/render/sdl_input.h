// SDL events to the engine's input state (internal to the window backend).
#pragma once

union SDL_Event;

namespace eng {
/// Feeds one keyboard, mouse, wheel, text or touch event; positions become drawable pixels
/// with the origin at the bottom left.
void FeedInput(const SDL_Event& ev, int drawableHeight, float pixelScale, int drawableWidth);
}  // namespace eng
