// Input state, latched once per frame: keys, the primary mouse button, the pointer and touches.
//
// Positions are in screen pixels with the origin at the bottom left. The first touch also
// drives the pointer position and mouse button 0, so code that reads only the mouse works with
// a finger. Backends (SDL) and tests feed events through the Queue* functions; each event takes
// effect at the start of the next frame, and a key, button or finger changes at most once per
// frame (a press and release queued together span two frames).
#pragma once

#include "engine/core/math.h"

#include <string>
#include <vector>

namespace eng {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Plus, Minus, Period, Comma,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

namespace Input {
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKeyDown();
/// Mouse buttons: 0 primary, 1 secondary, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vec3 mousePosition();
Vec2 mouseScrollDelta();
int touchCount();
const Touch& GetTouch(int index);
const std::vector<Touch>& touches();
/// Text typed this frame (UTF-8).
const std::string& inputString();

// [SECTION] text entry
// While a text field has the keyboard, the keys that type (letters, digits, space, punctuation,
// Backspace, Return) read as up for everyone else, so typing "c" into a field does not also
// press the game's C. The field itself reads them with GetTextEntryKeyDown.
void SetTextEntryOwner(const void* owner);
/// Gives the keyboard back, when `owner` still holds it.
void ReleaseTextEntry(const void* owner);
bool textEntryActive();
bool GetTextEntryKeyDown(KeyCode key);
bool touchSupported();

// [SECTION] feeding events (backends and tests)
void QueueKey(KeyCode key, bool down);
void QueueMouseButton(int button, bool down);
void QueueMouseMove(Vec2 position);
void QueueScroll(Vec2 delta);
void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
void QueueText(const std::string& utf8);
void SetTouchSupported(bool supported);

// Test helpers: a whole press, or a touch that begins, moves along and ends.
void TapKey(KeyCode key);

// Engine: latch queued events at frame start, clear per-frame flags at frame end.
void BeginFrame();
void EndFrame();
void Reset();
}  // namespace Input

}  // namespace eng
