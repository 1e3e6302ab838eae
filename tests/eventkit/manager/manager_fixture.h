// The event manager on a real sender and collector, with the template's statistics and the
// race's level standing in as plain values the test sets.
#pragma once

#include "engine/platform/sdks.h"
#include "eventkit/kit_fixture.h"
#include "eventkit/manager/event_manager.h"
#include "eventkit/sender/game_event_sender.h"

#include <map>
#include <string>
#include <vector>

namespace eventkit::test {

/// The upward reads of the event manager, as values.
struct GameValues : GamestatSource, RealLevelSource, SavedLevelSource {
  std::map<EnumGamestatTypeStd, float> persistent, current;
  int realLevel = 0;
  int savedLevelNumber = 0;
  float GetValuePersistent(EnumGamestatTypeStd t) const override {
    auto it = persistent.find(t);
    return it == persistent.end() ? 0.0f : it->second;
  }
  float GetValueCurrent(EnumGamestatTypeStd t) const override {
    auto it = current.find(t);
    return it == current.end() ? 0.0f : it->second;
  }
  int RealLevel() const override { return realLevel; }
  int SavedLevelNumber() const override { return savedLevelNumber; }
  EventManagerSources Sources() { return {this, this, this}; }
};

/// Keeps every event that passes through the sender, whether it has been delivered yet or not.
struct SentEvents : EventInterceptor {
  std::vector<Event> events;
  void Intercept(Event::Builder& b) override { events.push_back(b.Build()); }
};

class ManagerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    eng::Sdks::SetAnalytics(std::make_unique<eng::GameAnalyticsRecorder>());
    auto* go = eng::GameObject::Create("EventManager");
    sender_ = go->AddComponent<GameEventSender>();
    auto config = Config();
    sender_->SetConfigProvider([config] { return config; });
    manager_ = go->AddComponent<EventManagerBehavior>();
    manager_->SetGameEventSender(sender_);
    sender_->AddInterceptor(sent_);
  }
  void TearDown() override {
    eng::Sdks::SetAnalytics(std::make_unique<eng::GameAnalyticsRecorder>());
    KitTest::TearDown();
  }

  const eng::GameAnalyticsRecorder& Analytics() const {
    return dynamic_cast<const eng::GameAnalyticsRecorder&>(eng::Sdks::Analytics());
  }
  /// The value of the last event of `type` the sender holds, or "(none)".
  std::string LastValue(const std::string& type) const {
    const auto& all = sent_->events;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      const std::string* t = it->FindString("event_type");
      if (t && *t == type) return *it->FindString("value");
    }
    return "(none)";
  }
  /// The types of every event sent so far.
  std::vector<std::string> SentTypes() const {
    std::vector<std::string> out;
    for (const auto& e : sent_->events) out.push_back(*e.FindString("event_type"));
    return out;
  }

  GameValues values_;
  GameEventSender* sender_ = nullptr;
  EventManagerBehavior* manager_ = nullptr;
  std::shared_ptr<SentEvents> sent_ = std::make_shared<SentEvents>();
};

/// The message of the EventKitError `f` raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EventKitError& e) {
    return e.what();
  }
  return "";
}

}  // namespace eventkit::test
