// Reads the course asset and what it names: the colour assets, the tuning asset and the physics
// layer settings. A designer edits these files; nothing needs a rebuild.
#pragma once

#include "race/flow/course_layout.h"
#include "race/flow/player_visual_data.h"
#include "race/flow/tweakables_data.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace race {

/// Everything the course builder needs, read from data files.
struct CourseAssets {
  CourseLayout layout;
  /// By filter id.
  std::vector<std::shared_ptr<PlayerVisualData>> colours;
  std::shared_ptr<TweakablesData> tuning = std::make_shared<TweakablesData>();
};

/// The course layout from a JSON value; nullopt with error lines when a required part is bad.
std::optional<CourseLayout> CourseLayoutFromJson(const nlohmann::json& j);
/// One colour asset from JSON; missing fields keep their defaults, bad ones log an error.
std::shared_ptr<PlayerVisualData> ColourFromJson(const nlohmann::json& j, const std::string& what);

/// Loads the course at a path under the resources root (and its colours, tuning and layer
/// settings). nullopt, with error lines, when the course itself cannot be used.
std::optional<CourseAssets> LoadCourse(const std::string& relativePath = "race/course.json");

}  // namespace race
