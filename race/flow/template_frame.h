// The few calls the race's flow makes into the publisher's template. The template sits below
// the race, so the race may call it directly; this small seam keeps the session and the
// conductor testable without a template root (the race's game manager installs itself here).
#pragma once

#include <functional>

namespace race {

/// What the race asks of the template's root (and its core data store) when one exists.
class TemplateFrame {
 public:
  virtual ~TemplateFrame() = default;
  /// A new level starts (after the next-level transition).
  virtual void OnNewGame() = 0;
  /// The human won the race on the 0-based level number.
  virtual void CompletedLevel(int levelNumber) = 0;
  /// The human lost the race on the 0-based level number.
  virtual void FailedLevel(int levelNumber) = 0;
  /// Save the template's own data before the race's save file is written.
  virtual void SaveAllToLocalSave() = 0;
};

/// Installs the lookup of the template's root; it answers nullptr while no root exists.
void SetTemplateFrameProvider(std::function<TemplateFrame*()> provider);
/// The template's root, or nullptr (no provider, or no root in the scene).
TemplateFrame* CurrentTemplateFrame();

}  // namespace race
