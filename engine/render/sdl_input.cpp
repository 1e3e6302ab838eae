/*
 * Translates SDL events into queued keys, text, pointer moves, buttons, scroll and touches on the
 * input state. FeedInput picks the event type, sends key and button codes through the two mapping
 * functions and drops codes they don't map. Positions are flipped to a bottom-left origin, from
 * window points for the mouse and from fractions of the window for touches.
 */
#include "engine/render/sdl_input.h"

#include "engine/input/input.h"

#include <SDL.h>

namespace eng {
namespace {

KeyCode MapKey(SDL_Keycode k) {
  // Offsets carry over, so KeyCode must keep its letters, digits and function keys consecutive:
  // SDLK_c is 2 past SDLK_a and becomes A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    // The key code ignores Shift, so on layouts with plus above equals the bare equals key has to
    // count as Plus.
    case SDLK_PLUS: case SDLK_KP_PLUS: case SDLK_EQUALS: return KeyCode::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_COMMA: return KeyCode::Comma;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button 2 and the right one 3, while here right is 1 and middle 2. The -1
// makes FeedInput drop other buttons.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

void FeedInput(const SDL_Event& ev, int h, float scale, int w) {
  // Window coordinates are in points from the top left; ours are pixels from the bottom left.
  auto point = [&](int x, int y) { return Vec2(x * scale, static_cast<float>(h) - y * scale); };
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat of a held key is dropped, so one press queues one down and one up.
      if (ev.key.repeat) break;
      if (KeyCode k = MapKey(ev.key.keysym.sym); k != KeyCode::None) Input::QueueKey(k, ev.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT: Input::QueueText(ev.text.text); break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID) Input::QueueMouseMove(point(ev.motion.x, ev.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      if (int b = MapButton(ev.button.button); b >= 0) {
        // Queued before the button so the click lands where it happened, even with no motion event
        // before it.
        Input::QueueMouseMove(point(ev.button.x, ev.button.y));
        Input::QueueMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_MOUSEWHEEL: Input::QueueScroll(Vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y))); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch coordinates are normalised to the window, top left origin.
      Vec2 p(ev.tfinger.x * static_cast<float>(w), (1.0f - ev.tfinger.y) * static_cast<float>(h));
      TouchPhase ph = ev.type == SDL_FINGERDOWN ? TouchPhase::Began : ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      Input::SetTouchSupported(true);
      // Masking to 31 bits keeps the id non-negative as an int and the same from finger down to
      // finger up.
      Input::QueueTouch(static_cast<int>(ev.tfinger.fingerId & 0x7fffffff), ph, p);
      break;
    }
    default: break;
  }
}

}  // namespace eng
