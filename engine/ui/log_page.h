// The log page drawn with the engine's own UI (for screens that live on a canvas, like the
// admin window): the latest lines, coloured by level, and the count of each level.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/text.h"

#include <memory>
#include <string>

namespace eng::ui {

class LogPage : public Behaviour {
  ENGINE_COMPONENT(LogPage)
 public:
  /// Where the lines go (newest at the bottom) and where the counts go.
  ObjectRef<Text> linesText;
  ObjectRef<Text> countsText;
  /// Lines shown at once; older ones scroll off the top.
  int visibleLines = 28;
  /// Characters kept of one line.
  int maxLineLength = 160;
  bool showInfo = true, showWarning = true, showError = true;

  /// Starts listening to the log (idempotent; Awake calls it too).
  void Init();
  /// Moves the lines logged since the last call onto the page and redraws it.
  void LateUpdate() override;
  void Awake() override { Init(); }

  LogConsole* console() const { return console_.get(); }
  void ResetCounts();
  void Clear();
  /// "<color=...>i 3</color>  <color=...>w 1</color>  <color=...>e 0</color>".
  std::string CountsText() const;
  /// The shown lines' text with rich-text colours.
  std::string LinesText() const;

 private:
  void Redraw();
  long long Seen() const;
  std::shared_ptr<LogConsole> console_;  // shared: a cloned page listens on its own after Init
  size_t shownSize_ = static_cast<size_t>(-1);
  long long shownSeen_ = -1;  // lines counted when last drawn
};

}  // namespace eng::ui
