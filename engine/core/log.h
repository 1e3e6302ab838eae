// Levelled log lines with listeners, so tests can assert on lines and the console can show them.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

namespace Log {
using Listener = std::function<void(LogLevel, std::string_view)>;

void Write(LogLevel level, std::string_view message);
inline void Info(std::string_view m) { Write(LogLevel::Info, m); }
inline void Warning(std::string_view m) { Write(LogLevel::Warning, m); }
inline void Error(std::string_view m) { Write(LogLevel::Error, m); }

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

/// Adds a listener called for every line; returns an id for RemoveListener.
uint64_t AddListener(Listener listener);
void RemoveListener(uint64_t id);
/// Echo lines to stderr (on by default; tests and benchmarks may turn it off).
void SetEcho(bool echo);
/// Lowest level echoed to stderr.
void SetEchoLevel(LogLevel level);
}  // namespace Log

/// Collects log lines while alive (for tests).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  /// Number of lines of `level` whose text contains `needle`.
  int Count(LogLevel level, std::string_view needle = {}) const;
  bool Contains(std::string_view needle) const;
  void Clear() { lines_.clear(); }

 private:
  uint64_t id_;
  std::vector<Line> lines_;
};

}  // namespace eng
