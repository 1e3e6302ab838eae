// Builds the template's root object and its data holders for a scene.
#pragma once

#include "template/frame/event_kit_seams.h"

#include <string>

namespace tpl {

class BaseGameManager;
class CoreGameManager;

struct TemplateSetup {
  /// Folder of the tables and the options template in the assets.
  std::string dataFolder = "template";
  /// The game's own manager.
  BaseGameManager* gameManagerSpecific = nullptr;
  EventKitParts eventKit;
};

/// The "CoreGameManager" object with core data (tables and options template from the data
/// files, the publishing configuration), the save manager and the progress simulator. Its
/// start-up runs from the next frame.
CoreGameManager* BuildTemplateFrame(TemplateSetup setup);

}  // namespace tpl
