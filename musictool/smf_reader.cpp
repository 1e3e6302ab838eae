/*
 * Turns the bytes of a standard MIDI file into the level tool's MIDI JSON structures.
 * ReadStandardMidi walks the chunks and hands each MTrk body to ReadTrack, which collects notes in
 * ticks and adds tempo changes and the first time signature to lists shared by the tracks. TimeMap
 * is built only after the last track is read, because a tempo change in one track governs the
 * notes of the others; it then gives each note its seconds. Malformed input throws Bad, which ends
 * at the entry point as an error text and nullopt.
 */
#include "musictool/smf_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <stdexcept>

namespace musictool {
namespace {

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds-checked big-endian reading of one chunk.
class Bytes {
 public:
  // Keeps the pointer without copying, so the buffer must outlive the reader. The name goes into
  // error texts.
  Bytes(const uint8_t* data, size_t size, std::string what) : data_(data), size_(size), what_(std::move(what)) {}
  bool done() const { return pos_ >= size_; }
  size_t pos() const { return pos_; }
  uint8_t U8() {
    Need(1);
    return data_[pos_++];
  }
  uint8_t Peek() {
    Need(1);
    return data_[pos_];
  }
  // Most significant byte first: 00 00 01 E0 gives 480. With n above 4 the first bytes would be
  // shifted out of the result.
  uint32_t Be(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | U8();
    return v;
  }
  // Seven bits per byte, the high bit set on all but the last: 81 48 gives 1 * 128 + 72 = 200.
  // Four bytes fill at most 28 bits, so v cannot overflow.
  uint32_t Vlq() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = U8();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    throw Bad(fmt::format("{}: a variable-length number longer than 4 bytes at byte {}", what_, pos_));
  }
  const uint8_t* Take(size_t n) {
    Need(n);
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

 private:
  // pos_ never passes size_, so the subtraction cannot wrap, while pos_ + n could for a huge n.
  void Need(size_t n) const {
    if (size_ - pos_ < n) throw Bad(fmt::format("{} ends early (at byte {})", what_, pos_));
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string what_;
};

// A note still in ticks from the start of its track; seconds have to wait until the tempo changes
// of the other tracks are known.
struct RawNote {
  uint64_t startTick;
  uint64_t endTick;
  int channel;
  int midi;
  int velocity;
};

struct RawTrack {
  int index;
  std::string name;
  std::vector<RawNote> notes;  // in note-on order
};

struct TempoChange {
  uint64_t tick;
  uint32_t usPerQuarter;
};

RawTrack ReadTrack(Bytes in, int index, std::vector<TempoChange>& tempos, std::vector<int>& timeSignature) {
  RawTrack track{index, "", {}};
  // Open notes per channel and pitch, first on first off.
  std::map<std::pair<int, int>, std::deque<size_t>> open;
  uint64_t tick = 0;
  uint8_t running = 0;
  // Captures tick by reference, so a note ends at the time of the event being read.
  auto close = [&](int channel, int midi) {
    auto it = open.find({channel, midi});
    if (it == open.end() || it->second.empty()) return;  // an off without an on: nothing to end
    track.notes[it->second.front()].endTick = tick;
    it->second.pop_front();
  };
  while (!in.done()) {
    tick += in.Vlq();
    // Only peeked at, because under running status this byte is already the event's first data
    // byte and must stay for the read of a below.
    uint8_t status = in.Peek();
    if (status & 0x80) {
      in.U8();
    } else if (running) {
      status = running;  // running status: the data byte is the first of this event
    } else {
      throw Bad(fmt::format("track {}: a data byte with no status at byte {}", index, in.pos()));
    }

    if (status == 0xFF) {
      uint8_t type = in.U8();
      uint32_t length = in.Vlq();
      const uint8_t* data = in.Take(length);
      // The first name event wins; later ones do not replace it.
      if (type == 0x03 && track.name.empty()) track.name.assign(reinterpret_cast<const char*>(data), length);
      if (type == 0x51 && length == 3)
        tempos.push_back({tick, (uint32_t(data[0]) << 16) | (uint32_t(data[1]) << 8) | data[2]});
      // The denominator is stored as a power of two: 6 and 3 mean 6/8. The limit on data[1] keeps
      // it at 128 or less, and only the first signature in file order is kept.
      if (type == 0x58 && length >= 2 && timeSignature.empty() && data[1] < 8)
        timeSignature = {data[0], 1 << data[1]};
      if (type == 0x2F) break;
      // A meta or system exclusive event cancels running status, so the next event must bring its
      // own status byte.
      running = 0;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      in.Take(in.Vlq());
      running = 0;
      continue;
    }
    if (status >= 0xF0) throw Bad(fmt::format("track {}: system message {:#x} inside a file", index, status));

    running = status;
    int kind = status & 0xF0, channel = status & 0x0F;
    int a = in.U8() & 0x7F;
    // Program change and channel pressure carry one data byte. Reading a second would swallow the
    // next event's delta time and put the rest of the track out of step.
    int b = (kind == 0xC0 || kind == 0xD0) ? 0 : in.U8() & 0x7F;
    // A note-on with velocity 0 counts as a note-off and falls through to close.
    if (kind == 0x90 && b > 0) {
      open[{channel, a}].push_back(track.notes.size());
      track.notes.push_back({tick, tick, channel, a, b});
    } else if (kind == 0x80 || kind == 0x90) {
      close(channel, a);
    }
  }
  // Notes still held when the track ends stop there.
  for (auto& [key, indices] : open)
    for (size_t i : indices) track.notes[i].endTick = tick;
  return track;
}

// Ticks to seconds through the tempo map.
class TimeMap {
 public:
  TimeMap(uint16_t division, std::vector<TempoChange> tempos) {
    // A set high bit means SMPTE timing: the upper byte is the negative frame rate, the lower the
    // ticks per frame. E7 28 is 25 * 40 = 1000 ticks per second. ppq_ stays 0 here, which is how
    // Seconds tells the two modes apart.
    if (division & 0x8000) {
      int fps = -static_cast<int8_t>(division >> 8);
      double framesPerSecond = fps == 29 ? 29.97 : fps;
      ticksPerSecond_ = framesPerSecond * (division & 0xFF);
      if (ticksPerSecond_ <= 0) throw Bad("the SMPTE timing has no ticks per second");
      return;
    }
    ppq_ = division;
    if (ppq_ == 0) throw Bad("the header gives 0 ticks per quarter note");
    // Tempos come in track by track, so they need sorting. A stable sort keeps file order on equal
    // ticks, and the later one then takes effect.
    std::stable_sort(tempos.begin(), tempos.end(), [](auto& x, auto& y) { return x.tick < y.tick; });
    double seconds = 0;
    uint64_t tick = 0;
    uint32_t tempo = 500000;  // 120 beats per minute until told otherwise
    for (const TempoChange& t : tempos) {
      if (t.usPerQuarter == 0) continue;
      // Time up to this change runs at the previous tempo: at 480 ticks per quarter and 500000
      // microseconds, a change at tick 960 falls at 1.0 s.
      seconds += static_cast<double>(t.tick - tick) * tempo / (1e6 * ppq_);
      tick = t.tick;
      tempo = t.usPerQuarter;
      segments_.push_back({tick, seconds, tempo});
    }
    firstTempo_ = segments_.empty() || segments_[0].tick > 0 ? 500000 : segments_[0].tempo;
  }
  // Starts from the last change at or before the tick. If the tempo becomes 250000 at tick 960
  // (1.0 s), tick 1440 lies at 1.0 + 480 * 250000 / 480e6 = 1.25 s.
  double Seconds(uint64_t tick) const {
    if (ppq_ == 0) return static_cast<double>(tick) / ticksPerSecond_;
    uint64_t fromTick = 0;
    double fromSeconds = 0;
    uint32_t tempo = 500000;
    for (const Segment& s : segments_) {
      if (s.tick > tick) break;
      fromTick = s.tick, fromSeconds = s.seconds, tempo = s.tempo;
    }
    return fromSeconds + static_cast<double>(tick - fromTick) * tempo / (1e6 * ppq_);
  }
  int ppq() const { return ppq_; }
  int bpm() const { return static_cast<int>(std::lround(60e6 / firstTempo_)); }

 private:
  struct Segment {
    uint64_t tick;
    double seconds;
    uint32_t tempo;
  };
  int ppq_ = 0;
  double ticksPerSecond_ = 0;
  uint32_t firstTempo_ = 500000;
  std::vector<Segment> segments_;
};

}  // namespace

std::optional<ConvertedMidi> ReadStandardMidi(const std::vector<uint8_t>& bytes, std::string* error) {
  try {
    Bytes file(bytes.data(), bytes.size(), "the file");
    if (bytes.size() < 4 || std::string(reinterpret_cast<const char*>(file.Take(4)), 4) != "MThd")
      throw Bad("not a standard MIDI file (no MThd header)");
    uint32_t headerLength = file.Be(4);
    if (headerLength < 6) throw Bad("the MThd header is too short");
    Bytes header(file.Take(headerLength), headerLength, "the MThd header");
    uint16_t format = static_cast<uint16_t>(header.Be(2));
    uint16_t declaredTracks = static_cast<uint16_t>(header.Be(2));
    uint16_t division = static_cast<uint16_t>(header.Be(2));
    if (format > 2) throw Bad(fmt::format("unknown MIDI file format {}", format));
    if (format == 2) throw Bad("format 2 (independent sequences) is not supported");

    std::vector<TempoChange> tempos;
    std::vector<int> timeSignature;
    std::vector<RawTrack> tracks;
    // Ends at the declared count or the end of the file, whichever comes first, so a file with
    // fewer tracks than declared is accepted.
    while (!file.done() && tracks.size() < declaredTracks) {
      std::string id(reinterpret_cast<const char*>(file.Take(4)), 4);
      uint32_t length = file.Be(4);
      const uint8_t* data = file.Take(length);
      if (id != "MTrk") continue;  // chunks of other kinds are skipped, as the format asks
      int index = static_cast<int>(tracks.size());
      tracks.push_back(ReadTrack(Bytes(data, length, fmt::format("track {}", index)), index, tempos, timeSignature));
    }
    TimeMap time(division, tempos);

    ConvertedMidi out;
    out.header.PPQ = time.ppq();
    out.header.bpm = time.bpm();
    out.header.name = tracks.empty() ? "" : tracks[0].name;
    out.header.timeSignature = timeSignature.empty() ? std::vector<int>{4, 4} : timeSignature;
    double first = -1, last = 0;
    for (const RawTrack& raw : tracks) {
      if (raw.notes.empty()) continue;  // a conductor track (tempo, names) gives no group
      MidiJsonTrack t;
      t.id = raw.index;
      t.name = raw.name;
      t.channelNumber = raw.notes[0].channel;
      // Channels count from 0 here, so 9 is General MIDI's percussion channel 10.
      t.isPercussion = t.channelNumber == 9;
      // A negative start means no note has been converted yet; a track with only unmapped notes
      // keeps it and is written with start and duration 0.
      double start = -1, end = 0;
      for (const RawNote& n : raw.notes) {
        double on = time.Seconds(n.startTick), off = time.Seconds(n.endTick);
        if (!Notes().count(n.midi)) {
          out.unmapped.push_back({raw.index, raw.name, n.midi, on});
          continue;
        }
        MidiNote note;
        note.time = static_cast<float>(on);
        note.duration = static_cast<float>(off - on);
        note.midi = n.midi;
        note.name = NoteNameOf(n.midi);
        note.velocity = static_cast<float>(n.velocity / 127.0);
        t.notes.push_back(std::move(note));
        start = start < 0 ? on : std::min(start, on);
        end = std::max(end, off);
      }
      t.startTime = static_cast<float>(std::max(start, 0.0));
      t.duration = static_cast<float>(end - std::max(start, 0.0));
      t.length = static_cast<float>(t.notes.size());
      if (start >= 0) first = first < 0 ? start : std::min(first, start);
      last = std::max(last, end);
      out.midi.tracks.push_back(std::move(t));
    }
    out.midi.startTime = static_cast<float>(std::max(first, 0.0));
    // Counted from time 0 to the end of the last note, whereas a track's duration runs from its
    // own first note.
    out.midi.duration = static_cast<float>(last);
    return out;
  } catch (const Bad& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace musictool
