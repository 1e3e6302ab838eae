/*
 * Moves events from SendEvent to the event service through three lists: pending, in flight and
 * persisted. An event is enriched, shown to the interceptors and built, then joins the pending
 * list when online or the persisted one when offline. SendJob gathers a batch, puts it in flight
 * and saves it; PostBatch posts it once that save is done, and OnBatchAnswered discards or
 * requeues it and starts the next. Only one batch is in flight at a time, so an answer needs no id
 * to be matched. Init has to succeed first, since SendEvent returns at once until then.
 */
#include "eventkit/sender/game_event_sender.h"

#include "engine/core/application.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdks.h"
#include "eventkit/config/publishing_config.h"
#include "eventkit/sender/query.h"
#include "eventkit/sender/store_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

namespace eventkit {
namespace {
int64_t MillisSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t TimestampOf(const Event& e) {
  // Looks for the key that Enrich puts on each event. An event without it counts as 0, so Requeue
  // sorts it to the front, where the cap cuts first.
  for (const auto& [k, v] : e.longFields())
    if (k == "local_ts_millis") return v;
  return 0;
}

// Worth sending again: the service did not get it, or asked us to come back later.
bool IsRetryable(const Result& r) { return r.Status == 0 || r.Status >= 500 || r.Status == 408 || r.Status == 429; }
}  // namespace

// [SECTION] set-up

void GameEventSender::Init(bool isRelease) {
  _isRelease = isRelease;
  if (_configProvider) {
    _internalVykGameSettings = _configProvider();
  } else if (auto* holder = eng::FindObjectOfType<PublishingConfig>()) {
    _internalVykGameSettings = holder->ConfigObject();
  } else {
    _internalVykGameSettings = VykPublishingConfig::Load();
  }
  // An incomplete configuration is logged rather than thrown. With _enabled false, later SendEvent
  // calls do nothing.
  if (!_internalVykGameSettings || _internalVykGameSettings->ListProperties.size() < kPropertyCount) {
    eng::Log::Error("[GameEventSender] no complete publishing configuration: events will be neither sent nor stored");
    _enabled = false;
    return;
  }
  if (!_internalVykGameSettings->Properties) _internalVykGameSettings->InitProperties();
  if (auto settings = KitSettings::Load()) Query::SetTimeouts(settings->ConnectTimeoutSeconds, settings->TotalTimeoutSeconds);

  _installationIdProvider.emplace();
  _eventStorage.emplace();
  // The old file is read before any save can happen. Each save writes the lists in memory over the
  // file, so events not loaded here would be lost.
  _persistedEvents = _eventStorage->GetSavedEvents(MaximumNumberOfEventsPersisted);
  _pendingEvents.clear();
  _storeWriter = std::make_shared<StoreWriter>(*_eventStorage);
  // Set before the SendEvent calls below, which would otherwise return without sending.
  _enabled = true;

  // Nothing waiting in memory is lost when the player leaves the game.
  auto& app = eng::Application::pauseChanged();
  _pauseSub = app.Subscribe(this, [this](bool paused) {
    if (paused) KeepPendingEvents();
  });
  _quitSub = eng::Application::quitting().Subscribe(this, [this] { KeepPendingEvents(); });

  // Comes before the first SendEvent because Enrich asks this SDK for its id and, in a release
  // build, throws when the id is empty.
  StartAttributionSdk();

  eng::ObjectRef<GameEventSender> self(this);
  // The id may arrive after this component is destroyed, so the callback holds an ObjectRef and
  // checks it instead of capturing this.
  AdvertisingIdUtils::GetAsyncAdvertisingId([self](const std::string& id) {
    if (GameEventSender* s = self.get()) s->SendEvent("advertising_id", id);
  });

  nlohmann::ordered_json ids;
  ids["app_key"] = GetPrototypeKey();
  ids["bundle"] = eng::Application::identifier();
  ids["event_sdk_version"] = GameEventInfos::GAME_EVENT_SENDER_VERSION;
  // The ids travel as JSON text inside the value of one ordinary event.
  SendEvent("app_ids", ids.dump());
}

void GameEventSender::StartAttributionSdk() {
  eng::IAppsFlyerSdk& sdk = eng::Sdks::AppsFlyer();
  sdk.SetIsDebug(false);
  if (!_internalVykGameSettings->Has(PropertiesEnum::AppsFlyerDevKey))
    throw EventKitError("Key not found, check config object : AppsFlyerDevKey");
  sdk.InitSdk(_internalVykGameSettings->Get(PropertiesEnum::AppsFlyerDevKey), "");
  // Handed over between init and start, so the SDK already knows the installation when it starts.
  sdk.SetCustomerUserId(InstallationId());
  sdk.StartSdk();
}

void GameEventSender::OnDestroy() {
  // Both callbacks capture this, so they are removed before the component goes away.
  eng::Application::pauseChanged().Unsubscribe(_pauseSub);
  eng::Application::quitting().Unsubscribe(_quitSub);
  if (_enabled) KeepPendingEvents();
}

// [SECTION] sending

void GameEventSender::SendEvent(const NullableText& eventType, const NullableText& eventValue) {
  if (!_enabled) return;
  if (logLevel == EnumLogLevel::high) {
    eng::Log::Info("..::Event Send::..{}\n{}", eventType.isNull() ? "" : eventType.get(),
                   eventValue.isNull() ? "" : eventValue.get());
  } else if (logLevel == EnumLogLevel::low) {
    eng::Log::Info("..::Event Send::..{}", eventType.isNull() ? "" : eventType.get());
  }
  InternalSend(Event::Builder(eventType, eventValue));
}

void GameEventSender::SendEvent(Event::Builder builder) {
  if (!_enabled) return;
  InternalSend(std::move(builder));
}

void GameEventSender::InternalSend(Event::Builder builder) {
  // Enrichment comes first, so interceptors receive a builder that already has the identity
  // fields. They run in the order they were added.
  Enrich(builder);
  for (auto& interceptor : _interceptors) interceptor->Intercept(builder);
  Event event = builder.Build();
  // Pending events live in memory only, until a batch or a pause saves them. Offline events go
  // straight to the list that the store file mirrors.
  if (IsNetworkReachable()) {
    _pendingEvents.push_back(std::move(event));
    ScheduleSendJob();
  } else {
    Persist(std::move(event));
  }
}

void GameEventSender::Enrich(Event::Builder& builder) {
  std::string appsFlyerId = eng::Sdks::AppsFlyer().GetAppsFlyerId();
  if (_isRelease && !IsEditor() && appsFlyerId.empty())
    throw EventKitError("AppsFlyer seem to be not initialized, game event required an AppsFlyer id to send event");
  // Records the state when the event was made, so an event stored offline still says online =
  // false when it is posted later.
  bool online = IsNetworkReachable();
  builder.Put("installation_id", InstallationId())
      .Put("local_ts_millis", MillisSinceEpoch())
      .Put("online", online)
      .Put("vendor_id", GetVendorId())
      .Put("apps_flyer_id", appsFlyerId);
}

void GameEventSender::Persist(Event event) {
  // At the cap the front event makes room: with 500 held, the next one pushes out the first and
  // the count stays 500.
  if (_persistedEvents.size() >= MaximumNumberOfEventsPersisted) _persistedEvents.erase(_persistedEvents.begin());
  _persistedEvents.push_back(std::move(event));
  MarkStoreChanged();
}

void GameEventSender::ScheduleSendJob() {
  // Each new event restarts the wait, so events at 0, 1 and 2 s leave together at 3.5 s. This also
  // replaces a longer retry wait, so a new event brings the retry forward.
  _sendJob.Stop();
  _sendJob = StartRoutine(SendJob(SendJobDebounceTime));
}

void GameEventSender::SendMoreLater(float wait) {
  if (_sendJob.IsRunning()) return;  // an event's debounce will take them
  if (_pendingEvents.empty() && _persistedEvents.empty()) return;
  _sendJob = StartRoutine(SendJob(wait));
}

eng::Routine GameEventSender::SendJob(float wait) {
  if (wait > 0) co_await eng::WaitForSeconds{wait};
  // Cleared once the wait is over, so this run no longer counts as a waiting job and a later
  // ScheduleSendJob does not stop it halfway.
  _sendJob = {};
  // Leaves both lists as they are; the next event sent while online starts a job again.
  if (!IsNetworkReachable()) co_return;
  if (!_inFlight.empty()) co_return;  // its answer sends what waits
  // Stored events (older, or back from a failed post) go first, so they never pile up behind
  // a stream of new ones; inside the batch the new ones lead, as they always have.
  size_t limit = static_cast<size_t>(_batchLimit);
  // With a limit of 500, 480 stored and 50 pending, the batch takes all 480 stored and 20 pending,
  // and 30 stay pending.
  size_t fromStore = std::min(_persistedEvents.size(), limit);
  size_t fromPending = std::min(_pendingEvents.size(), limit - fromStore);
  std::vector<Event> batch;
  batch.reserve(fromStore + fromPending);
  std::move(_pendingEvents.begin(), _pendingEvents.begin() + static_cast<std::ptrdiff_t>(fromPending), std::back_inserter(batch));
  _pendingEvents.erase(_pendingEvents.begin(), _pendingEvents.begin() + static_cast<std::ptrdiff_t>(fromPending));
  std::move(_persistedEvents.begin(), _persistedEvents.begin() + static_cast<std::ptrdiff_t>(fromStore), std::back_inserter(batch));
  _persistedEvents.erase(_persistedEvents.begin(), _persistedEvents.begin() + static_cast<std::ptrdiff_t>(fromStore));
  if (batch.empty()) co_return;
  std::string body = Event::ToJson(batch);
  if (!_isRelease) eng::Log::Info("[GameEventSender] send batch of: {} events.", batch.size());
  // Must happen before SaveStoreNow, which copies _inFlight into the file. The batch has already
  // left the other two lists and would be missing from disk.
  _inFlight = std::move(batch);
  // The batch is on disk before it leaves: a process killed before the answer sends it again.
  uint64_t ticket = SaveStoreNow();
  StartRoutine(PostBatch(ticket, std::move(body)));
}

eng::Routine GameEventSender::PostBatch(uint64_t storeTicket, std::string body) {
  // The post waits for the save named by this ticket. A store error is logged and does not hold
  // the post back. The parameters are held by value because this routine runs on after SendJob has
  // returned.
  co_await eng::WaitUntil{[this, storeTicket] { return _storeWriter->IsWritten(storeTicket); }};
  LogStoreErrors();
  co_await Query::POST(_internalVykGameSettings->GetEventEndpoint(_isRelease), std::move(body),
                       _internalVykGameSettings->XAppKey(), [this](const Result& r) { OnBatchAnswered(r); });
}

void GameEventSender::OnBatchAnswered(const Result& r) {
  // Taken out of flight first, so the follow-up SendJob is not turned away and the next save no
  // longer counts these events twice.
  std::vector<Event> sent = std::move(_inFlight);
  _inFlight.clear();
  if (r.IsSuccess) {
    _failures = 0;
    _batchLimit = MaximumEventsPerBatch;
    MarkStoreChanged();  // a repeat after a kill before this rewrite is recognised by the service
    SendMoreLater(0.0f);
    return;
  }
  // Halves what was sent: 500, then 250, then 125. A single event cannot be split, so a 413 for it
  // falls through to the refusal below and the event is dropped.
  if (r.Status == 413 && sent.size() > 1) {
    // Too large for the service: the same events go again in smaller requests.
    _batchLimit = std::max(1, static_cast<int>(sent.size() / 2));
    eng::Log::Warning("[GameEventSender] a batch of {} events was too large; sending at most {} per request", sent.size(),
                      _batchLimit);
    Requeue(std::move(sent));
    SendMoreLater(0.0f);
    return;
  }
  if (IsRetryable(r)) {
    ++_failures;
    // Doubles with each failure in a row: 1.5, 3, 6, 12, 24, 48 s, then 60 s from the seventh on.
    // The exponent stops at 6, so the shift cannot overflow however long the outage lasts.
    float delay = std::min(MaximumRetryDelay, SendJobDebounceTime * static_cast<float>(1 << std::min(_failures - 1, 6)));
    eng::Log::Warning("[GameEventSender] batch of {} events not delivered ({}); kept, trying again in {} s", sent.size(),
                      r.ErrorString, delay);
    Requeue(std::move(sent));
    SendMoreLater(delay);
    return;
  }
  eng::Log::Warning("[GameEventSender] the event service refused a batch of {} events ({}); dropped", sent.size(),
                    r.ErrorString);
  // The refused events are in no list now, so the next save removes them from the file as well.
  MarkStoreChanged();
  SendMoreLater(0.0f);
}

void GameEventSender::Requeue(std::vector<Event> batch) {
  if (batch.empty()) return;
  for (auto& e : _persistedEvents) batch.push_back(std::move(e));
  // A batch carries pending events ahead of older stored ones, so age order has to be restored
  // here. It matters because the cap below and the one in Persist both cut from the front: 400
  // returned plus 150 stored makes 550, and the 50 oldest go.
  std::stable_sort(batch.begin(), batch.end(), [](const Event& a, const Event& b) { return TimestampOf(a) < TimestampOf(b); });
  if (batch.size() > MaximumNumberOfEventsPersisted)
    batch.erase(batch.begin(), batch.end() - MaximumNumberOfEventsPersisted);
  _persistedEvents = std::move(batch);
  MarkStoreChanged();
}

void GameEventSender::KeepPendingEvents() {
  if (!_enabled) return;
  std::vector<Event> pending = std::move(_pendingEvents);
  _pendingEvents.clear();
  Requeue(std::move(pending));
  // Waits for the disk, because the process may not run again after a pause or quit. It runs even
  // with nothing pending, since an earlier change may still be waiting for its StoreJob.
  FlushStore();
}

// [SECTION] the store

void GameEventSender::MarkStoreChanged() {
  // A running wait is not restarted, unlike the send debounce, so a steady stream of changes
  // cannot keep postponing the save.
  if (!_storeJob.IsRunning()) _storeJob = StartRoutine(StoreJob());
}

eng::Routine GameEventSender::StoreJob() {
  co_await eng::WaitForSecondsRealtime{SendJobDebounceTime};
  // Cleared first because SaveStoreNow stops whatever _storeJob refers to, which would be this
  // very routine.
  _storeJob = {};
  SaveStoreNow();
  LogStoreErrors();
}

uint64_t GameEventSender::SaveStoreNow() {
  // This save covers everything a waiting StoreJob would have written, so that job is cancelled.
  _storeJob.Stop();
  _storeJob = {};
  // The file holds the batch on the wire and the stored events, at most the cap of them.
  size_t total = _inFlight.size() + _persistedEvents.size();
  // The surplus comes off the front of the in-flight batch first: 500 in flight plus 30 persisted
  // skips 30. The lists themselves are not shortened.
  size_t skip = total > MaximumNumberOfEventsPersisted ? total - MaximumNumberOfEventsPersisted : 0;
  std::vector<Event> snapshot;
  snapshot.reserve(total - skip);
  for (const auto* list : {&_inFlight, &_persistedEvents})
    for (const Event& e : *list) {
      if (skip) {
        --skip;
        continue;
      }
      // Copied, not moved, since the lists stay in use while the writer works on the snapshot.
      snapshot.push_back(e);
    }
  return _storeWriter->Save(std::move(snapshot));
}

void GameEventSender::FlushStore() {
  // FlushStore is public and may be called before Init has made the writer.
  if (!_storeWriter) return;
  SaveStoreNow();
  _storeWriter->Flush();
  LogStoreErrors();
}

void GameEventSender::LogStoreErrors() {
  if (!_storeWriter) return;
  std::string error = _storeWriter->TakeError();
  if (!error.empty()) eng::Log::Error("[GameEventSender] {}", error);
}

// [SECTION] small queries

void GameEventSender::AddInterceptor(std::shared_ptr<EventInterceptor> interceptor) {
  if (!interceptor) return;
  // Compares pointers, so adding the same interceptor object twice does not run it twice per
  // event.
  if (std::find(_interceptors.begin(), _interceptors.end(), interceptor) == _interceptors.end())
    _interceptors.push_back(std::move(interceptor));
}

std::string GameEventSender::GetPrototypeKey() {
  return _internalVykGameSettings ? _internalVykGameSettings->Get(PropertiesEnum::PrototypeKey) : std::string();
}

const std::string& GameEventSender::InstallationId() const {
  // Gives the returned reference something lasting to point to before Init has made the provider.
  static const std::string none;
  return _installationIdProvider ? _installationIdProvider->GetInstallationId() : none;
}

void GameEventSender::EnableTrackingTransparency(bool enabled) {
  eng::Log::Warning(enabled ? "ATT is currently only supported on iOs"
                            : "App Tracking Transparency isn't desired, make sure this is normal");
}

std::string GameEventSender::FormatATTStatus(int status) {
  switch (status) {
    case 0: return "not_determined";
    case 1: return "restricted";
    case 2: return "denied";
    case 3: return "authorized";
    default: throw std::out_of_range("Unknown ATT status " + std::to_string(status));
  }
}

bool GameEventSender::IsNetworkReachable() { return eng::Platform::IsInternetReachable(); }

}  // namespace eventkit
