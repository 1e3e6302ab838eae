/*
 * Wraps the event kit's objects in the frame's interfaces, so the frame can report events without
 * knowing the kit's types. BuildEventKitObjects creates the scene object with sender and event
 * manager, and ConnectEventKit fills the parts with adapters and factories around it. Calls run
 * from the frame through an adapter into the kit; in the other direction the kit reads and changes
 * statistics through small classes that forward to InfoGamestat. Enumerations cross the border by
 * number, so both sides must keep the same values.
 */
#include "template/frame/event_kit_adapters.h"

#include "engine/core/gameobject.h"
#include "eventkit/manager/event_manager.h"
#include "eventkit/sender/game_event_sender.h"
#include "eventkit/strategies/ads_event_strategy.h"
#include "eventkit/strategies/advancement_event_manager.h"
#include "eventkit/strategies/critical_framerate_event_sender.h"
#include "eventkit/strategies/currency_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/frame/generic_action_events.h"
#include "template/services/gamestat.h"
#include "template/ui/ui_menu_events.h"

namespace tpl {

namespace {

// The two enumerations number the statistics alike (the kit reads them by number).
EnumGamestatTypeStd ToTemplate(eventkit::EnumGamestatTypeStd t) { return static_cast<EnumGamestatTypeStd>(t); }

// The kit reads the statistics of the running core data.
class TemplateGamestats final : public eventkit::GamestatSource {
 public:
  // The persistent figure and the current one are separate readings of the same statistic;
  // swapping the two calls would still compile.
  float GetValuePersistent(eventkit::EnumGamestatTypeStd t) const override {
    return InfoGamestat::GetValueCurrentPersistent(ToTemplate(t));
  }
  float GetValueCurrent(eventkit::EnumGamestatTypeStd t) const override {
    return InfoGamestat::GetValueCurrent(ToTemplate(t));
  }
};

// One statistic, fixed at construction, which the kit can read and change. Reads give the
// persistent value, while changes go in through the current one.
class TemplateGamestatEntry final : public eventkit::GamestatEntry {
 public:
  explicit TemplateGamestatEntry(EnumGamestatTypeStd type) : type_(type) {}
  float GetValuePersistent() const override { return InfoGamestat::GetValueCurrentPersistent(type_); }
  void AddToValueCurrent(float change) override { InfoGamestat::AddToValueCurrent(type_, change); }

 private:
  EnumGamestatTypeStd type_;
};

// The sending methods go through this check, so a null event manager is caught before it is
// dereferenced.
eventkit::EventManagerBehavior& Kit(const eng::ObjectRef<eventkit::EventManagerBehavior>& events) {
  eventkit::EventManagerBehavior* e = events.get();
  eventkit::Precondition::CheckNotNull(e);
  return *e;
}

// Also the template screens' menu reporter and the generic action reporter: their visits and
// actions reach the kit as its own events.
class KitEventManager final : public FrameEventManager, public UiMenuEvents, public GenericActionEvents {
 public:
  KitEventManager(eventkit::EventManagerBehavior& events, eventkit::SavedLevelSource* savedLevel)
      : events_(&events), savedLevel_(savedLevel) {}

  void Init(CoreGameManager& game, bool isRelease) override {
    // The sources go in as pointers. The statistics belong to this adapter, while the game and the
    // saved level are owned elsewhere; savedLevel_ may be null.
    Kit(events_).Init({.statistics = &statistics_, .realLevel = &game, .savedLevel = savedLevel_}, isRelease);
  }
  void SendApplicationStartEvent(int nbMaxLevel) override { Kit(events_).SendApplicationStartEvent(nbMaxLevel); }
  void SendUserStatusEvent(int nbMaxLevel) override { Kit(events_).SendUserStatusEvent(nbMaxLevel); }
  void SendStartLevelEvent() override { Kit(events_).SendStartLevelEvent(); }
  void SendEndLevelEvent(bool win) override { Kit(events_).SendEndLevelEvent(win); }
  void EnableTrackingTransparency(bool enabled) override { Kit(events_).EnableTrackingTransparency(enabled); }
  void SendEnterMenuEvent(const std::string& menuName) override { Kit(events_).SendEnterMenuEvent(menuName); }
  void SendExitMenuEvent(const std::string& menuName) override { Kit(events_).SendExitMenuEvent(menuName); }
  // Unlike the sends, this skips the null check, so a caller must be ready for nullptr.
  eventkit::EventManager* KitEvents() override { return events_.get(); }
  void SendGenericActionEvent(const std::string& action) override {
    Kit(events_).SendGenericActionEvent(action, nullptr);
  }

 private:
  eng::ObjectRef<eventkit::EventManagerBehavior> events_;
  eventkit::SavedLevelSource* savedLevel_;
  TemplateGamestats statistics_;
};

class KitAdsEventStrategy final : public FrameAdsEventStrategy {
 public:
  explicit KitAdsEventStrategy(eventkit::EventManager* events) : impl_(events) {}
  void SendAdEventIfAppropriate(AdType type) override {
    // The cast keeps the number: Interstitial goes over as 0 and Rewarded as 1.
    impl_.SendAdEventIfAppropriate(static_cast<eventkit::AdType>(type));
  }
  void UpdateTime(float deltaSecs) override { impl_.UpdateTime(deltaSecs); }

 private:
  eventkit::AdsEventStrategyImpl impl_;
};

class KitCriticalFramerateEventSender final : public FrameCriticalFramerateEventSender {
 public:
  explicit KitCriticalFramerateEventSender(eng::ObjectRef<eventkit::EventManagerBehavior> events)
      : events_(std::move(events)) {}
  // The kit's sender reports to the kit's event manager, the one behind the frame's.
  void Init(FrameEventManager&, eventkit::RoutineLauncher& launcher, eventkit::FpsManager* fpsManager,
            int criticalFpsLimit, bool isRelease) override {
    // The frame's event manager argument is ignored, and the reference is resolved only now, not
    // when the factory made this sender.
    impl_.Init(events_.get(), &launcher, fpsManager, criticalFpsLimit, isRelease);
  }

 private:
  eng::ObjectRef<eventkit::EventManagerBehavior> events_;
  eventkit::CriticalFramerateEventSenderImpl impl_;
};

class KitAdvancementEventManager final : public FrameAdvancementEventManager {
 public:
  void Init(AdvancementMetric metric, const std::vector<float>& milestones, float milestoneStep) override {
    // Cast by number as well: Progress is 0 and Score is 1. Milestones and step pass through
    // unchanged.
    impl_.Init(static_cast<eventkit::AdvancementMetric>(metric), milestones, milestoneStep);
  }
  bool IsInit() const override { return impl_.IsInit(); }
  void UpdateMetric(float value) override { impl_.UpdateMetric(value); }

 private:
  eventkit::AdvancementEventManagerImpl impl_;
};

// The currency manager with the two statistics it keeps its stock in.
struct KitCurrency {
  // Members are constructed in declaration order, so soft and hard must stay above impl, which
  // receives their addresses. A copy of this struct would have an impl built around the original's
  // entries, so keep it in one place.
  explicit KitCurrency(eventkit::EventManager* events) : impl(events, &soft, &hard) {}
  TemplateGamestatEntry soft{EnumGamestatTypeStd::SoftCurrency};
  TemplateGamestatEntry hard{EnumGamestatTypeStd::HardCurrency};
  eventkit::CurrencyManagerImpl impl;
};

}  // namespace

eventkit::EventManagerBehavior* BuildEventKitObjects(eng::Transform& parent) {
  eng::GameObject* go = eng::GameObject::Create("EventManager", &parent);
  auto* sender = go->AddComponent<eventkit::GameEventSender>();
  auto* events = go->AddComponent<eventkit::EventManagerBehavior>();
  // The sender sits on the same object as the event manager and has to be linked by hand.
  events->SetGameEventSender(sender);
  return events;
}

// Nothing is initialised here. The event manager adapter, the advancement manager and the currency
// manager are created at once, whereas the ad strategy and the frame-rate sender are left as
// factories for the start-up to call in its own order.
void ConnectEventKit(EventKitParts& parts, eventkit::EventManagerBehavior& events,
                     eventkit::SavedLevelSource* savedLevel) {
  eng::ObjectRef<eventkit::EventManagerBehavior> ref(&events);
  parts.eventManager = std::make_shared<KitEventManager>(events, savedLevel);
  // The lambda captures the reference by value, as the local ref is gone by the time the start-up
  // calls it. The frame's event manager argument is not used.
  parts.makeAdsEventStrategy = [ref](FrameEventManager&) -> std::unique_ptr<FrameAdsEventStrategy> {
    return std::make_unique<KitAdsEventStrategy>(ref.get());
  };
  parts.makeCriticalFramerateEventSender = [ref]() -> std::unique_ptr<FrameCriticalFramerateEventSender> {
    return std::make_unique<KitCriticalFramerateEventSender>(ref);
  };
  parts.advancementEventManager = std::make_shared<KitAdvancementEventManager>();
  auto currency = std::make_shared<KitCurrency>(&events);
  // The aliasing constructor points at impl but shares ownership of the whole KitCurrency. The two
  // statistics entries therefore live as long as anyone holds the currency manager.
  parts.currencyManager = std::shared_ptr<eventkit::CurrencyManager>(currency, &currency->impl);
}

}  // namespace tpl
