// The event test screen on the frame with the event kit's own objects, posting to a real
// collector on 127.0.0.1: each button pressed on screen (injected pointer, test clock) leaves its
// event with the typed fields; statistics change only for numbers; a screen missing a reference
// names it and binds nothing.
#include "app/collector/collector_lib/collector.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/kit_fixture.h"
#include "eventkit/manager/event_sources.h"
#include "template/ui/event_screen.h"
#include "template/ui/event_screen_builder.h"

#include "../template_test.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

using tpl::EnumGamestatTypeStd;
using tpl::EventScreen;

namespace {

// A fixed source for the saved level. The frame receives only its address, so the fixture holds it
// as a member for as long as the engine runs.
struct SavedLevel : eventkit::SavedLevelSource {
  int SavedLevelNumber() const override { return 2; }
};

class EventScreenTest : public TemplateTest {
 protected:
  void SetUp() override {
    // The size is set before any canvas is built, since taps are aimed at screen positions that
    // come out of the layout.
    eng::Screen::SetSize(1080, 1920);
    collector_ = eventkit::test::StartTestCollector();
    ASSERT_TRUE(collector_);
  }
  void TearDown() override {
    // The engine has to go first: its kit posts to the collector, and the frame points at saved_.
    // Left to the destructors, the members of this class would die before the engine in the base
    // class.
    engine_.reset();
    collector_.reset();
    // The forced network state and the cached advertising id belong to the process, not to the
    // engine, so they would leak into the next test.
    eng::Platform::ForceInternetReachable(std::nullopt);
    eventkit::AdvertisingIdUtils::ClearCache();
  }

  /// The frame through its start-up, its kit posting to the collector (or no kit at all).
  void LoadFrame(bool withKit = true) {
    // Does the work of Loaded() by hand, because the frame here also needs the collector's
    // address, the saved level and the choice to leave the kit out.
    game = eng::GameObject::Create("Game")->AddComponent<TestGameManager>();
    tpl::EventKitParts kit;
    kit.startSessionPinger = false;
    if (withKit) kit.eventsUrl = collector_->baseUrl();
    core = tpl::BuildTemplateFrame(
        {.gameManagerSpecific = game, .eventKit = std::move(kit), .buildEventKit = withKit, .savedLevel = &saved_});
    for (int i = 0; i < 20 && !core->hasGameLoaded(); ++i) engine_->RunFrames(1);
    ASSERT_TRUE(core->hasGameLoaded());
  }
  /// The laid-out screen on a canvas of its own, started.
  EventScreen* Screen() {
    eng::ui::Canvas* canvas = eng::ui::CreateCanvas("EventCanvas");
    EventScreen* s = tpl::BuildEventScreen(canvas->rectTransform()).screen;
    // The screen binds its buttons in its first frame, not while it is being built. A test that
    // wants a reference missing has to clear it between those two moments.
    engine_->RunFrames(1);
    return s;
  }
  /// A tap on the element's centre as the player makes it.
  void Press(eng::Component* element) {
    auto* rt = element->GetComponent<eng::ui::RectTransform>();
    eng::ui::LayoutChain(*rt);
    eng::Vec3 corners[4];
    rt->GetWorldCorners(corners);  // an overlay canvas: world units are screen pixels
    // Corners 0 and 2 lie diagonally opposite each other, so their average is the centre. Two
    // neighbouring corners would give a point on the edge.
    eng::Input::QueueMouseMove(eng::Vec2(corners[0] + corners[2]) * 0.5f);
    eng::Input::QueueMouseButton(0, true);
    engine_->RunFrames(1);
    // The release waits for its own frame. Queued together with the press, the button might not
    // see a full click.
    eng::Input::QueueMouseButton(0, false);
    engine_->RunFrames(1);
  }
  /// Runs frames with a little real time each until the collector holds `n` events of `type`;
  /// their value objects, in the order sent.
  std::vector<nlohmann::ordered_json> WaitFor(const std::string& type, size_t n = 1) {
    // The deadline is in real time because the requests travel over a real connection, which the
    // test clock does not move. After ten seconds the loop gives up and returns what has arrived,
    // and the caller's check on the count then fails.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<collector::StoredEvent> seen;
    while (std::chrono::steady_clock::now() < end) {
      seen = collector_->Events(type);
      if (seen.size() >= n) break;
      // Frames have to go on while waiting, as the kit does its work inside the engine's loop. The
      // short sleep leaves time for the request itself.
      engine_->RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<nlohmann::ordered_json> values;
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {  // the collector lists the newest first
      const auto e = nlohmann::json::parse(it->eventJson);
      // The value is JSON text stored as a string inside the event's JSON, so it needs a second
      // parse. The ordered type keeps the members as they were sent, which a plain json object
      // would sort by name.
      values.push_back(nlohmann::ordered_json::parse(e["value"].get<std::string>()));
    }
    return values;
  }
  // Lists the member names in the order sent, so comparing the result checks the names, their
  // number and their sequence at once.
  static std::vector<std::string> Keys(const nlohmann::ordered_json& o) {
    std::vector<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
    return k;
  }

  SavedLevel saved_;
  std::unique_ptr<collector::Collector> collector_;
};

TEST_F(EventScreenTest, EachButtonPressedOnScreenLeavesItsEventWithTheTypedFieldsAtTheCollector) {
  LoadFrame();
  EventScreen* s = Screen();
  ASSERT_TRUE(s->IsBound());
  s->_genericActionNameInput->SetText("jump");
  // The quotation marks have to survive being escaped twice, once in the value and once more when
  // the value becomes a string in the event.
  s->_genericActionContentInput->SetText("double \"high\"");
  s->_perfectActionNameInput->SetText("landing");
  s->_menuNameInput->SetText("shop");
  s->_UiButtonNameInput->SetText("buy");
  s->_spentCurrencyReasonInput->SetText("skin");

  struct Case {
    eng::ui::Button* button;
    const char* type;
    std::vector<std::string> keys;
    nlohmann::ordered_json fields;  // the value's members that do not depend on time
  };
  // Read from the frame instead of written as a number, so the test follows whatever level the
  // frame works out from its saved source.
  const int real = core->RealLevel();
  const Case cases[] = {
      {s->_sendGenericActionButton.get(), "generic_action", {"app_key", "levelId", "action", "level_time", "value"},
       {{"levelId", real}, {"action", "jump"}, {"value", {{"action_content_demo", "double \"high\""}}}}},
      {s->_sendPerfectActionButton.get(), "perfect_action", {"app_key", "levelId", "action", "level_time"},
       {{"levelId", real}, {"action", "landing"}}},
      {s->_sendEnterMenuButton.get(), "enter_menu", {"app_key", "menu_name"}, {{"menu_name", "shop"}}},
      {s->_sendExitMenuButton.get(), "exit_menu", {"app_key", "menu_name"}, {{"menu_name", "shop"}}},
      {s->_sendUiButtonClickedButton.get(), "ui_click_button", {"app_key", "menu_name", "button_name"},
       {{"menu_name", "shop"}, {"button_name", "buy"}}},
      {s->_sendSoftCurrencyButton.get(), "resource_spent",
       {"app_key", "resource_type", "old_value", "new_value", "reason"},
       {{"resource_type", "SoftCurrency"}, {"old_value", 80}, {"new_value", 20}, {"reason", "skin"}}},
  };
  eng::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Press(c.button);
    const auto values = WaitFor(c.type);
    ASSERT_EQ(values.size(), 1u) << "one press, one event";
    const auto& v = values[0];
    // The key list covers level_time as well, which is left out of the expected fields because it
    // depends on the clock. The app key is only required not to be empty.
    EXPECT_EQ(Keys(v), c.keys);
    EXPECT_FALSE(v["app_key"].get<std::string>().empty());
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) EXPECT_EQ(v[it.key()], it.value()) << it.key();
    EXPECT_NE(s->_statusText->text.find(c.type), std::string::npos) << s->_statusText->text;
  }
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(EventScreenTest, ProgressAndScoreSetTheirStatisticOnlyForANumber) {
  LoadFrame();
  EventScreen* s = Screen();
  Press(s->_sendProgressButton.get());  // the screen's default, 0.5
  EXPECT_FLOAT_EQ(Stat(EnumGamestatTypeStd::LevelProgress).ValueCurrent(), 0.5f);
  // Negative and fractional on purpose. -12.25 has an exact binary form, so nothing is lost on the
  // way from text to statistic.
  s->_scoreInput->SetText("-12.25");
  Press(s->_sendScoreButton.get());
  EXPECT_FLOAT_EQ(Stat(EnumGamestatTypeStd::Score).ValueCurrent(), -12.25f);

  struct Case {
    eng::ui::InputField* input;
    eng::ui::Button* button;
    EnumGamestatTypeStd stat;
    const char* text;
  } cases[] = {
      {s->_progressInput.get(), s->_sendProgressButton.get(), EnumGamestatTypeStd::LevelProgress, ""},
      {s->_progressInput.get(), s->_sendProgressButton.get(), EnumGamestatTypeStd::LevelProgress, "-"},
      {s->_scoreInput.get(), s->_sendScoreButton.get(), EnumGamestatTypeStd::Score, "."},
      {s->_scoreInput.get(), s->_sendScoreButton.get(), EnumGamestatTypeStd::Score, "abc"},
      {s->_scoreInput.get(), s->_sendScoreButton.get(), EnumGamestatTypeStd::Score, "12abc"},
      {s->_scoreInput.get(), s->_sendScoreButton.get(), EnumGamestatTypeStd::Score, "1e999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A numeric field could filter the letters out before the screen reads them, and the refusal
    // would then never be reached.
    c.input->contentType = eng::ui::ContentType::Standard;  // a field that lets anything in
    c.input->SetText(c.text);
    // Taken anew for each case, since the two statistics differ: progress stands at 0.5 and the
    // score at -12.25 from the presses above.
    const float before = Stat(c.stat).ValueCurrent();
    eng::LogCapture log;
    Press(c.button);
    EXPECT_EQ(Stat(c.stat).ValueCurrent(), before);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "is not a number"), 1);
    // The pair of counts means one refusal and no other error beside it.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_NE(s->_statusText->text.find("unchanged"), std::string::npos);
  }
}

// The whole text has to be one finite number, with only surrounding blanks allowed. So " 120 "
// gives 120, while "0.5.5" is refused instead of being read as 0.5. 1e40 would fit a double but
// exceeds the float maximum of about 3.4e38, so it counts as no number.
TEST_F(EventScreenTest, NumbersAreReadWhole) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {{"0.5", 0.5f}, {" 120 ", 120.0f}, {"+3", 3.0f}, {"-0.25", -0.25f}, {"1e3", 1000.0f},
               {"", std::nullopt}, {"  ", std::nullopt}, {"0.5.5", std::nullopt}, {"0,5", std::nullopt},
               {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e40", std::nullopt}, {"++1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(EventScreen::ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(EventScreenTest, EachMissingReferenceIsNamedAndNothingIsBound) {
  LoadFrame();
  struct Ref {
    const char* name;
    std::function<void(EventScreen&)> clear;
    bool required;
  };
// Builds the name and the clearing function from the same token, so the name expected in the log
// cannot drift away from the field that was cleared. The function captures nothing and works on
// whichever screen it is given.
#define EVENT_SCREEN_REF(field, required) Ref{#field, [](EventScreen& s) { s.field = nullptr; }, required}
  const Ref refs[] = {
      EVENT_SCREEN_REF(_progressInput, true),           EVENT_SCREEN_REF(_scoreInput, true),
      EVENT_SCREEN_REF(_genericActionNameInput, true),  EVENT_SCREEN_REF(_genericActionContentInput, true),
      EVENT_SCREEN_REF(_perfectActionNameInput, true),  EVENT_SCREEN_REF(_menuNameInput, true),
      EVENT_SCREEN_REF(_UiButtonNameInput, true),       EVENT_SCREEN_REF(_sendProgressButton, true),
      EVENT_SCREEN_REF(_sendScoreButton, true),         EVENT_SCREEN_REF(_sendGenericActionButton, true),
      EVENT_SCREEN_REF(_sendPerfectActionButton, true), EVENT_SCREEN_REF(_sendEnterMenuButton, true),
      EVENT_SCREEN_REF(_sendExitMenuButton, true),      EVENT_SCREEN_REF(_sendUiButtonClickedButton, true),
      EVENT_SCREEN_REF(_spentCurrencyReasonInput, false), EVENT_SCREEN_REF(_sendSoftCurrencyButton, false),
  };
#undef EVENT_SCREEN_REF
  eng::ui::Canvas* canvas = eng::ui::CreateCanvas("EventCanvas");
  for (const Ref& r : refs) {
    SCOPED_TRACE(r.name);
    EventScreen* s = tpl::BuildEventScreen(canvas->rectTransform()).screen;
    // Cleared before the first frame, so the screen already finds the gap when it checks its
    // references.
    r.clear(*s);
    eng::LogCapture log;
    engine_->RunFrames(1);
    // One missing required reference stops the binding as a whole, while a missing optional one
    // leaves the rest of the screen working and logs nothing.
    EXPECT_EQ(s->IsBound(), !r.required);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "Object is null"), r.required ? 1 : 0);
    if (r.required) {
      EXPECT_TRUE(log.Contains(std::string("[EventScreen] Object is null: ") + r.name));
    }
    const float progress = Stat(EnumGamestatTypeStd::LevelProgress).ValueCurrent();
    // Skipped in the case where the progress button is itself the missing reference, since there
    // is then nothing to press.
    if (r.required && s->_sendProgressButton) {
      // Calls the button directly, without pointer or layout, so an unchanged statistic can only
      // mean that no handler is attached.
      s->_sendProgressButton->Press();
      EXPECT_EQ(Stat(EnumGamestatTypeStd::LevelProgress).ValueCurrent(), progress) << "unbound buttons do nothing";
    }
    // All cases share one canvas, so each screen is removed before the next is built and only one
    // is ever there to write to the log.
    eng::Destroy(&s->gameObject());
    engine_->RunFrames(1);
  }
  // Without its reason field the spending is refused by name, not sent with a null reason.
  EventScreen* s = tpl::BuildEventScreen(canvas->rectTransform()).screen;
  s->_spentCurrencyReasonInput = nullptr;
  engine_->RunFrames(1);
  eng::LogCapture log;
  // The button is bound here, because the reason field is optional. The check therefore has to
  // happen at the moment of the press.
  s->_sendSoftCurrencyButton->Press();
  EXPECT_TRUE(log.Contains("resource_spent not sent: _spentCurrencyReasonInput is not set"));
}

TEST_F(EventScreenTest, WithoutTheKitAButtonSaysItSentNothing) {
  LoadFrame(/*withKit=*/false);
  EventScreen* s = Screen();
  // Binding depends only on the screen's own references, so it succeeds without the kit. The lack
  // of it first shows when an event is to be sent.
  ASSERT_TRUE(s->IsBound());
  eng::LogCapture log;
  Press(s->_sendPerfectActionButton.get());
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "perfect_action not sent: the frame runs without the event kit"), 1);
  EXPECT_NE(s->_statusText->text.find("not sent"), std::string::npos);
  Press(s->_sendProgressButton.get());  // the statistics need no kit
  EXPECT_FLOAT_EQ(Stat(EnumGamestatTypeStd::LevelProgress).ValueCurrent(), 0.5f);
}

}  // namespace
