/*
 * Posts to the session service from an endless coroutine that runs on the launcher's component.
 * StartPing stops the routine in progress before it starts another, so a pinger keeps at most one
 * going. The launcher may be destroyed before the pinger, so both StartPing and StopPing ask
 * Launcher() for it and skip it when it is gone.
 */
#include "eventkit/sessions/session_pinger.h"

#include "engine/core/application.h"
#include "engine/net/http.h"
#include "eventkit/sender/query.h"

#include <stdexcept>

namespace eventkit {
namespace {
// An unsupported target is rejected when the routine builds its first ping, not in the
// constructor.
const char* DeviceHeader(DeviceTarget t) {
  switch (t) {
    case DeviceTarget::Android: return "android";
    case DeviceTarget::Ios: return "ios";
    default: throw std::out_of_range("deviceTarget: unsupported device target " + std::to_string(static_cast<int>(t)));
  }
}

// Takes copies: the routine may outlive the pinger object that started it.
eng::Routine PingRoutine(std::string url, std::string installationId, std::string xAppId, DeviceTarget target, int delay) {
  for (;;) {
    eng::HttpRequest req = eng::Http::Post(url);
    req.SetHeader("X-Installation-Id", installationId);
    req.SetHeader("X-Server-App-Key", xAppId);
    req.SetHeader("X-Device-Type", DeviceHeader(target));
    req.SetHeader("X-App-Version", eng::Application::version());
    req.SetHeader("X-Sdk-Version", SessionPingerImpl::SdkVersion);
    Query::ApplyTimeouts(req);
    // The outcome is not read, so a failed exchange is followed by the same wait and another ping.
    co_await req.Send();
    // The wait starts after the answer: with a delay of 10 and an exchange of 2 seconds, pings
    // leave about 12 seconds apart at normal game speed.
    co_await eng::WaitForSeconds{static_cast<float>(delay)};
  }
}
}  // namespace

SessionPingerImpl::SessionPingerImpl(RoutineLauncher* launcher, const NullableText& installationId,
                                     const NullableText& serviceUrl, const NullableText& xAppId,
                                     DeviceTarget deviceTarget, int delayBetweenPing)
    : _launcher(launcher), _deviceTarget(deviceTarget), _delayBetweenPing(delayBetweenPing) {
  Precondition::CheckNotNull(launcher);
  Precondition::CheckNotNull(installationId);
  Precondition::CheckNotNull(serviceUrl);
  Precondition::CheckNotNull(xAppId);
  _installationId = installationId.get();
  _serviceUrl = serviceUrl.get();
  _xAppId = xAppId.get();
  // A launcher that is also an engine object can be watched through its lifetime. Any other is
  // used as a plain pointer, so it must still be valid when StartPing or StopPing is called.
  if (auto* o = dynamic_cast<eng::Object*>(launcher)) {
    _launcherIsObject = true;
    _launcherLife = o->lifetime();
  }
}

SessionPingerImpl::~SessionPingerImpl() = default;

RoutineLauncher* SessionPingerImpl::Launcher() const {
  if (!_launcherIsObject) return _launcher;
  auto life = _launcherLife.lock();
  // The lifetime record can still exist with a null target, so both are checked.
  return life && life->target ? _launcher : nullptr;
}

void SessionPingerImpl::StartPing() {
  StopPing();
  if (RoutineLauncher* l = Launcher())
    _ping = l->StartRoutineTask(PingRoutine(_serviceUrl, _installationId, _xAppId, _deviceTarget, _delayBetweenPing));
}

void SessionPingerImpl::StopPing() {
  if (RoutineLauncher* l = Launcher()) l->StopRoutineTask(_ping);
  // Stopping through the handle as well covers a launcher that is already gone.
  _ping.Stop();
}

}  // namespace eventkit
