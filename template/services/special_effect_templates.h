// The effect templates of our own, built from the effect table's entries: particle bursts, a
// projected decal, a 2D and a 3D flying text, each with its sound, shake and times.
#pragma once

#include "engine/core/object.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace eng {
class Transform;
}

namespace tpl {

class BaseThing;

/// The template described by an entry's "template" member, as an inactive object under `parent`;
/// empty when the entry has none. Bad fields are logged with `where` and keep their defaults.
eng::ObjectRef<BaseThing> BuildEffectTemplate(const nlohmann::json& entry, const std::string& where,
                                              eng::Transform* parent);

}  // namespace tpl
