// The colour assets of the racers, the name list of the opponents, and a generic data asset.
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Material;
}

namespace race {

/// One racer colour: its materials, UI colours and physics layers.
struct PlayerVisualData {
  std::string name;
  /// Colours the human's guiding arrow.
  std::shared_ptr<eng::Material> HairColor;
  /// Not read by the race.
  std::shared_ptr<eng::Material> BridgeMaterial;
  std::shared_ptr<eng::Material> FrameMaterial;
  /// The colour of the racer's pickups and money effects.
  std::shared_ptr<eng::Material> DiamondMaterial;
  /// Colour of the racer's toll till and its price text.
  eng::Color UiColor{1};
  /// Not read by the race.
  eng::Color UiColorLight{1};
  eng::Color UiColorDark{1};
  /// Physics layer of the racer's filter collider (also handed to its gates).
  int32_t FilterLayer = 0;
  /// Physics layer of the racer's blocker collider.
  int32_t BlockerLayer = 0;
};

/// Names and flags the opponents' boards draw from.
struct FakeNameData {
  std::vector<std::string> FakeNameList;
  /// Flag images by resource path.
  std::vector<std::string> FlagList;
};

/// A generic editor asset; not read by the race.
struct GenericData {
  std::shared_ptr<eng::Material> GenericMaterial;
  eng::Color GenericColor{1};
  float GenericFloat = 0;
};

}  // namespace race
