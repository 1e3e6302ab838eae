/*
 * Loads a music level's track asset from JSON and pulls in the files it names. Track::Load checks
 * the fields one after another through small readers that return false and fill in a reason at the
 * first problem, so one message reaches the caller with the asset's path in front. The maps are
 * kept as text, and MidiGameTrack parses the MIDI one anew on each call.
 */
#include "musictool/track_asset.h"

#include "engine/audio/audio.h"
#include "engine/core/resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace musictool {
namespace {
using nlohmann::json;

// Paths a track names stay inside the assets folder.
bool IsAssetPath(const std::string& path) {
  std::filesystem::path p(path);
  if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
  // Any ".." part is refused, even in a path such as a/../b that would end up inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}

// A missing key is fine and leaves the list as it was. On failure, names read before the bad entry
// stay in out.
bool ReadNames(const json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  if (!j.contains(key)) return true;
  if (!j[key].is_array()) {
    error = std::string("\"") + key + "\" must be a list of names";
    return false;
  }
  for (const json& n : j[key]) {
    if (!n.is_string()) {
      error = std::string("\"") + key + "\" must be a list of names";
      return false;
    }
    out.push_back(n.get<std::string>());
  }
  return true;
}

bool ReadDescription(const json& root, const char* key, CustomDataDescription& d, std::string& error) {
  if (!root.contains(key)) return true;
  const json& j = root[key];
  if (!j.is_object()) {
    error = std::string("\"") + key + "\" must be an object";
    return false;
  }
  if (ReadNames(j, "Int", d.Int, error) && ReadNames(j, "Float", d.Float, error) &&
      ReadNames(j, "Text", d.Text, error) && ReadNames(j, "Bool", d.Bool, error))
    return true;
  // Puts the outer key in front, as in: GlobalDataDescription: "Int" must be a list of names.
  error = std::string(key) + ": " + error;
  return false;
}

// The JSON value is a path, but out receives the content of the file it names. A missing key
// leaves out unchanged.
bool ReadText(const json& root, const char* key, std::string& out, std::string& error) {
  if (!root.contains(key)) return true;
  if (!root[key].is_string()) {
    error = std::string("\"") + key + "\" must be an asset path";
    return false;
  }
  std::string path = root[key].get<std::string>();
  if (!IsAssetPath(path)) {
    error = std::string(key) + " \"" + path + "\" is not a path inside the assets";
    return false;
  }
  std::optional<std::string> text = eng::Resources::LoadText(path);
  if (!text) {
    error = std::string(key) + " \"" + path + "\" cannot be read";
    return false;
  }
  out = std::move(*text);
  return true;
}
}  // namespace

std::optional<Track> Track::Load(const std::string& relativePath, std::string* error) {
  std::string why;
  std::optional<std::string> text = eng::Resources::LoadText(relativePath);
  // With exceptions switched off, a syntax error gives a discarded value, which is tested below.
  json root = text ? json::parse(*text, nullptr, false) : json();
  Track track;
  if (!text) {
    why = "cannot read the track asset";
  } else if (root.is_discarded() || !root.is_object()) {
    why = "not a JSON object";
  } else if (ReadText(root, "MidiMap", track.MidiMap, why) && ReadText(root, "GameMap", track.GameMap, why) &&
             ReadDescription(root, "GlobalDataDescription", track.GlobalDataDescription, why) &&
             ReadDescription(root, "MarkerDataDescription", track.MarkerDataDescription, why)) {
    // Timeline and folded are optional in type too: a value of another type is ignored and the
    // default stays, unlike the fields above, which fail the load.
    if (root.contains("Timeline") && root["Timeline"].is_string()) track.Timeline = root["Timeline"].get<std::string>();
    if (root.contains("folded") && root["folded"].is_boolean()) track.folded = root["folded"].get<bool>();
    if (root.contains("MusicFile")) {
      if (!root["MusicFile"].is_string() || !IsAssetPath(root["MusicFile"].get<std::string>())) {
        why = "\"MusicFile\" must be a path inside the assets";
      } else {
        track.MusicFile = eng::AudioClip::Load(root["MusicFile"].get<std::string>());
        if (!track.MusicFile) why = "MusicFile \"" + root["MusicFile"].get<std::string>() + "\" cannot be read";
      }
    }
    // Only the MusicFile step can have set a reason by this point.
    if (why.empty()) return track;
  }
  if (error) *error = relativePath + ": " + why;
  return std::nullopt;
}

std::optional<GameTrack> Track::MidiGameTrack(std::string* error) const {
  // An empty map file ends here too, since only the text is kept.
  if (MidiMap.empty()) {
    if (error) *error = "the track has no MIDI map";
    return std::nullopt;
  }
  std::optional<MidiJson> midi = MidiJson::Parse(MidiMap, error);
  if (!midi) return std::nullopt;
  return midi->ToGameTrack();
}

}  // namespace musictool
