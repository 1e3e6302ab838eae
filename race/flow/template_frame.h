// The few calls the race makes into the publisher's template, which sits above the race: the
// template hands in a provider at set-up, so the includes still point down only.
#pragma once

#include <functional>

namespace race {

/// What the race asks of the template's root (and its core data store) when one exists.
class TemplateFrame {
 public:
  virtual ~TemplateFrame() = default;
  /// A new level starts (after the next-level transition).
  virtual void OnNewGame() = 0;
  /// A race ended on the 0-based level number.
  virtual void CompletedLevel(int levelNumber) = 0;
  /// Save the template's own data before the race's save file is written.
  virtual void SaveAllToLocalSave() = 0;
};

/// Installs the lookup of the template's root; it answers nullptr while no root exists.
void SetTemplateFrameProvider(std::function<TemplateFrame*()> provider);
/// The template's root, or nullptr (no provider, or no root in the scene).
TemplateFrame* CurrentTemplateFrame();

}  // namespace race
