/*
 * Keeps the floating button on a screen edge and opens the admin window from it. Dragging writes
 * the position directly; releasing, showing or resizing calls Snap, which picks a target that
 * Update glides to over the next frames. Positions and _halfSize are worked out in screen pixels
 * while the RectTransform holds canvas units, so each crossing goes through PixelsPerUnit. Init
 * fills in component references that were not set beforehand, and without a RectTransform the
 * button does not move.
 */
#include "tools/admin/admin_popup.h"

#include "engine/core/gameobject.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/log_page.h"
#include "tools/admin/admin_screen_manager.h"

#include <algorithm>
#include <cmath>

namespace Admin {

void AdminPopup::Awake() {
  eng::ObjectRef<AdminPopup> self(this);
  _sizeSub = eng::Screen::sizeChanged().Subscribe(this, [self](int, int) {
    if (self) self->OnViewportDimensionsChanged();
  });
}

void AdminPopup::OnDestroy() { eng::Screen::sizeChanged().Unsubscribe(_sizeSub); }

float AdminPopup::PixelsPerUnit() const {
  if (auto* canvas = GetComponentInParent<eng::ui::Canvas>(true)) return canvas->scaleFactor();
  return 1.0f;
}

void AdminPopup::Init() {
  if (!_rect) _rect = GetComponent<eng::ui::RectTransform>();
  if (!_backgroundImage) _backgroundImage = GetComponent<eng::ui::Image>();
  if (!_fader) _fader = GetComponent<eng::ui::CanvasGroup>();
  if (_rect) _halfSize = _rect->sizeDelta * 0.5f * PixelsPerUnit();
  if (_logPopup) _logPopup->Init();
}

eng::Vec2 AdminPopup::ScreenPosition() const {
  // The button hangs from the canvas's bottom-left corner, so its anchored position is its
  // centre in canvas units.
  return _rect ? _rect->anchoredPosition * PixelsPerUnit() : eng::Vec2(0);
}

void AdminPopup::SetScreenPosition(eng::Vec2 pixels) {
  if (_rect) _rect->anchoredPosition = pixels / PixelsPerUnit();
}

// The nearer pair of edges wins and a tie goes to top or bottom. On a 1000 by 600 screen with a
// half size of 50, (200, 500) is 200 from the side and 100 from the top, so it lands at (200,
// 550).
eng::Vec2 AdminPopup::SnapToEdge(eng::Vec2 pos, eng::Vec2 half, eng::Vec2 screen) {
  const float x = pos.x, y = pos.y, W = screen.x, H = screen.y;
  const float toSide = std::min(x, std::fabs(x - W));
  const float toTopOrBottom = std::min(std::fabs(y), std::fabs(y - H));
  // A screen smaller than the button keeps it at the first edge rather than inverting the clamp.
  auto clamp = [](float v, float lo, float hi) { return hi < lo ? lo : std::clamp(v, lo, hi); };
  if (toSide < toTopOrBottom)
    return {x < std::fabs(x - W) ? half.x : W - half.x, clamp(y, half.y, H - half.y)};
  return {clamp(x, half.x, W - half.x), std::fabs(y) < std::fabs(y - H) ? half.y : H - half.y};
}

void AdminPopup::Snap() {
  // Starting from the current position lets a snap that interrupts another glide carry on without
  // a jump.
  _moveFrom = ScreenPosition();
  _moveTo = SnapToEdge(_moveFrom, _halfSize,
                       {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
  _moveT = 0;
  _moving = true;
}

void AdminPopup::Update() {
  if (_countsText && _logPopup) _countsText->text = _logPopup->CountsText();
  if (!_moving) return;
  // Unscaled time keeps the glide going at time scale 0. With frames of 0.1 s, _moveT runs 0.4,
  // 0.8, 1, and the cap stops it overshooting _moveTo.
  _moveT = std::min(1.0f, _moveT + 4.0f * eng::Time::unscaledDeltaTime());
  SetScreenPosition(_moveFrom + (_moveTo - _moveFrom) * _moveT);
  if (_moveT >= 1.0f) _moving = false;
}

void AdminPopup::Show() {
  if (_fader) {
    _fader->interactable = true;
    _fader->blocksRaycasts = true;
    _fader->alpha = 1;
  }
  if (_logPopup) _logPopup->ResetCounts();
  OnViewportDimensionsChanged();
}

void AdminPopup::Hide() {
  if (_fader) {
    _fader->interactable = false;
    _fader->blocksRaycasts = false;
    _fader->alpha = 0;
  }
  // Cleared here because a drag cut short by hiding may not reach OnEndDrag, and a flag left set
  // would block later clicks.
  _isPopupBeingDragged = false;
}

void AdminPopup::OnViewportDimensionsChanged() {
  if (!gameObject().activeInHierarchy()) return;
  if (_rect) _halfSize = _rect->sizeDelta * 0.5f * PixelsPerUnit();
  Snap();
}

void AdminPopup::OnPointerClick(eng::ui::PointerEventData& e) {
  if (_isPopupBeingDragged || e.dragging) return;
  if (_adminManager) _adminManager->ShowAdminWindow();
}

void AdminPopup::OnBeginDrag(eng::ui::PointerEventData&) {
  _isPopupBeingDragged = true;
  // A glide still running would overwrite the dragged position in Update.
  _moving = false;
}

void AdminPopup::OnDrag(eng::ui::PointerEventData& e) { SetScreenPosition(e.position); }

void AdminPopup::OnEndDrag(eng::ui::PointerEventData&) {
  Snap();
  _isPopupBeingDragged = false;
}

}  // namespace Admin
