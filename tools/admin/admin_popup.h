// The admin window's floating button: dragged anywhere, it snaps to the nearest screen edge in
// a quarter of a second of real time; a click (not ending a drag) opens the window.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui.h"

namespace eng::ui {
class LogPage;
}

namespace Admin {

class AdminScreenManager;

class AdminPopup : public eng::Behaviour,
                   public eng::ui::IPointerClickHandler,
                   public eng::ui::IBeginDragHandler,
                   public eng::ui::IDragHandler,
                   public eng::ui::IEndDragHandler {
  ENGINE_COMPONENT(AdminPopup)
 public:
  eng::ObjectRef<eng::ui::RectTransform> _rect;
  eng::Vec2 _halfSize{0};
  eng::ObjectRef<eng::ui::Image> _backgroundImage;
  eng::ObjectRef<eng::ui::CanvasGroup> _fader;
  eng::ObjectRef<AdminScreenManager> _adminManager;
  /// The log page whose counts the button shows.
  eng::ObjectRef<eng::ui::LogPage> _logPopup;
  eng::ObjectRef<eng::ui::Text> _countsText;
  bool _isPopupBeingDragged = false;

  void Init();
  void Show();
  void Hide();
  void OnViewportDimensionsChanged();

  void OnPointerClick(eng::ui::PointerEventData&) override;
  void OnBeginDrag(eng::ui::PointerEventData&) override;
  void OnDrag(eng::ui::PointerEventData& e) override;
  void OnEndDrag(eng::ui::PointerEventData&) override;

  /// Where a button centred at `pos` (screen pixels) with `halfSize` snaps on a `screen`.
  static eng::Vec2 SnapToEdge(eng::Vec2 pos, eng::Vec2 halfSize, eng::Vec2 screen);
  /// The button's centre in screen pixels.
  eng::Vec2 ScreenPosition() const;
  void SetScreenPosition(eng::Vec2 pixels);
  bool isMoving() const { return _moving; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Snap();
  float PixelsPerUnit() const;
  bool _moving = false;
  float _moveT = 0;
  eng::Vec2 _moveFrom{0}, _moveTo{0};
  eng::SubscriptionId _sizeSub = 0;
};

}  // namespace Admin
