// The developer overlay (Dear ImGui over SDL2 + OpenGL3, Render hook order 800) and the in-game
// log console shown on it.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng::ui {

/// The in-game log console: fed by the engine's log hook, it shows the lines in a window or as a
/// page of another window, and counts info, warning and error lines.
class LogConsole {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    double time;  // realtime since startup when it arrived at the console
  };

  /// Lines kept; older ones are dropped first.
  explicit LogConsole(size_t capacity = 2000);
  ~LogConsole();
  LogConsole(const LogConsole&) = delete;
  LogConsole& operator=(const LogConsole&) = delete;

  /// Moves lines logged since the last call into the console and counts them. The owner calls
  /// it after the frame's updates (its late update), so a frame's lines show together.
  void LateUpdate();

  int infoCount() const { return info_; }
  int warningCount() const { return warning_; }
  int errorCount() const { return error_; }
  /// Sets the three counts back to 0 (the lines stay).
  void ResetCounts();
  void Clear();
  const std::deque<Entry>& entries() const { return entries_; }

  /// Draws the console's contents into the current ImGui window (embeddable as a page or tab).
  void DrawContents();
  /// Draws the console as its own ImGui window.
  void DrawWindow(bool* open = nullptr);
  /// Draws the small counter badge (info / warning / error) into the current ImGui window.
  void DrawCounters();

 private:
  size_t capacity_;
  uint64_t listener_ = 0;
  std::mutex mutex_;  // lines may come from worker threads
  std::vector<Entry> pending_;
  std::deque<Entry> entries_;
  int info_ = 0, warning_ = 0, error_ = 0;
  bool showInfo_ = true, showWarning_ = true, showError_ = true, autoScroll_ = true;
  char filter_[128] = {};
};

/// The per-engine developer overlay.
class DevOverlay final : public EngineService {
 public:
  DevOverlay();
  ~DevOverlay() override;

  static DevOverlay& current();

  /// Adds a panel drawn every overlay frame (inside ImGui::NewFrame/Render); returns its id.
  int AddPanel(std::string name, std::function<void()> draw);
  void RemovePanel(int id);

  /// Whether the overlay draws (toggled with F1 in a window).
  bool visible = false;
  /// Whether the stand-alone log console window shows while the overlay is visible.
  bool showLogWindow = true;

  /// The console fed since the overlay was made.
  LogConsole& console() { return console_; }

  /// Runs the overlay frame (the Render hook calls this; nothing happens without GL).
  void Draw();

 private:
  struct Panel {
    int id;
    std::string name;
    std::function<void()> draw;
  };
  bool EnsureContext();
  LogConsole console_;
  std::vector<Panel> panels_;
  int nextPanel_ = 1;
  bool ready_ = false;
  bool failed_ = false;
  void* window_ = nullptr;
};

}  // namespace eng::ui
