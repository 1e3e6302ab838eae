// musictool: the music level tool's command line.
//   musictool track FILE.json              groups, lines and markers of a MIDI JSON file
//   musictool convert FILE.mid [-o OUT]    writes the MIDI JSON of a standard MIDI file
//   musictool play FILE.json [--fps N]     plays the track headless and prints each delivery
#include "engine/core/core.h"
#include "musictool/musictool.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace musictool;

// Runs one command per process and reports through the exit code: 0 for success, 1 when a file
// cannot be loaded, converted or written, 2 for wrong arguments. Results go to stdout and
// diagnostics to stderr, so the output can be piped. main checks the argument shape before calling
// PrintTrack, Convert or Play. PrintTrack and Play both start from LoadTrack, while Convert reads
// raw MIDI bytes and produces the JSON the other two take.
int Usage() {
  std::fprintf(stderr,
               "usage: musictool track FILE.json\n"
               "       musictool convert FILE.mid [-o OUT.json]\n"
               "       musictool play FILE.json [--fps N]\n");
  return 2;
}

// The game track of a MIDI JSON file, or a message on stderr.
std::optional<GameTrack> LoadTrack(const std::string& path) {
  // Loading fails in two ways, an empty result with a text in error or an exception from the note
  // table. Both are printed here and become nullopt, so callers just return 1 without a message of
  // their own.
  std::string error;
  std::optional<MidiJson> midi = MidiJson::Load(path, &error);
  if (!midi) {
    std::fprintf(stderr, "musictool: %s: %s\n", path.c_str(), error.c_str());
    return std::nullopt;
  }
  // One note without a name rejects the whole track, whereas Convert lists such notes and goes on
  // without them.
  try {
    return midi->ToGameTrack();
  } catch (const MissingNoteError& e) {
    std::fprintf(stderr, "musictool: %s: note %d has no name in the note table (36 to 46): %s\n", path.c_str(),
                 e.midi, e.what());
    return std::nullopt;
  }
}

// Adds a plain "s" for every count but one: "0 lines", "1 line", "2 lines". It suits only words
// with a regular plural.
std::string Count(size_t n, const char* what) { return fmt::format("{} {}{}", n, what, n == 1 ? "" : "s"); }

int PrintTrack(const std::string& path) {
  std::optional<GameTrack> track = LoadTrack(path);
  if (!track) return 1;
  // Totalled in a pass of their own because the summary line is printed before the groups.
  size_t lines = 0, markers = 0;
  for (const TrackGroup& g : track->groups) {
    lines += g.trackList.size();
    for (const TrackLine& l : g.trackList) markers += l.markers.size();
  }
  fmt::print("track \"{}\"  duration {:.3f} s  {}, {}, {}\n", track->name, track->duration,
             Count(track->groups.size(), "group"), Count(lines, "line"), Count(markers, "marker"));
  for (const TrackGroup& g : track->groups) {
    fmt::print("group \"{}\"  {}\n", g.name, Count(g.trackList.size(), "line"));
    for (const TrackLine& l : g.trackList) {
      fmt::print("  line \"{}\"  {}\n", l.name, Count(l.markers.size(), "marker"));
      for (const TrackMarkerData& m : l.markers)
        fmt::print("    {:8.3f} s  {:<4} midi {:3}  length {:.3f}  velocity {:.2f}\n", m.position, m.note, m.midi,
                   m.length, m.velocity);
    }
  }
  return 0;
}

int Convert(const std::string& path, std::string out) {
  std::optional<std::vector<uint8_t>> bytes = eng::Files::ReadBytes(path);
  if (!bytes) {
    std::fprintf(stderr, "musictool: cannot read %s\n", path.c_str());
    return 1;
  }
  std::string error;
  std::optional<ConvertedMidi> converted = ReadStandardMidi(*bytes, &error);
  if (!converted) {
    std::fprintf(stderr, "musictool: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  // Without -o the result lands beside the input: "songs/a.mid" gives "songs/a.json".
  if (out.empty()) out = std::filesystem::path(path).replace_extension(".json").string();
  if (!eng::Files::WriteAtomic(out, converted->midi.ToJson(converted->header), &error)) {
    std::fprintf(stderr, "musictool: cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  size_t notes = 0;
  for (const MidiJsonTrack& t : converted->midi.tracks) notes += t.notes.size();
  fmt::print("{}: {}, {}, {:.3f} s, {} bpm -> {}\n", path, Count(converted->midi.tracks.size(), "track"),
             Count(notes, "note"),
             converted->midi.duration, converted->header.bpm, out);
  // Notes that were left out are a warning, not a failure: the JSON is already written and the
  // exit code stays 0.
  if (!converted->unmapped.empty()) {
    // Both choices follow the same count to keep the sentence grammatical: "1 note has ... and was
    // left out", "3 notes have ... and were left out".
    fmt::print(stderr, "{} no name in the note table (36 to 46) and {} left out:\n",
               converted->unmapped.size() == 1 ? "1 note has" : fmt::format("{} notes have", converted->unmapped.size()),
               converted->unmapped.size() == 1 ? "was" : "were");
    for (const UnmappedNote& n : converted->unmapped)
      fmt::print(stderr, "  track {} \"{}\"  midi {} ({})  at {:.3f} s\n", n.track, n.trackName, n.midi,
                 NoteNameOf(n.midi), n.time);
  }
  return 0;
}

// Needs fps of at least 1, because it divides by it; main admits 1 to 1000.
int Play(const std::string& path, int fps) {
  std::optional<GameTrack> track = LoadTrack(path);
  if (!track) return 1;
  // Keeps lower-level log messages from mixing with the printed deliveries.
  eng::Log::SetEchoLevel(eng::LogLevel::Warning);
  eng::EngineConfig cfg;
  // Gives the engine a frame length that matches the requested rate, about 0.0167 s at 60. The 1.0
  // matters: dividing two integers would give 0 for any rate above 1.
  cfg.frameSeconds = 1.0 / fps;
  eng::Engine engine(cfg);
  eng::GameObject* level = eng::GameObject::Create("MusicLevel");
  auto* director = level->AddComponent<MusicTimelineDirector>();
  auto* player = level->AddComponent<MusicLevelPlayer>();
  director->duration = track->duration;
  size_t delivered = 0;
  // Captures locals by reference, which holds because every frame runs inside this function. A
  // call with nothing due prints nothing, so the output shows only frames that delivered markers.
  player->PrepareEvents(*track, [&](const std::vector<TrackMarkerData>& due) {
    if (due.empty()) return;
    delivered += due.size();
    std::string names;
    for (const TrackMarkerData& m : due) names += fmt::format(" {}@{:.3f}", m.note, m.position);
    fmt::print("frame {:5}  t {:7.3f} s :{}\n", eng::Time::frameCount(), director->time(), names);
  });
  // Started after the events are prepared, so that markers at the very beginning have a receiver.
  director->Play();
  long long frames = 0;
  // The second condition forces a first frame even if the director does not report itself as
  // playing yet.
  while (director->isPlaying() || frames == 0) {
    engine.RunFrames(1);
    ++frames;
  }
  engine.RunFrames(1);  // the last position after the end
  // The extra frame run after the loop is counted too: 120 passes are reported as 121 frames.
  fmt::print("{} markers delivered over {} frames at {} fps\n", delivered, frames + 1, fps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Each command needs a file, so this one check makes args[0] and args[1] valid for everything
  // below.
  if (args.size() < 2) return Usage();
  const std::string& command = args[0];
  if (command == "track" && args.size() == 2) return PrintTrack(args[1]);
  // With any other argument shape this block falls through to the usage text at the end.
  if (command == "convert") {
    if (args.size() == 2) return Convert(args[1], "");
    if (args.size() == 4 && args[2] == "-o") return Convert(args[1], args[3]);
  }
  if (command == "play") {
    int fps = 60;
    if (args.size() == 4 && args[2] == "--fps") {
      try {
        fps = std::stoi(args[3]);
      } catch (const std::exception&) {
        // Text that is no number, or one too large for an int, becomes 0 and so gets the same
        // message as a rate out of range.
        fps = 0;
      }
      if (fps < 1 || fps > 1000) {
        std::fprintf(stderr, "musictool: --fps takes a number from 1 to 1000\n");
        return 2;
      }
    } else if (args.size() != 2) {
      return Usage();
    }
    return Play(args[1], fps);
  }
  return Usage();
}
