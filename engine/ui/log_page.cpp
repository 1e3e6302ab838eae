/*
 * Shows a LogConsole's lines and counts as rich text in two Text components. The page drives its
 * own console: LateUpdate drains it, then compares the counts and the number of entries with those
 * of the last drawing and rebuilds both texts only on a difference. Until Init has made the
 * console, the public methods leave the page as it is.
 */
#include "engine/ui/log_page.h"

#include <fmt/format.h>

namespace eng::ui {

namespace {
const char* ColorOf(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "#d8dce6";
    case LogLevel::Warning: return "#ffc940";
    case LogLevel::Error: return "#ff5c5c";
  }
  return "#ffffff";
}

// A line may hold '<' of its own: keep it from being read as a colour tag.
std::string Escape(std::string_view s, size_t max) {
  std::string out;
  out.reserve(std::min(s.size(), max));
  // With max 3, "a<bc" becomes "a[b..."; a newline turns into a space so that one entry stays on
  // one line.
  for (char c : s.substr(0, max)) out += (c == '<') ? '[' : (c == '\n' ? ' ' : c);
  if (s.size() > max) out += "...";
  return out;
}
}  // namespace

long long LogPage::Seen() const {
  // Casting the first operand makes the whole sum run in long long.
  return static_cast<long long>(console_->infoCount()) + console_->warningCount() + console_->errorCount();
}

void LogPage::Init() {
  if (!console_) console_ = std::make_shared<LogConsole>(1000);
}

void LogPage::ResetCounts() {
  if (console_) console_->ResetCounts();
  Redraw();
}

void LogPage::Clear() {
  if (console_) console_->Clear();
  Redraw();
}

std::string LogPage::CountsText() const {
  if (!console_) return {};
  return fmt::format("<color={}>i {}</color>  <color={}>w {}</color>  <color={}>e {}</color>", ColorOf(LogLevel::Info),
                     console_->infoCount(), ColorOf(LogLevel::Warning), console_->warningCount(),
                     ColorOf(LogLevel::Error), console_->errorCount());
}

std::string LogPage::LinesText() const {
  if (!console_) return {};
  const auto& entries = console_->entries();
  std::vector<const LogConsole::Entry*> shown;
  // Walks from the newest entry back and counts only levels that are switched on, so hidden lines
  // take up none of the visibleLines.
  for (auto it = entries.rbegin(); it != entries.rend() && static_cast<int>(shown.size()) < visibleLines; ++it) {
    const bool on = it->level == LogLevel::Info ? showInfo : it->level == LogLevel::Warning ? showWarning : showError;
    if (on) shown.push_back(&*it);
  }
  std::string out;
  // Reversed a second time, to put the newest line at the bottom.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (!out.empty()) out += '\n';
    out += fmt::format("<color={}>{}</color>", ColorOf((*it)->level),
                       Escape((*it)->text, static_cast<size_t>(maxLineLength)));
  }
  return out;
}

void LogPage::LateUpdate() {
  if (!console_) return;
  console_->LateUpdate();
  // Redraw only when something came in (the page sits on a window that may stay open).
  if (Seen() != shownSeen_ || console_->entries().size() != shownSize_) Redraw();
}

void LogPage::Redraw() {
  if (!console_) return;
  shownSize_ = console_->entries().size();
  // The entry count stops growing once the console is full; this total still moves, from 1000 to
  // 1001 say, and reveals the new line.
  shownSeen_ = Seen();
  if (linesText) linesText->text = LinesText();
  if (countsText) countsText->text = CountsText();
}

}  // namespace eng::ui
