/*
 * Turns typed text into statistic changes and kit events, one per button press. Start checks the
 * references and binds the buttons only if the required ones are present. The two statistic
 * buttons go through SetStatistic, which parses the text and writes the value; the others go
 * through SendToKit, which finds the kit's event manager and runs the given call on it. Both paths
 * end with a log entry and a status line, for success and failure alike. The game is looked up
 * again whenever the stored reference is empty.
 */
#include "template/ui/event_screen.h"

#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/text.h"
#include "eventkit/events/precondition.h"
#include "eventkit/manager/event_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/gamestat.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <exception>
#include <utility>

namespace tpl {

namespace {

// An input that is not set reads as empty text.
std::string TextOf(const eng::ObjectRef<eng::ui::InputField>& input) { return input ? input->text() : std::string(); }

// The quotes keep an empty or blank name visible in the log and on the status line.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Darker than the palette's button colours: these are read as text on the white card.
constexpr eng::Color kStatusOk{0.1f, 0.52f, 0.22f, 1};
constexpr eng::Color kStatusError{0.8f, 0.18f, 0.18f, 1};

}  // namespace

std::optional<float> EventScreen::ParseFloat(std::string_view text) {
  // Trims spaces and tabs at both ends, as std::from_chars does not skip leading blanks and the
  // end test below would reject trailing ones. " +12.5 " becomes "12.5".
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a leading minus but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "0,5" stops at the comma and is refused. Out-of-range values
  // such as "1e99" fail through ec, while "inf" and "nan" parse and are stopped by the finite
  // test.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

void EventScreen::Start() {
  // The soft currency button, its reason field and the status text are not in this list, so a
  // screen without them still starts. The button is tested when bound, the other two when used.
  const std::pair<const char*, const eng::Object*> required[] = {
      {"_progressInput", _progressInput.get()},
      {"_scoreInput", _scoreInput.get()},
      {"_genericActionNameInput", _genericActionNameInput.get()},
      {"_genericActionContentInput", _genericActionContentInput.get()},
      {"_perfectActionNameInput", _perfectActionNameInput.get()},
      {"_menuNameInput", _menuNameInput.get()},
      {"_UiButtonNameInput", _UiButtonNameInput.get()},
      {"_sendProgressButton", _sendProgressButton.get()},
      {"_sendScoreButton", _sendScoreButton.get()},
      {"_sendGenericActionButton", _sendGenericActionButton.get()},
      {"_sendPerfectActionButton", _sendPerfectActionButton.get()},
      {"_sendEnterMenuButton", _sendEnterMenuButton.get()},
      {"_sendExitMenuButton", _sendExitMenuButton.get()},
      {"_sendUiButtonClickedButton", _sendUiButtonClickedButton.get()},
  };
  bool complete = true;
  for (const auto& [name, object] : required) {
    // Caught inside the loop, so one missing reference does not hide the next: each gets its own
    // log entry.
    try {
      eventkit::Precondition::CheckNotNull(object);
    } catch (const eventkit::EventKitError& e) {
      eng::Log::Error("[EventScreen] {}: {}", e.what(), name);
      complete = false;
    }
  }
  if (!complete) {
    Status("Screen not wired: see the log", false);
    return;
  }
  _coreGameManager = CoreGameManager::Instance();

  // Pairs a button with a member function; a button that is not set is passed over.
  const auto bind = [this](const eng::ObjectRef<eng::ui::Button>& button, void (EventScreen::*action)()) {
    if (button) button->onClick.Subscribe(this, [this, action] { (this->*action)(); });
  };
  bind(_sendProgressButton, &EventScreen::SendProgress);
  bind(_sendScoreButton, &EventScreen::SendScore);
  bind(_sendGenericActionButton, &EventScreen::SendGenericAction);
  bind(_sendPerfectActionButton, &EventScreen::SendPerfectAction);
  bind(_sendEnterMenuButton, &EventScreen::SendEnterMenu);
  bind(_sendExitMenuButton, &EventScreen::SendExitMenu);
  bind(_sendUiButtonClickedButton, &EventScreen::SendUiButtonClicked);
  bind(_sendSoftCurrencyButton, &EventScreen::SendSoftCurrency);
  // Reached only after the checks and the binding, so IsBound stays false on an incomplete screen.
  _bound = true;
}

// [SECTION] the two statistics

void EventScreen::SendProgress() { SetStatistic(EnumGamestatTypeStd::LevelProgress, _progressInput); }
void EventScreen::SendScore() { SetStatistic(EnumGamestatTypeStd::Score, _scoreInput); }

void EventScreen::SetStatistic(EnumGamestatTypeStd type, const eng::ObjectRef<eng::ui::InputField>& input) {
  const std::string name = EnumName(type);
  const std::string text = TextOf(input);
  // Parsed before the statistic is looked up, so bad text is reported as such even when no frame
  // is running.
  const std::optional<float> value = ParseFloat(text);
  if (!value) {
    eng::Log::Error("[EventScreen] {} is not a number: {} unchanged", Quoted(text), name);
    Status(Quoted(text) + " is not a number: " + name + " unchanged", false);
    return;
  }
  CoreGameManager* game = Game();
  // The game's own data is asked first; the static lookup serves when the game or its data is
  // missing. If the data exists but lacks the statistic, there is no second lookup.
  InfoGamestat* stat = game && game->CoreData ? game->CoreData->getInfoGamestat(type) : InfoGamestat::GetGameStat(type);
  if (!stat) {
    eng::Log::Error("[EventScreen] no statistic {}: the template frame is not running", name);
    Status("No statistic " + name + ": no template frame", false);
    return;
  }
  stat->SetNewValueCurrent(*value);
  eng::Log::Info("[EventScreen] {} set to {}", name, *value);
  // The status line repeats the text as typed, while the log shows the parsed number: "0.50"
  // appears as typed here.
  Status(name + " set to " + text, true);
}

// [SECTION] the kit's events

CoreGameManager* EventScreen::Game() {
  // A frame made after the screen started (or a new one) is taken when first needed.
  if (!_coreGameManager) _coreGameManager = CoreGameManager::Instance();
  return _coreGameManager.get();
}

// Null when the game, its frame event manager or the kit's manager is missing; SendToKit reports
// the three cases alike.
eventkit::EventManager* EventScreen::KitEvents() {
  CoreGameManager* game = Game();
  FrameEventManager* frame = game ? game->EventManager() : nullptr;
  return frame ? frame->KitEvents() : nullptr;
}

// The callback runs at most once and before this method returns, so callers can let their lambdas
// capture local variables by reference. "Sent" means that the call returned without throwing; it
// says nothing about delivery.
template <class Send>
void EventScreen::SendToKit(const char* eventType, const std::string& what, Send&& send) {
  eventkit::EventManager* events = KitEvents();
  if (!events) {
    eng::Log::Error("[EventScreen] {} not sent: the frame runs without the event kit", eventType);
    Status(std::string(eventType) + " not sent: no event kit", false);
    return;
  }
  try {
    send(*events);
  } catch (const std::exception& e) {
    eng::Log::Error("[EventScreen] {} not sent: {}", eventType, e.what());
    Status(std::string(eventType) + " not sent: " + e.what(), false);
    return;
  }
  eng::Log::Info("[EventScreen] sent {} {}", eventType, what);
  Status("Sent " + std::string(eventType) + " " + what, true);
}

void EventScreen::SendGenericAction() {
  const std::string action = TextOf(_genericActionNameInput);
  // The kit gets a pointer to this local object, which lives until the method returns.
  eventkit::EventValueJson content = eventkit::EventValueJson::object();
  content["action_content_demo"] = TextOf(_genericActionContentInput);
  SendToKit("generic_action", Quoted(action),
            [&](eventkit::EventManager& e) { e.SendGenericActionEvent(action, &content); });
}

void EventScreen::SendPerfectAction() {
  const std::string action = TextOf(_perfectActionNameInput);
  SendToKit("perfect_action", Quoted(action), [&](eventkit::EventManager& e) { e.SendPerfectActionEvent(action); });
}

void EventScreen::SendEnterMenu() {
  const std::string menu = TextOf(_menuNameInput);
  SendToKit("enter_menu", Quoted(menu), [&](eventkit::EventManager& e) { e.SendEnterMenuEvent(menu); });
}

void EventScreen::SendExitMenu() {
  const std::string menu = TextOf(_menuNameInput);
  SendToKit("exit_menu", Quoted(menu), [&](eventkit::EventManager& e) { e.SendExitMenuEvent(menu); });
}

void EventScreen::SendUiButtonClicked() {
  // The menu name comes from the same field that the enter and exit buttons use.
  const std::string menu = TextOf(_menuNameInput), button = TextOf(_UiButtonNameInput);
  SendToKit("ui_click_button", Quoted(menu) + " / " + Quoted(button),
            [&](eventkit::EventManager& e) { e.SendUiButtonClicked(menu, button); });
}

void EventScreen::SendSoftCurrency() {
  // Tested here because Start does not require this field; an empty reason is still sent.
  if (!_spentCurrencyReasonInput) {
    eng::Log::Error("[EventScreen] resource_spent not sent: _spentCurrencyReasonInput is not set");
    Status("resource_spent not sent: no reason field", false);
    return;
  }
  const std::string reason = TextOf(_spentCurrencyReasonInput);
  SendToKit("resource_spent", "SoftCurrency 80 -> 20 " + Quoted(reason), [&](eventkit::EventManager& e) {
    // The amounts are fixed, 80 before and 20 after. This sends the event and does not write the
    // SoftCurrency statistic.
    e.SendResourceSpentEvent(eventkit::EnumGamestatTypeStd::SoftCurrency, 80, 20, reason);
  });
}

void EventScreen::Status(const std::string& text, bool ok) {
  // Without a status text the outcome is found in the log alone.
  if (!_statusText) return;
  _statusText->text = text;
  _statusText->color = ok ? kStatusOk : kStatusError;
}

}  // namespace tpl
