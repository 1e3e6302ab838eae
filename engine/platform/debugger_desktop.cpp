#include "engine/platform/platform.h"

#include <csignal>
#include <fstream>
#include <string>

namespace eng::Platform {

bool IsDebuggerAttached() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("TracerPid:")) return std::stol(line.substr(10)) != 0;
  return false;
}

bool BreakIfDebuggerAttached() {
  // Without a debugger SIGTRAP would kill the game; so only ever raise it under one.
  if (!IsDebuggerAttached()) return false;
  std::raise(SIGTRAP);
  return true;
}

}  // namespace eng::Platform
