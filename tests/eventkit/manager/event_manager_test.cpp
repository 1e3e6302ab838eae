/*
 * Checks what each game event turns into: the JSON value handed to the sender, the matching
 * analytics call, and the order of the two. Values set in the fixture stand for the game's
 * statistics and levels, and an interceptor keeps each event as it passes through the sender, so
 * most checks need no network. Sending requires Init first, except for the ad event, and a missing
 * sender or source has to raise an error. The last test follows a whole session to the collector.
 */
#include "eventkit/manager/event_manager.h"

#include "eventkit/manager/manager_fixture.h"

#include <nlohmann/json.hpp>

namespace eventkit {
namespace {

using test::ErrorOf;

class EventManagerTest : public test::ManagerTest {
 protected:
  // Gives each source a distinct value, so a key filled from the wrong one shows up in the
  // expected text. The real level is 7 while the saved level is 0, which separates the events that
  // report 7 from those that report 0 + 1 = 1. The values are read when an event is sent, so a
  // test may change them after Init.
  void InitWithValues() {
    values_.persistent[EnumGamestatTypeStd::NbGames] = 4.7f;  // cut to 4
    values_.persistent[EnumGamestatTypeStd::TimeSinceAppLaunchSecs] = 3.0f;
    values_.persistent[EnumGamestatTypeStd::TimePlayedSecs] = 12.5f;
    values_.current[EnumGamestatTypeStd::TimePlayedSecs] = 0.1f;  // written as a float: 0.1
    values_.realLevel = 7;
    values_.savedLevelNumber = 0;
    manager_->Init(values_.Sources(), false);
  }
  // Each JSON value begins with the app key, so the cases list only what follows it.
  static std::string Key() { return R"({"app_key":"demo_prototype_app",)"; }
};

// One row of the table: what to send, the event type to look up, and the two texts expected from
// it.
struct EventCase {
  const char* name;
  std::function<void(EventManager&)> send;
  const char* type;
  std::string value;       // after the app key
  std::string analytics;   // the analytics call, "" for none
};

TEST_F(EventManagerTest, EveryEventWritesItsKeysInOrderWithTheGamesNumberForm) {
  InitWithValues();
  EventValueJson nested = EventValueJson::object();
  nested["reward"] = 3.0f;
  nested["kind"] = "coins";
  // The three running totals share one fragment because several events carry them in the same
  // order. The game count is an integer, cut from 4.7 to 4, while the times keep their decimal
  // form, so 3 is written as 3.0.
  const std::string totals = R"("total_played_game":4,"total_app_time":3.0,"total_played_time":12.5)";
  // The analytics amount is the old value minus the new one, as in 80 - 20 = 60 for the shop
  // purchase. An absent menu name becomes null in the JSON but an empty part in the analytics
  // text. A missing generic value is written as null, never left out, and a nested map is embedded
  // as an object with its keys in insertion order.
  const std::vector<EventCase> cases = {
      {"application start", [](EventManager& m) { m.SendApplicationStartEvent(12); }, "application_start",
       R"("max_level_app":12,)" + totals + "}", ""},
      {"user status has no max level", [](EventManager& m) { m.SendUserStatusEvent(99); }, "current_user_status",
       totals + "}", ""},
      {"start level: saved level + 1", [](EventManager& m) { m.SendStartLevelEvent(); }, "start_level",
       R"("levelId":1,)" + totals + "}", ""},
      {"end level", [](EventManager& m) { m.SendEndLevelEvent(false); }, "end_level",
       R"("levelId":1,"win":false,)" + totals + R"(,"level_time":0.1})", ""},
      {"finish game", [](EventManager& m) { m.SendFinishAllLevelsEvent(); }, "finish_game", totals + "}",
       "AddDesignEvent(finish_game)"},
      {"critical frame rate: real level", [](EventManager& m) { m.SendCriticalFramerateEvent(21); },
       "critical_framerate", R"("levelId":7,"level_time":0.1,"fps":21})", ""},
      {"perfect action", [](EventManager& m) { m.SendPerfectActionEvent("combo \"x\""); }, "perfect_action",
       R"("levelId":7,"action":"combo \"x\"","level_time":0.1})", "AddDesignEvent(perfect_action:combo \"x\")"},
      {"enter menu", [](EventManager& m) { m.SendEnterMenuEvent("settings"); }, "enter_menu",
       R"("menu_name":"settings"})", "AddDesignEvent(enter_menu:settings)"},
      {"exit menu, absent name", [](EventManager& m) { m.SendExitMenuEvent(nullptr); }, "exit_menu",
       R"("menu_name":null})", "AddDesignEvent(exit_menu:)"},
      {"button", [](EventManager& m) { m.SendUiButtonClicked("core_end_screen", "next"); }, "ui_click_button",
       R"("menu_name":"core_end_screen","button_name":"next"})", ""},
      {"soft currency spent", [](EventManager& m) { m.SendResourceSpentEvent(EnumGamestatTypeStd::SoftCurrency, 80, 20, "shop"); },
       "resource_spent", R"("resource_type":"SoftCurrency","old_value":80,"new_value":20,"reason":"shop"})",
       "AddResourceEvent(Sink, SoftCurrency, 60, currency_spent, shop)"},
      {"acquired reports as spending", [](EventManager& m) { m.SendResourceAcquiredEvent(EnumGamestatTypeStd::HardCurrency, 1, 6, "gift"); },
       "resource_acquired", R"("resource_type":"HardCurrency","old_value":1,"new_value":6,"reason":"gift"})",
       "AddResourceEvent(Sink, HardCurrency, -5, currency_spent, gift)"},
      {"a type outside the table is named by its number",
       [](EventManager& m) { m.SendResourceSpentEvent(static_cast<EnumGamestatTypeStd>(42), 5, 1, "x"); },
       "resource_spent", R"("resource_type":"42","old_value":5,"new_value":1,"reason":"x"})",
       "AddResourceEvent(Sink, 42, 4, currency_spent, x)"},
      {"generic action without a value", [](EventManager& m) { m.SendGenericActionEvent("rewarded_ad_seen", nullptr); },
       "generic_action", R"("levelId":7,"action":"rewarded_ad_seen","level_time":0.1,"value":null})",
       "AddDesignEvent(generic_action:rewarded_ad_seen)"},
      {"generic action with a nested map", [&nested](EventManager& m) { m.SendGenericActionEvent("chest", &nested); },
       "generic_action", R"("levelId":7,"action":"chest","level_time":0.1,"value":{"reward":3.0,"kind":"coins"}})",
       "AddDesignEvent(generic_action:chest)"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture hands out the recorder as const, and clearing it needs write access.
    auto& rec = const_cast<eng::GameAnalyticsRecorder&>(Analytics());
    // Cleared for each case, so that the count below belongs to this event alone.
    rec.ClearCalls();
    c.send(*manager_);
    // Compared as text and not as parsed JSON, because the key order and the number form are what
    // the test is about.
    EXPECT_EQ(LastValue(c.type), Key() + c.value);
    if (c.analytics.empty()) {
      // An empty expectation means that no analytics call may be made at all, which is stricter
      // than not looking.
      EXPECT_TRUE(Analytics().calls().empty());
    } else {
      ASSERT_EQ(Analytics().calls().size(), 1u);
      const eng::SdkCall& call = Analytics().calls()[0];
      std::string text = call.method + "(";
      // Rebuilds the call as "Method(a, b)", with a separator before every argument but the first,
      // to match the form used in the table.
      for (size_t i = 0; i < call.args.size(); ++i) text += (i ? ", " : "") + call.args[i];
      EXPECT_EQ(text + ")", c.analytics);
    }
  }
}

// Records, as each event passes through the sender, how many analytics calls were made so far.
struct AnalyticsAtSend : EventInterceptor {
  std::vector<size_t> counts;
  // Runs while the sender is handling the event, so the number noted separates the calls made
  // before the hand-over from those made after it.
  void Intercept(Event::Builder&) override { counts.push_back(Calls()); }
  static size_t Calls() { return dynamic_cast<const eng::SdkCallRecorder&>(eng::Sdks::Analytics()).calls().size(); }
};

TEST_F(EventManagerTest, DesignEventsGoBeforeTheSendAndTheResourceEventAfterIt) {
  InitWithValues();
  auto probe = std::make_shared<AnalyticsAtSend>();
  sender_->AddInterceptor(probe);
  // Drops any calls made during Init, so the counts start from zero.
  const_cast<eng::GameAnalyticsRecorder&>(Analytics()).ClearCalls();
  manager_->SendEnterMenuEvent("settings");
  manager_->SendResourceSpentEvent(EnumGamestatTypeStd::SoftCurrency, 9, 4, "boost");
  ASSERT_EQ(probe->counts.size(), 2u);
  EXPECT_EQ(probe->counts[0], 1u) << "the design event is reported before the event is handed over";
  EXPECT_EQ(probe->counts[1], 1u) << "the resource event is reported after the event is handed over";
  // Both events had seen a count of 1 on their way through the sender. The total of 2 shows that
  // the resource call did happen, only later.
  EXPECT_EQ(AnalyticsAtSend::Calls(), 2u);
}

TEST_F(EventManagerTest, BeforeInitEverySendingOperationFailsButTheAdMoment) {
  const std::vector<std::pair<const char*, std::function<void()>>> guarded = {
      {"application_start", [&] { manager_->SendApplicationStartEvent(0); }},
      {"current_user_status", [&] { manager_->SendUserStatusEvent(0); }},
      {"start_level", [&] { manager_->SendStartLevelEvent(); }},
      {"end_level", [&] { manager_->SendEndLevelEvent(true); }},
      {"finish_game", [&] { manager_->SendFinishAllLevelsEvent(); }},
      {"critical_framerate", [&] { manager_->SendCriticalFramerateEvent(10); }},
      {"perfect_action", [&] { manager_->SendPerfectActionEvent("a"); }},
      {"enter_menu", [&] { manager_->SendEnterMenuEvent("m"); }},
      {"exit_menu", [&] { manager_->SendExitMenuEvent("m"); }},
      {"ui_click_button", [&] { manager_->SendUiButtonClicked("m", "b"); }},
      {"resource_spent", [&] { manager_->SendResourceSpentEvent(EnumGamestatTypeStd::SoftCurrency, 2, 1, "r"); }},
      {"resource_acquired", [&] { manager_->SendResourceAcquiredEvent(EnumGamestatTypeStd::SoftCurrency, 1, 2, "r"); }},
      {"generic_action", [&] { manager_->SendGenericActionEvent("a", nullptr); }},
  };
  // The name is printed on failure, since all the guarded calls are expected to give the same
  // message.
  for (const auto& [name, send] : guarded)
    EXPECT_EQ(ErrorOf(send), EventManagerBehavior::NotInitMessage) << name;
  // Design events are reported ahead of the send, so the Init check has to come before the
  // analytics call as well.
  EXPECT_TRUE(Analytics().calls().empty()) << "nothing reaches the analytics SDK before Init";
  // These three go straight to the sender, which is not initialised either: nothing is sent.
  EXPECT_EQ(ErrorOf([&] { manager_->SendAdCouldBeDisplayedEvent(); }), "");
  EXPECT_EQ(ErrorOf([&] { manager_->GetInstallationId(); }), "");
  EXPECT_EQ(ErrorOf([&] { manager_->EnableTrackingTransparency(true); }), "");
  // The ad call raised no error, yet the sender let no event through.
  EXPECT_TRUE(sent_->events.empty());

  manager_->Init(values_.Sources(), false);
  manager_->SendAdCouldBeDisplayedEvent();
  // An empty text means that the event went through with an empty value. Had none been sent, the
  // helper would return "(none)".
  EXPECT_EQ(LastValue("simulate_ad_display"), "");
  EXPECT_EQ(manager_->GetInstallationId(), sender_->InstallationId());
  EXPECT_FALSE(manager_->GetInstallationId().empty());
}

TEST_F(EventManagerTest, MissingSenderOrSourcesFailWithObjectIsNull) {
  // A scene that never assigned the sender is told when the component starts.
  auto* lone = eng::GameObject::Create("Lone")->AddComponent<EventManagerBehavior>();
  // Capturing starts before the first frame, because that is when the component starts and logs
  // the missing sender.
  eng::LogCapture log;
  engine_->RunFrames(1);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Object is null"), 1);
  EXPECT_EQ(ErrorOf([&] { lone->Init(values_.Sources(), false); }), "Object is null");
  // A failed Init must leave the component uninitialised.
  EXPECT_FALSE(lone->isInit());

  // Sources the template has not handed in yet fail the first event that needs them.
  manager_->Init({&values_, nullptr, nullptr}, false);
  // Only the statistics source is set. The user status event needs nothing else and succeeds,
  // while the next two need a level and fail.
  EXPECT_EQ(ErrorOf([&] { manager_->SendUserStatusEvent(0); }), "");
  EXPECT_EQ(ErrorOf([&] { manager_->SendStartLevelEvent(); }), "Object is null");
  EXPECT_EQ(ErrorOf([&] { manager_->SendCriticalFramerateEvent(5); }), "Object is null");
  // The error is raised before anything is handed to the sender, so no half-filled event gets out.
  EXPECT_EQ(LastValue("start_level"), "(none)");
}

TEST_F(EventManagerTest, ASessionReachesTheCollectorInOrder) {
  InitWithValues();
  manager_->SendApplicationStartEvent(0);
  manager_->SendUserStatusEvent(0);
  for (int race = 0; race < 2; ++race) {
    // The count starts at 4.7, so the two races raise it to 5.7 and then 6.7, which are written as
    // 5 and 6.
    values_.persistent[EnumGamestatTypeStd::NbGames] += 1.0f;
    manager_->SendStartLevelEvent();
    manager_->SendUserStatusEvent(0);
    // Set between start and end, as a race clock would be: 40 for the first race and 41 for the
    // second.
    values_.current[EnumGamestatTypeStd::TimePlayedSecs] = 40.0f + race;
    manager_->SendEndLevelEvent(race == 0);
    manager_->SendUserStatusEvent(0);
    manager_->SendAdCouldBeDisplayedEvent();
    // Raised after the race is over, so the second start reports level 2 and not 1.
    values_.savedLevelNumber += 1;
  }
  // The sender also emits events of its own, such as "app_ids", and these are filtered out before
  // the order is compared.
  const std::vector<std::string> kinds = {"application_start", "current_user_status", "start_level", "end_level",
                                          "simulate_ad_display"};
  std::vector<collector::StoredEvent> got;
  ASSERT_TRUE(Pump([&] {
    // Each poll reads the collector's whole list again, so the earlier result has to be dropped or
    // events would be counted twice.
    got.clear();
    for (auto& e : collector_->Events())
      if (std::find(kinds.begin(), kinds.end(), e.eventType) != kinds.end()) got.push_back(e);
    // Two opening events and five for each of the two races make 12.
    return got.size() >= 12;
  }));
  std::vector<std::string> types;
  for (auto& e : got) types.push_back(e.eventType);
  // The order of arrival must equal the order of sending, even if the events travelled in several
  // batches.
  EXPECT_EQ(types, (std::vector<std::string>{"application_start", "current_user_status", "start_level",
                                             "current_user_status", "end_level", "current_user_status",
                                             "simulate_ad_display", "start_level", "current_user_status", "end_level",
                                             "current_user_status", "simulate_ad_display"}));
  // The value is JSON text stored inside the event's JSON, so it takes two parses: one for the
  // event and one for the string in it.
  auto value = [&](size_t i) { return nlohmann::ordered_json::parse(nlohmann::json::parse(got[i].eventJson)["value"].get<std::string>()); };
  EXPECT_EQ(value(2)["levelId"], 1);
  EXPECT_EQ(value(4)["win"], true);
  EXPECT_EQ(value(4)["level_time"], 40.0);
  EXPECT_EQ(value(7)["levelId"], 2);
  EXPECT_EQ(value(9)["win"], false);
  // Index 9 is the end of the second race, where 6.7 is cut to 6.
  EXPECT_EQ(value(9)["total_played_game"], 6);
  // The ad event's value is empty and so is not JSON itself, which is why the helper above cannot
  // be used on it.
  EXPECT_EQ(nlohmann::json::parse(got[6].eventJson)["value"], "");
  EXPECT_EQ(nlohmann::json::parse(got[0].eventJson)["installation_id"], manager_->GetInstallationId());
}

}  // namespace
}  // namespace eventkit
