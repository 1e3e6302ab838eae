/*
 * Sends a log line to stderr, if echo is on and its level is high enough, and then to the
 * registered listeners. All functions work on one shared state, created on first use. A LogCapture
 * registers a listener when built, stores the lines it hears and unregisters when destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace eng {
namespace {
struct LogState {
  std::vector<std::pair<uint64_t, Log::Listener>> listeners;
  uint64_t nextId = 1;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Info;
  int depth = 0;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Tag(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", Tag(level), static_cast<int>(message.size()), message.data());
  }
  // A listener that logs must not recurse forever.
  if (s.depth > 2) return;
  // Depths 0, 1 and 2 deliver to listeners; a Write nested one deeper is still echoed but goes no
  // further.
  ++s.depth;
  // Iterating over a copy lets a listener add or remove listeners during the call without
  // invalidating the loop.
  auto snapshot = s.listeners;
  for (auto& [id, fn] : snapshot) fn(level, message);
  --s.depth;
}

uint64_t Log::AddListener(Listener listener) {
  LogState& s = State();
  uint64_t id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(uint64_t id) {
  auto& v = State().listeners;
  std::erase_if(v, [id](auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { State().echoLevel = level; }

LogCapture::LogCapture() {
  // The lambda keeps `this`, so the object must stay at one address until its destructor removes
  // the listener.
  id_ = Log::AddListener([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

// The default empty needle is found in any text, so Count(level) counts all lines of that level.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.level == level && l.text.find(needle) != std::string::npos) ++n;
  return n;
}

bool LogCapture::Contains(std::string_view needle) const {
  for (auto& l : lines_)
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace eng
