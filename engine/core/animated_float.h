// The hook through which an animator hands animated floats to components it does not know
// (UI alpha and offsets live in engine/ui, the animator in engine/render).
#pragma once

#include <string>

namespace eng {

/// Implemented by components that take animated floats by name.
class AnimatedFloatTarget {
 public:
  virtual ~AnimatedFloatTarget() = default;
  virtual void SetAnimatedFloat(const std::string& name, float value) = 0;
};

/// Names of the UI values an animator drives (AnimatedProperty::GroupAlpha and the two
/// AnchoredPosition properties are sent under these).
namespace animated {
inline constexpr const char* kGroupAlpha = "groupAlpha";
inline constexpr const char* kAnchoredPositionX = "anchoredPosition.x";
inline constexpr const char* kAnchoredPositionY = "anchoredPosition.y";
}  // namespace animated

}  // namespace eng
