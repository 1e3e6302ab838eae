// The event sender: enriches every event with device identity, batches them with a 1.5 s
// debounce, posts the batches to the event service, and keeps events in the offline store
// while the device is offline, while a batch waits for its answer, and after a failed post.
#pragma once

#include "engine/core/component.h"
#include "eventkit/config/vyk_publishing_config.h"
#include "eventkit/device/device.h"
#include "eventkit/events/event.h"
#include "eventkit/sender/game_event_storage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eventkit {

/// A hook that may add fields to every outgoing event before it is built.
class EventInterceptor {
 public:
  virtual ~EventInterceptor() = default;
  virtual void Intercept(Event::Builder& builder) = 0;
};

/// Version constants of the kit.
namespace GameEventInfos {
inline constexpr const char* GAME_EVENT_SENDER_VERSION = "0.04.00";
}

/// What the event manager asks of the sender.
class IGameEventSender {
 public:
  virtual ~IGameEventSender() = default;
  virtual void Init(bool isRelease) = 0;
  virtual void SendEvent(const NullableText& eventType, const NullableText& eventValue) = 0;
  virtual void SendEvent(Event::Builder builder) = 0;
  virtual void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) = 0;
  virtual std::string GetPrototypeKey() = 0;
  virtual const std::string& InstallationId() const = 0;
  virtual void EnableTrackingTransparency(bool enabled) = 0;
};

class StoreWriter;

enum class EnumLogLevel { disabled = 0, low = 1, high = 2 };

/// The scene component that delivers the kit's events.
class GameEventSender : public eng::Behaviour, public IGameEventSender {
  ENGINE_COMPONENT(GameEventSender)
 public:
  static constexpr int MaximumNumberOfEventsPersisted = 500;
  static constexpr float SendJobDebounceTime = 1.5f;
  /// The most events one request carries; the rest wait for the next, oldest first.
  static constexpr int MaximumEventsPerBatch = 500;
  /// The longest wait before a failed batch is tried again.
  static constexpr float MaximumRetryDelay = 60.0f;

  /// Where Init takes the publishing configuration (the template hands in its core data's);
  /// by default a PublishingConfig of the scene, else the asset from the resource store.
  using ConfigProvider = std::function<std::shared_ptr<VykPublishingConfig>()>;
  void SetConfigProvider(ConfigProvider provider) { _configProvider = std::move(provider); }

  void Init(bool isRelease) override;
  void SendEvent(const NullableText& eventType, const NullableText& eventValue) override;
  void SendEvent(Event::Builder builder) override;
  void AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) override;
  std::string GetPrototypeKey() override;
  const std::string& InstallationId() const override;
  void EnableTrackingTransparency(bool enabled) override;

  static std::string FormatATTStatus(int status);
  static std::string GetVendorId() { return "android-vendor-id"; }
  static bool IsEditor() { return false; }
  static bool IsNetworkReachable();

  /// True after an Init that found a complete configuration; otherwise nothing is sent or stored.
  bool isEnabled() const { return _enabled; }
  bool isSendJobWaiting() const { return _sendJob.IsRunning(); }
  const std::vector<Event>& persistedEvents() const { return _persistedEvents; }
  const std::vector<Event>& pendingEvents() const { return _pendingEvents; }
  /// The batch on the wire, kept in the store until its answer says it was taken.
  const std::vector<Event>& inFlightEvents() const { return _inFlight; }
  /// Writes the store now and waits for the disk (pause, quit, tests).
  void FlushStore();

  EnumLogLevel logLevel = EnumLogLevel::low;

  void OnDestroy() override;

 private:
  void InternalSend(Event::Builder builder);
  void Enrich(Event::Builder& builder);
  void Persist(Event event);
  void ScheduleSendJob();
  eng::Routine SendJob(float wait);
  eng::Routine PostBatch(uint64_t storeTicket, std::string body);
  void OnBatchAnswered(const Result& result);
  void SendMoreLater(float wait);
  void Requeue(std::vector<Event> batch);
  void KeepPendingEvents();
  // The store follows the lists a debounce window later, written off the main thread.
  void MarkStoreChanged();
  eng::Routine StoreJob();
  uint64_t SaveStoreNow();
  void LogStoreErrors();
  void StartAttributionSdk();

  std::shared_ptr<VykPublishingConfig> _internalVykGameSettings;
  bool _isRelease = false;
  bool _enabled = false;
  std::optional<InstallationIdProvider> _installationIdProvider;
  std::optional<GameEventStorage> _eventStorage;
  std::vector<Event> _persistedEvents;
  std::vector<Event> _pendingEvents;
  std::vector<Event> _inFlight;  // the one batch on the wire, until its answer
  std::shared_ptr<StoreWriter> _storeWriter;
  eng::RoutineHandle _sendJob, _storeJob;
  int _batchLimit = MaximumEventsPerBatch;  // halved while the service says a body is too large
  int _failures = 0;                        // failed posts in a row, for the retry delay
  std::vector<std::shared_ptr<EventInterceptor>> _interceptors;
  ConfigProvider _configProvider;
  uint64_t _quitSub = 0, _pauseSub = 0;
};

}  // namespace eventkit
