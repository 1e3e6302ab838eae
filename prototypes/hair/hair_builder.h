// Builds the hair prototype: the ground, a racer wearing the hair, the breadcrumb trail behind
// it, the hair pickups and the round keys.
#pragma once

namespace eng {
class Transform;
}

namespace proto {

class Hair;

/// Everything under a root "HairPrototype"; the physics layers are loaded first. The camera
/// should follow the returned hair's owner (its body is the trail's tracked object).
Hair* BuildHairPrototype();

}  // namespace proto
