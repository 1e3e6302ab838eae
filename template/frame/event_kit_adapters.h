// The event kit's own objects behind the frame's seams: the frame's reports reach the kit's
// event manager and strategies, and the kit reads the template's statistics, the frame's level
// and the game's saved level through what is handed in here.
#pragma once

#include "template/frame/event_kit_seams.h"

namespace eng {
class Transform;
}

namespace eventkit {
class EventManagerBehavior;
class SavedLevelSource;
}  // namespace eventkit

namespace tpl {

/// An "EventManager" object under `parent` with the kit's event sender and event manager (the
/// sender takes its publishing configuration from core data once core data is set up).
eventkit::EventManagerBehavior* BuildEventKitObjects(eng::Transform& parent);

/// Fills the kit's parts of `parts` around `events`: the event manager, the ad strategy and
/// critical frame-rate sender factories, the advancement and currency managers. The level events
/// read the game's saved level from `savedLevel` (the game's manager; "Object is null" when
/// absent). What `parts` says of the pinger and the events URL stays as it is.
void ConnectEventKit(EventKitParts& parts, eventkit::EventManagerBehavior& events,
                     eventkit::SavedLevelSource* savedLevel);

}  // namespace tpl
