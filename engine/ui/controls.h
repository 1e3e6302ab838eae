// Controls: buttons, toggles, text input fields, drop-downs and scroll views.
#pragma once

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

namespace eng::ui {

enum class Transition { None, ColorTint };

/// Base of the controls: interactable switch (also gated by fade groups) and a colour transition.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  /// The graphic tinted by the transition (the control's own Image when not set).
  ObjectRef<Graphic> targetGraphic;
  Color normalColor = Colors::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Interactable, and every fade group above allows interaction.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnPointerEnter(PointerEventData&) override;
  void OnPointerExit(PointerEventData&) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  Graphic* Target() const;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  mutable GroupStateCache groups_;  // asked every frame by the tint
};

/// A push button: a click raises onClick.
class Button : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData&) override;
  /// Clicks it as a touch would (when interactable).
  void Press();
};

/// An on/off switch; the check graphic shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Toggle)
 public:
  ObjectRef<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Sets the value, notifying when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(PointerEventData&) override;
  void Start() override;

 private:
  void Refresh();
  bool isOn_ = false;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber };

/// A one-line text entry: click to focus, type (Input::inputString), Backspace deletes, Return
/// or a click elsewhere ends the edit.
class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler, public ISelectHandler {
  ENGINE_COMPONENT(InputField)
 public:
  ObjectRef<Text> textComponent;
  /// Shown while the text is empty.
  ObjectRef<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  /// Maximum number of characters; 0 means no limit.
  int characterLimit = 0;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData&) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void Start() override;
  void OnDisable() override;
  ~InputField() override;

  /// Whether `c` may be appended to `current` under the content type.
  static bool Accepts(ContentType type, const std::string& current, uint32_t c);

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
  float caretTime_ = 0;
};

/// A drop-down list: the caption shows the chosen option; a click opens the list.
class Dropdown : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Dropdown)
 public:
  struct OptionData {
    std::string text;
  };
  std::vector<OptionData> options;
  ObjectRef<Text> captionText;
  Event<int> onValueChanged;
  /// Height of one row of the open list, in canvas units.
  float itemHeight = 80.0f;

  int value() const { return value_; }
  /// Selects an option (clamped to the options), notifying when it changes.
  void SetValue(int v);
  /// Selects without raising onValueChanged (the tweakables' silent set).
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  /// Shows the chosen option's text in the caption.
  void RefreshShownValue();
  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEventData&) override;
  void Start() override;
  void OnDisable() override;

 private:
  int value_ = 0;
  ObjectRef<GameObject> list_;
  ObjectRef<GameObject> blocker_;
};

/// A scroll view: dragging (or the wheel) moves the content inside the viewport, clamped.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler,
                   public IScrollHandler {
  ENGINE_COMPONENT(ScrollRect)
 public:
  ObjectRef<RectTransform> content;
  /// The visible area; the ScrollRect's own rectangle when not set.
  ObjectRef<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  /// Velocity kept per second after a release.
  float decelerationRate = 0.135f;
  float scrollSensitivity = 40.0f;
  Event<Vec2> onValueChanged;

  /// 0 at the bottom/left end of the content, 1 at the top/right end.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }

  void OnBeginDrag(PointerEventData&) override;
  void OnDrag(PointerEventData&) override;
  void OnEndDrag(PointerEventData&) override;
  void OnScroll(PointerEventData&) override;
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  void MoveContent(Vec2 deltaUnits);
  Vec2 Overflow() const;  // content size beyond the viewport, per axis (>= 0)
  bool dragging_ = false;
  Vec2 velocity_{0};
  Vec2 prevPos_{0};
};

}  // namespace eng::ui
