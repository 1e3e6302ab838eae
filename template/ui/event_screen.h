// The event test screen: a play-tester types names and values and sends each standard event of
// the kit by hand, or sets the two statistics the kit's milestones follow.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "template/services/type_refs.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng::ui {
class Button;
class InputField;
class Text;
}  // namespace eng::ui

namespace eventkit {
class EventManager;
}

namespace tpl {

class CoreGameManager;

class EventScreen : public eng::Behaviour {
  ENGINE_COMPONENT(EventScreen)
 public:
  eng::ObjectRef<eng::ui::InputField> _progressInput, _scoreInput, _genericActionNameInput, _genericActionContentInput,
      _perfectActionNameInput, _menuNameInput, _UiButtonNameInput, _spentCurrencyReasonInput;
  eng::ObjectRef<eng::ui::Button> _sendProgressButton, _sendScoreButton, _sendGenericActionButton,
      _sendPerfectActionButton, _sendEnterMenuButton, _sendExitMenuButton, _sendUiButtonClickedButton,
      _sendSoftCurrencyButton;
  /// Taken from the frame when the screen starts.
  eng::ObjectRef<CoreGameManager> _coreGameManager;
  /// Optional: the outcome of the last button, for the tester.
  eng::ObjectRef<eng::ui::Text> _statusText;

  /// Checks the references (each missing one logs "Object is null" with its name and leaves the
  /// buttons unbound), takes the core game manager and binds the buttons.
  void Start() override;
  bool IsBound() const { return _bound; }

  // One operation per button. A failure is logged as an error and shown on the status line.
  /// Sets the current LevelProgress to the progress text; text that is not a number changes nothing.
  void SendProgress();
  /// Sets the current Score to the score text; text that is not a number changes nothing.
  void SendScore();
  /// "generic_action" named by its input, with "action_content_demo" = the content text.
  void SendGenericAction();
  void SendPerfectAction();
  void SendEnterMenu();
  void SendExitMenu();
  /// "ui_click_button" with the menu name and button name texts.
  void SendUiButtonClicked();
  /// "resource_spent" of SoftCurrency from 80 to 20 with the reason text.
  void SendSoftCurrency();

  /// A whole finite number (surrounding blanks allowed), or nothing.
  static std::optional<float> ParseFloat(std::string_view text);

 private:
  void SetStatistic(EnumGamestatTypeStd type, const eng::ObjectRef<eng::ui::InputField>& input);
  /// Runs `send` on the kit's event manager, logging and showing what became of `eventType`.
  template <class Send>
  void SendToKit(const char* eventType, const std::string& what, Send&& send);
  CoreGameManager* Game();
  eventkit::EventManager* KitEvents();
  void Status(const std::string& text, bool ok);

  bool _bound = false;
};

}  // namespace tpl
