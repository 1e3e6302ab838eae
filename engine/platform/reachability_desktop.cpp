// Internet reachability on desktop: any non-loopback interface that is up counts as a network.
#include "engine/platform/platform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>

namespace eng::Platform {
namespace {
std::mutex g_mutex;
std::optional<bool> g_forced;

bool ProbeInterfaces() {
  ifaddrs* list = nullptr;
  // Without an interface list we cannot say "offline" for sure; the event kit then tries to send.
  if (getifaddrs(&list) != 0) return true;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next)
    up = (i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
}
}  // namespace

NetworkReachability internetReachability() {
  std::optional<bool> forced;
  {
    std::lock_guard lock(g_mutex);
    forced = g_forced;
  }
  bool reachable = forced ? *forced : ProbeInterfaces();
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

bool IsInternetReachable() { return internetReachability() != NetworkReachability::NotReachable; }

void ForceInternetReachable(std::optional<bool> reachable) {
  std::lock_guard lock(g_mutex);
  g_forced = reachable;
}

}  // namespace eng::Platform
