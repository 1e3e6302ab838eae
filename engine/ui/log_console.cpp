/*
 * Collects log lines from whichever thread logs them and shows them in an ImGui window. The
 * listener only appends to pending_ under the mutex; LateUpdate takes that batch, stamps and
 * counts it, and moves it to entries_, which the drawing code reads without a lock. LateUpdate and
 * drawing therefore have to stay on one thread.
 */
#include "engine/core/time.h"
#include "engine/ui/dev_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

namespace eng::ui {

// At least one entry is kept, so a capacity of 0 acts as 1.
LogConsole::LogConsole(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
  listener_ = Log::AddListener([this](LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Worker threads must not read the engine's clock; the time is stamped when the line arrives.
    pending_.push_back({level, std::string(text), -1.0});
    // Bounds the queue when LateUpdate is not running. Lines dropped here are never counted: with
    // a capacity of 1000, 1200 lines between two updates add 1000 to the counts.
    if (pending_.size() > capacity_) pending_.erase(pending_.begin());
  });
}

// The listener captures this, so it must be removed before the object goes.
LogConsole::~LogConsole() { Log::RemoveListener(listener_); }

void LogConsole::LateUpdate() {
  std::vector<Entry> lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping keeps the lock short; loggers do not wait while the batch is processed.
    lines.swap(pending_);
  }
  for (Entry& e : lines) {
    e.time = Engine::TryCurrent() ? Time::realtimeSinceStartup() : 0.0;
    switch (e.level) {
      case LogLevel::Info: ++info_; break;
      case LogLevel::Warning: ++warning_; break;
      case LogLevel::Error: ++error_; break;
    }
    entries_.push_back(std::move(e));
    // Trimming leaves the counters alone, so they can exceed the number of lines held.
    if (entries_.size() > capacity_) entries_.pop_front();
  }
}

void LogConsole::ResetCounts() { info_ = warning_ = error_ = 0; }

void LogConsole::Clear() {
  // Lines still in pending_ are not touched and appear after the next LateUpdate.
  entries_.clear();
  ResetCounts();
}

// [SECTION] drawing (ImGui; only called inside an overlay frame)

namespace {
ImVec4 LevelColor(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return {1.0f, 0.8f, 0.2f, 1.0f};
    case LogLevel::Error: return {1.0f, 0.35f, 0.35f, 1.0f};
    default: return {0.9f, 0.9f, 0.9f, 1.0f};
  }
}
}  // namespace

void LogConsole::DrawCounters() {
  ImGui::TextColored(LevelColor(LogLevel::Info), "I %d", info_);
  ImGui::SameLine();
  ImGui::TextColored(LevelColor(LogLevel::Warning), "W %d", warning_);
  ImGui::SameLine();
  ImGui::TextColored(LevelColor(LogLevel::Error), "E %d", error_);
}

void LogConsole::DrawContents() {
  if (ImGui::Button("Clear")) Clear();
  ImGui::SameLine();
  if (ImGui::Button("Reset counts")) ResetCounts();
  ImGui::SameLine();
  ImGui::Checkbox("Info", &showInfo_);
  ImGui::SameLine();
  ImGui::Checkbox("Warnings", &showWarning_);
  ImGui::SameLine();
  ImGui::Checkbox("Errors", &showError_);
  ImGui::SameLine();
  ImGui::Checkbox("Follow", &autoScroll_);
  DrawCounters();
  ImGui::InputText("Filter", filter_, sizeof filter_);
  ImGui::Separator();
  ImGui::BeginChild("log lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
  for (const Entry& e : entries_) {
    if ((e.level == LogLevel::Info && !showInfo_) || (e.level == LogLevel::Warning && !showWarning_) ||
        (e.level == LogLevel::Error && !showError_))
      continue;
    // A plain, case-sensitive substring match; an empty filter lets every line through.
    if (filter_[0] && e.text.find(filter_) == std::string::npos) continue;
    ImGui::PushStyleColor(ImGuiCol_Text, LevelColor(e.level));
    ImGui::Text("%8.2f  %s", e.time, e.text.c_str());
    ImGui::PopStyleColor();
  }
  // Follows new lines only while the view is already at the bottom, so scrolling up to read is not
  // interrupted.
  if (autoScroll_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
}

void LogConsole::DrawWindow(bool* open) {
  // Fitted to the screen: a phone-shaped window is narrower than a desktop console. The lower
  // part leaves the developer window at the top in view.
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const float margin = 10.0f;
  // On a 400 x 700 screen this gives 380 x 280, placed at y = 410 to leave the margin below.
  const ImVec2 size(std::min(560.0f, screen.x - 2 * margin), std::min(320.0f, screen.y * 0.4f));
  ImGui::SetNextWindowPos(ImVec2(margin, screen.y - size.y - margin), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
  // The upper width is held at 120 or more so that it never drops below the minimum on a very
  // narrow screen.
  ImGui::SetNextWindowSizeConstraints(ImVec2(120, 80), ImVec2(std::max(120.0f, screen.x - 2 * margin), screen.y));
  if (ImGui::Begin("Log console", open)) DrawContents();
  // ImGui needs End after every Begin, even when Begin returns false for a collapsed window.
  ImGui::End();
}

}  // namespace eng::ui
