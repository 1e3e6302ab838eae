/*
 * Turns queued device events into a per-frame snapshot of keys, buttons, pointer, touches and text
 * that callers poll. The Queue functions only append to one deque; BeginFrame drains it in order
 * into the State and stops at the first event that has to wait for a later frame. EndFrame clears
 * the one-frame flags, scroll and text, so it must run before the next BeginFrame or old presses
 * would show again. All of it is one process-wide State, shared without locks.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <variant>

namespace eng::Input {
namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kButtons = 3;

struct KeyEvent {
  KeyCode key;
  bool down;
};
struct ButtonEvent {
  int button;
  bool down;
  bool fromTouch;
};
struct MoveEvent {
  Vec2 pos;
};
struct ScrollEvent {
  Vec2 delta;
};
struct TouchEvent {
  int finger;
  TouchPhase phase;
  Vec2 pos;
};
struct TextEvent {
  std::string text;
};
using Event = std::variant<KeyEvent, ButtonEvent, MoveEvent, ScrollEvent, TouchEvent, TextEvent>;

struct State {
  std::array<bool, kKeys> held{}, down{}, up{};
  std::array<bool, kButtons> bHeld{}, bDown{}, bUp{};
  Vec2 mouse{0};
  Vec2 scroll{0};
  std::vector<Touch> touches;
  std::string text;
  std::deque<Event> queue;
  bool touchSupported = false;
  // The finger that drives the mouse and button 0, or -1 for none. It keeps that role until it
  // ends or is canceled; other fingers meanwhile show only in the touch list.
  int primaryFinger = -1;
  const void* textEntryOwner = nullptr;
};
State& S() {
  static State s;
  return s;
}

// The result indexes the key arrays unchecked, so a key must lie below KeyCode::Count.
int K(KeyCode k) { return static_cast<int>(k); }

bool TypesText(KeyCode k) {
  // Relies on the enum listing A to Z directly before Alpha0 to Alpha9. Keys left out, such as
  // Escape, Tab and the arrows, still reach the game during text entry.
  return (k >= KeyCode::A && k <= KeyCode::Alpha9) || k == KeyCode::Space || k == KeyCode::Return ||
         k == KeyCode::Backspace || k == KeyCode::Plus || k == KeyCode::Minus || k == KeyCode::Period ||
         k == KeyCode::Comma;
}
// A key a text field has taken this frame reads as up for the game.
bool Taken(KeyCode k) { return S().textEntryOwner && TypesText(k); }
}  // namespace

bool GetKey(KeyCode k) { return !Taken(k) && S().held[K(k)]; }
bool GetKeyDown(KeyCode k) { return !Taken(k) && S().down[K(k)]; }
bool GetKeyUp(KeyCode k) { return !Taken(k) && S().up[K(k)]; }
void SetTextEntryOwner(const void* owner) { S().textEntryOwner = owner; }
// If field B claimed the keyboard before field A releases it, the owners differ and B keeps it.
void ReleaseTextEntry(const void* owner) {
  if (S().textEntryOwner == owner) S().textEntryOwner = nullptr;
}
bool textEntryActive() { return S().textEntryOwner != nullptr; }
bool GetTextEntryKeyDown(KeyCode k) { return S().down[K(k)]; }
// Counts keys taken by text entry too, and a primary finger's touch through button 0.
bool anyKeyDown() {
  auto& s = S();
  return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) || s.bDown[0] || s.bDown[1] || s.bDown[2];
}
bool GetMouseButton(int b) { return b >= 0 && b < kButtons && S().bHeld[b]; }
bool GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().bDown[b]; }
bool GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().bUp[b]; }
Vec3 mousePosition() { return Vec3(S().mouse, 0.0f); }
Vec2 mouseScrollDelta() { return S().scroll; }
int touchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range throws std::out_of_range.
const Touch& GetTouch(int i) { return S().touches.at(static_cast<size_t>(i)); }
const std::vector<Touch>& touches() { return S().touches; }
const std::string& inputString() { return S().text; }
bool touchSupported() { return S().touchSupported; }

void QueueKey(KeyCode key, bool down) { S().queue.push_back(KeyEvent{key, down}); }
void QueueMouseButton(int button, bool down) { S().queue.push_back(ButtonEvent{button, down, false}); }
void QueueMouseMove(Vec2 p) { S().queue.push_back(MoveEvent{p}); }
void QueueScroll(Vec2 d) { S().queue.push_back(ScrollEvent{d}); }
void QueueTouch(int finger, TouchPhase phase, Vec2 p) { S().queue.push_back(TouchEvent{finger, phase, p}); }
void QueueText(const std::string& t) { S().queue.push_back(TextEvent{t}); }
void SetTouchSupported(bool s) { S().touchSupported = s; }

void TapKey(KeyCode key) {
  QueueKey(key, true);
  QueueKey(key, false);
}

void BeginFrame() {
  State& s = S();
  // Touches that ended last frame are gone; the others stand still until moved.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }
  // What has already changed in this call. With A down, A up, B down queued, the first frame takes
  // A down and stops at A up; the second takes A up and B down. Without this, A would be down and
  // up in one frame and never read as held.
  std::array<bool, kKeys> keyTouched{};
  std::array<bool, kButtons> buttonTouched{};
  std::vector<int> fingersTouched;

  while (!s.queue.empty()) {
    Event& e = s.queue.front();
    bool deferred = false;
    std::visit(
        [&](auto& ev) {
          using T = std::decay_t<decltype(ev)>;
          if constexpr (std::is_same_v<T, KeyEvent>) {
            int k = K(ev.key);
            if (keyTouched[k]) {
              deferred = true;
              return;
            }
            keyTouched[k] = true;
            // Only a real change raises a flag, so a repeated down for a held key gives no second
            // press.
            if (ev.down && !s.held[k]) s.down[k] = true;
            if (!ev.down && s.held[k]) s.up[k] = true;
            s.held[k] = ev.down;
          } else if constexpr (std::is_same_v<T, ButtonEvent>) {
            // Not deferred, so an unknown button is dropped from the queue instead of blocking it.
            if (ev.button < 0 || ev.button >= kButtons) return;
            if (buttonTouched[ev.button]) {
              deferred = true;
              return;
            }
            buttonTouched[ev.button] = true;
            if (ev.down && !s.bHeld[ev.button]) s.bDown[ev.button] = true;
            if (!ev.down && s.bHeld[ev.button]) s.bUp[ev.button] = true;
            s.bHeld[ev.button] = ev.down;
          } else if constexpr (std::is_same_v<T, MoveEvent>) {
            s.mouse = ev.pos;
          } else if constexpr (std::is_same_v<T, ScrollEvent>) {
            s.scroll += ev.delta;
          } else if constexpr (std::is_same_v<T, TouchEvent>) {
            if (std::find(fingersTouched.begin(), fingersTouched.end(), ev.finger) != fingersTouched.end()) {
              deferred = true;
              return;
            }
            bool primary = s.primaryFinger == -1 || s.primaryFinger == ev.finger;
            // When one finger lifts and another lands in the same batch, button 0 has already been
            // released this frame. The new press waits, so the release is seen with the button up.
            if (primary && ev.phase == TouchPhase::Began && buttonTouched[0]) {
              deferred = true;
              return;
            }
            fingersTouched.push_back(ev.finger);
            auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == ev.finger; });
            // A second Began for a listed finger replaces its entry, so an id never appears twice.
            if (ev.phase == TouchPhase::Began || it == s.touches.end()) {
              if (it != s.touches.end()) s.touches.erase(it);
              s.touches.push_back({ev.finger, ev.pos, Vec2(0), TouchPhase::Began, 1});
            } else {
              it->deltaPosition = ev.pos - it->position;
              it->position = ev.pos;
              it->phase = ev.phase == TouchPhase::Stationary ? TouchPhase::Moved : ev.phase;
            }
            // The first finger is the pointer and the primary button.
            if (primary) {
              s.mouse = ev.pos;
              if (ev.phase == TouchPhase::Began) {
                s.primaryFinger = ev.finger;
                buttonTouched[0] = true;
                if (!s.bHeld[0]) s.bDown[0] = true;
                s.bHeld[0] = true;
              } else if (ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Canceled) {
                s.primaryFinger = -1;
                buttonTouched[0] = true;
                if (s.bHeld[0]) s.bUp[0] = true;
                s.bHeld[0] = false;
              }
            }
          } else if constexpr (std::is_same_v<T, TextEvent>) {
            s.text += ev.text;
          }
        },
        e);
    if (deferred) break;  // keep the order: everything after waits for the next frame too
    s.queue.pop_front();
  }
}

// Held keys and buttons, the pointer, touches and events still queued carry over to the next
// frame.
void EndFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.bDown.fill(false);
  s.bUp.fill(false);
  s.scroll = Vec2(0);
  s.text.clear();
}

// Also drops queued events and the text entry owner; touch support survives because it is set from
// outside, not built up from events.
void Reset() {
  bool touch = S().touchSupported;
  S() = State{};
  S().touchSupported = touch;
}

}  // namespace eng::Input
