// The session pinger: tells the session service every few seconds that this installation is active.
#pragma once

#include "engine/core/object.h"
#include "eventkit/events/precondition.h"
#include "eventkit/sessions/routine_launcher.h"

#include <memory>
#include <string>

namespace eventkit {

/// Which platform the pings name.
enum class DeviceTarget { Android = 0, Ios = 1, NotSupported = 2 };

/// Starting and stopping the pings.
class SessionPinger {
 public:
  virtual ~SessionPinger() = default;
  virtual void StartPing() = 0;
  virtual void StopPing() = 0;
};

/// Pings `serviceUrl` with the five session headers, waiting `delayBetweenPing` seconds after each exchange.
class SessionPingerImpl final : public SessionPinger {
 public:
  static constexpr const char* SdkVersion = "unity-1.00.00";
  static constexpr int DefaultPingDelay = 10;

  /// launcher, installationId, serviceUrl and xAppId must be given ("Object is null").
  SessionPingerImpl(RoutineLauncher* launcher, const NullableText& installationId, const NullableText& serviceUrl,
                    const NullableText& xAppId, DeviceTarget deviceTarget, int delayBetweenPing = DefaultPingDelay);
  ~SessionPingerImpl() override;

  /// Stops a running ping routine, then starts a new one; the first ping leaves at once.
  void StartPing() override;
  void StopPing() override;
  bool isPinging() const { return _ping.IsRunning(); }

 private:
  RoutineLauncher* Launcher() const;

  RoutineLauncher* _launcher;
  std::weak_ptr<eng::detail::Lifetime> _launcherLife;  // set when the launcher is a scene object
  bool _launcherIsObject = false;
  std::string _installationId;
  std::string _serviceUrl;
  std::string _xAppId;
  DeviceTarget _deviceTarget;
  int _delayBetweenPing;
  eng::RoutineHandle _ping;
};

}  // namespace eventkit
