// Builds the template's root object and its data holders for a scene.
#pragma once

#include "template/frame/event_kit_seams.h"

#include <string>

namespace eventkit {
class SavedLevelSource;
}

namespace tpl {

class BaseGameManager;
class CoreGameManager;

struct TemplateSetup {
  /// Folder of the tables and the options template in the assets.
  std::string dataFolder = "template";
  /// The game's own manager.
  BaseGameManager* gameManagerSpecific = nullptr;
  /// The parts the frame reports through; with `buildEventKit` the kit's own objects fill them.
  EventKitParts eventKit;
  /// Builds the kit's event sender and event manager under the root, behind the parts.
  bool buildEventKit = false;
  /// The game's saved level, read by the kit's level events.
  eventkit::SavedLevelSource* savedLevel = nullptr;
};

/// The "CoreGameManager" object with core data (tables and options template from the data
/// files, the publishing configuration), the save manager, the progress simulator, the
/// frame-rate counter and, when asked for, the event kit. Its start-up runs from the next frame.
CoreGameManager* BuildTemplateFrame(TemplateSetup setup);

}  // namespace tpl
