// Lays the event test screen out in the template's look: a card with a title and a back button,
// a scrolling list of the eight inputs (filled with usable defaults) and their buttons, and a
// status line with the outcome of the last button.
#pragma once

namespace eng::ui {
class Button;
class RectTransform;
}  // namespace eng::ui

namespace tpl {

class EventScreen;

struct EventScreenView {
  EventScreen* screen = nullptr;
  /// The host decides what going back means (the admin window returns to its tabs).
  eng::ui::Button* backButton = nullptr;
};

/// The screen filling `parent`, designed for a parent of about 1040 x 1840 canvas units (a
/// phone's portrait canvas); the list scrolls when the parent is shorter. Its references are set,
/// so it binds when its object first becomes active.
EventScreenView BuildEventScreen(eng::ui::RectTransform* parent);

}  // namespace tpl
