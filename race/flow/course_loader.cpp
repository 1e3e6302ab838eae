/*
 * Turns the course JSON and the assets it names into checked values for the builders. The helpers
 * in the unnamed namespace read one kind of object apiece and throw on bad data;
 * CourseLayoutFromJson calls them and turns an exception into a logged error and nullopt.
 * LoadCourse runs that step first and stops if it fails, then reads the colours, the tuning and
 * the physics layers. A bad layout or too few colour entries refuses the course, while a single
 * bad colour falls back to defaults and an unreadable tuning file keeps them.
 */
#include "race/flow/course_loader.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "race/flow/json_numbers.h"
#include "race/physics_layers.h"

#include <nlohmann/json.hpp>

namespace race {

namespace {

using nlohmann::json;

// Insists on exactly three entries, so a list that is too short or too long is refused instead of
// being padded or cut.
eng::Vec3 Vec3Of(const json& j) {
  if (!j.is_array() || j.size() != 3) throw std::runtime_error("expected [x, y, z], got " + j.dump());
  return {NumberFrom<float>(j.at(0), "x"), NumberFrom<float>(j.at(1), "y"), NumberFrom<float>(j.at(2), "z")};
}

// Alpha may be left out and is then 1, so [0.2, 0.4, 0.6] is opaque.
eng::Color ColorOf(const json& j) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw std::runtime_error("expected [r, g, b(, a)], got " + j.dump());
  return {NumberFrom<float>(j.at(0), "r"), NumberFrom<float>(j.at(1), "g"), NumberFrom<float>(j.at(2), "b"),
          j.size() == 4 ? NumberFrom<float>(j.at(3), "a") : 1.0f};
}

template <class T>
void Read(const json& j, const char* key, T& out) {
  ReadField(j, key, out);
}

GateRowLayout GatesOf(const json& j) {
  GateRowLayout g;
  Read(j, "z", g.z);
  Read(j, "count", g.count);
  Read(j, "spacing", g.spacing);
  Read(j, "openingWidth", g.openingWidth);
  // An opening wider than the spacing would overlap its neighbour. With spacing 6 and width 4 the
  // gates at x = 0 and x = 6 open over -2..2 and 4..8, which leaves 2 units between them.
  if (g.count <= 0 || g.spacing <= 0 || g.openingWidth <= 0 || g.openingWidth > g.spacing)
    throw std::runtime_error("bad gate row " + j.dump());
  return g;
}

SeaLayout SeaOf(const json& j) {
  SeaLayout s;
  Read(j, "zStart", s.zStart);
  Read(j, "zEnd", s.zEnd);
  Read(j, "waterY", s.waterY);
  Read(j, "oneWayWallZ", s.oneWayWallZ);
  // Ramps are optional: without the key the list stays empty.
  if (auto it = j.find("rampZ"); it != j.end()) {
    // Must come before the loop, because iterating a bare JSON number visits it once, so "rampZ":
    // 40 would otherwise pass as a list of one ramp.
    if (!it->is_array()) throw std::runtime_error("rampZ must be a list of numbers");
    for (const json& z : *it) s.rampZ.push_back(NumberFrom<float>(z, "rampZ"));
  }
  // Both ends start at 0, so a sea that gives neither is refused here as well.
  if (s.zEnd <= s.zStart) throw std::runtime_error("a sea must end after it starts: " + j.dump());
  return s;
}

ZoneLayout ZoneOf(const json& j) {
  ZoneLayout z;
  Read(j, "zoneIndex", z.zoneIndex);
  Read(j, "zStart", z.zStart);
  Read(j, "zEnd", z.zEnd);
  Read(j, "neutralPickups", z.neutralPickups);
  Read(j, "triggerZ", z.triggerZ);
  // These three are fetched with at(), which throws when the key is missing, so a zone cannot do
  // without them.
  z.spawnCentre = Vec3Of(j.at("spawnCentre"));
  z.gates = GatesOf(j.at("gates"));
  z.sea = SeaOf(j.at("sea"));
  if (z.zEnd <= z.zStart) throw std::runtime_error("a zone must end after it starts");
  return z;
}

WinZoneLayout WinZoneOf(const json& j) {
  WinZoneLayout w;
  Read(j, "zStart", w.zStart);
  Read(j, "zEnd", w.zEnd);
  Read(j, "shoreTriggerZ", w.shoreTriggerZ);
  Read(j, "winningLineZ", w.winningLineZ);
  Read(j, "doorRowZ", w.doorRowZ);
  Read(j, "behindDoorsZ", w.behindDoorsZ);
  Read(j, "doorCount", w.doorCount);
  Read(j, "doorSpacing", w.doorSpacing);
  // Optional too, but an entry that is present must be a full [x, y, z] or the whole course is
  // refused.
  if (auto it = j.find("losePositions"); it != j.end())
    for (const json& p : *it) w.losePositions.push_back(Vec3Of(p));
  if (w.zEnd <= w.zStart) throw std::runtime_error("the win zone must end after it starts");
  return w;
}

}  // namespace

// The helpers report trouble by throwing, and the JSON library's own errors also derive from
// std::exception, so the one catch below covers them all. The layout is built in a local, so a
// caller gets a complete one or none.
std::optional<CourseLayout> CourseLayoutFromJson(const json& j) {
  try {
    CourseLayout c;
    Read(j, "width", c.width);
    Read(j, "length", c.length);
    Read(j, "numberOfPickups", c.numberOfPickups);
    // The order in the file matters: a racer's place in this list is its filter id, which also
    // picks its colour asset.
    for (const json& r : j.at("racers")) {
      RacerLayout racer;
      Read(r, "name", racer.name);
      Read(r, "human", racer.human);
      racer.start = Vec3Of(r.at("start"));
      c.racers.push_back(racer);
    }
    for (const json& z : j.at("zones")) c.zones.push_back(ZoneOf(z));
    c.winZone = WinZoneOf(j.at("winZone"));
    int humans = 0;
    for (auto& r : c.racers) humans += r.human ? 1 : 0;
    if (c.racers.empty() || humans != 1) throw std::runtime_error("the roster needs exactly one human racer");
    if (c.zones.empty()) throw std::runtime_error("the course has no zone");
    if (c.numberOfPickups < 0 || c.numberOfPickups > 100)
      throw std::runtime_error("numberOfPickups must lie in 0..100 (a zone has 100 spawn points)");
    // Checked in every zone, since the roster stays the same along the course. A row of 5 gates
    // takes up to 5 racers; a sixth racer makes the layout unusable.
    for (size_t i = 0; i < c.zones.size(); ++i)
      if (c.zones[i].gates.count < static_cast<int>(c.racers.size()))
        throw std::runtime_error("zone " + std::to_string(i) + " has fewer gates than racers");
    return c;
  } catch (const std::exception& e) {
    eng::Log::Error("Course layout is unusable: {0}", e.what());
    return std::nullopt;
  }
}

// Returns a usable asset even for bad input, by calling itself again with an empty object. That
// second call has no field that could be malformed, so it ends there as long as the default layers
// of PlayerVisualData lie in 0..31; keep them in that range.
std::shared_ptr<PlayerVisualData> ColourFromJson(const json& j, const std::string& what) {
  auto d = std::make_shared<PlayerVisualData>();
  if (!j.is_object()) {
    eng::Log::Error("Colour asset {0} is bad: not an object; defaults used", what);
    return ColourFromJson(json::object(), what);
  }
  try {
    // Read first because the material names below are built from it, such as the name followed by
    // ".HairColor".
    Read(j, "name", d->name);
    // A missing key gives a white material, so the pointer is filled either way; a key with a
    // malformed colour throws and the whole asset is replaced by defaults.
    auto material = [&](const char* key) -> std::shared_ptr<eng::Material> {
      if (!j.contains(key)) return eng::Material::Lit(eng::Color(1), d->name + "." + key);
      return eng::Material::Lit(ColorOf(j.at(key)), d->name + "." + key);
    };
    d->HairColor = material("HairColor");
    d->BridgeMaterial = material("BridgeMaterial");
    d->FrameMaterial = material("FrameMaterial");
    d->DiamondMaterial = material("DiamondMaterial");
    if (j.contains("UiColor")) d->UiColor = ColorOf(j.at("UiColor"));
    if (j.contains("UiColorLight")) d->UiColorLight = ColorOf(j.at("UiColorLight"));
    if (j.contains("UiColorDark")) d->UiColorDark = ColorOf(j.at("UiColorDark"));
    Read(j, "FilterLayer", d->FilterLayer);
    Read(j, "BlockerLayer", d->BlockerLayer);
    if (d->FilterLayer < 0 || d->FilterLayer > 31 || d->BlockerLayer < 0 || d->BlockerLayer > 31)
      throw std::runtime_error("layers must lie in 0..31");
  } catch (const std::exception& e) {
    // Refused whole: a half-read asset could lack its materials.
    eng::Log::Error("Colour asset {0} is bad, defaults used: {1}", what, e.what());
    return ColourFromJson(json::object(), what);
  }
  return d;
}

std::optional<CourseAssets> LoadCourse(const std::string& relativePath) {
  auto j = eng::Resources::LoadJson(relativePath);
  if (!j || !j->is_object()) {
    eng::Log::Error("Course {0} cannot be read", relativePath);
    return std::nullopt;
  }
  // Comes before the other assets, so an unusable layout returns without loading colours, tuning
  // or layer settings.
  auto layout = CourseLayoutFromJson(*j);
  if (!layout) return std::nullopt;
  CourseAssets assets;
  assets.layout = std::move(*layout);

  if (auto it = j->find("colours"); it != j->end() && it->is_array()) {
    for (const auto& entry : *it) {
      const std::string path = entry.is_string() ? entry.get<std::string>() : std::string();
      auto cj = path.empty() ? std::nullopt : eng::Resources::LoadJson(path);
      if (!cj) eng::Log::Error("Colour asset {0} cannot be read", entry.dump());
      // Pushed even when the file could not be read, because the index is the filter id. If entry
      // 1 of 4 were skipped, entries 2 and 3 would slide down and give racers the wrong colours.
      assets.colours.push_back(ColourFromJson(cj ? *cj : json::object(), path));
    }
  }
  // More colours than racers are fine. A course without a "colours" list ends here as well, since
  // the roster is known to hold at least one racer.
  if (assets.colours.size() < assets.layout.racers.size()) {
    eng::Log::Error("Course {0}: {1} racers but {2} colour assets", relativePath, assets.layout.racers.size(),
                    assets.colours.size());
    return std::nullopt;
  }
  if (auto it = j->find("tuning"); it != j->end() && it->is_string()) {
    // Fills the object that CourseAssets already made, so the tuning pointer is there whether or
    // not the text can be read.
    auto text = eng::Resources::LoadText(it->get<std::string>());
    if (text)
      *assets.tuning = TweakablesData::FromJsonText(*text, it->get<std::string>());
    else
      eng::Log::Error("Tuning asset {0} cannot be read; defaults kept", it->get<std::string>());
  }
  // The layer settings are not part of the returned assets; they go straight into Layers. The
  // check runs only after a successful load, covers every colour entry and not just those of the
  // racers, and its outcome does not stop the course.
  if (auto it = j->find("layers"); it != j->end() && it->is_string()) {
    if (Layers::LoadPhysicsLayers(eng::Resources::PathOf(it->get<std::string>())))
      Layers::CheckPhysicsLayers(static_cast<int>(assets.colours.size()));
  }
  return assets;
}

}  // namespace race
