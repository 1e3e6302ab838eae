// Builds the necklace prototype: the string between its clasps, the neck, the templates of the
// string piece and the beads, the bowl of beads and the controls.
#pragma once

namespace eng {
class Transform;
}

namespace proto {

class Necklace;

/// Everything under a root "NecklacePrototype"; the physics layers are loaded first.
Necklace* BuildNecklacePrototype();

}  // namespace proto
