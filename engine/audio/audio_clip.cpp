/*
 * Reads the format and length of sound files into clips, and supplies a backend that plays nothing
 * but keeps a record of what would be sounding. Load goes through the resource system, which calls
 * FromFile to open the file, take its rate, channels and duration, and close it again. The backend
 * stores a start and an end time per voice, so whether a voice sounds is worked out by comparing
 * the clock with its end. Voice ids only grow and voices are appended, which keeps the record
 * sorted for the binary search that the lookups share.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"

#include <SDL2/SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <mutex>

namespace eng {

namespace {
// Only s is lowered, so the suffix must be given in lower case: "Theme.OGG" matches ".ogg", but
// nothing matches ".OGG".
bool EndsWith(const std::string& s, const char* suffix) {
  std::string x = suffix;
  if (s.size() < x.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
  return true;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  size_t slash = path.find_last_of('/');
  clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (EndsWith(path, ".ogg")) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &err, nullptr);
    if (!v) {
      Log::Error("[Audio] cannot read OGG clip {} (error {})", path, err);
      return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    clip->frequency = static_cast<int>(info.sample_rate);
    clip->channels = info.channels;
    clip->length = stb_vorbis_stream_length_in_seconds(v);
    stb_vorbis_close(v);
    return clip;
  }
  // SDL's WAV reader needs no audio device, so headless runs know the lengths too.
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    Log::Error("[Audio] cannot read WAV clip {}: {}", path, SDL_GetError());
    return nullptr;
  }
  // A frame is one sample for every channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, so 176400
  // bytes at 44100 Hz are 44100 frames, or 1 second.
  int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  clip->frequency = spec.freq;
  clip->channels = spec.channels;
  clip->length = bytesPerFrame > 0 && spec.freq > 0
                     ? static_cast<float>(len / static_cast<Uint32>(bytesPerFrame)) / static_cast<float>(spec.freq)
                     : 0.0f;
  SDL_FreeWAV(buf);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& relativePath) {
  static std::once_flag once;
  std::call_once(once, [] { Resources::RegisterLoader<AudioClip>(&AudioClip::FromFile); });
  auto c = Resources::Load<AudioClip>(relativePath);
  // FromFile names the clip after the bare file name; here it becomes the relative path, which is
  // also what the voices of the null backend record.
  if (c) c->name = relativePath;
  return c;
}

// [SECTION] null backend

int NullAudioBackend::Play(AudioClip& clip, float volume, float pitch, bool loop) {
  double now = Engine::TryCurrent() ? Time::timeAsDouble() : 0.0;
  // The sign of the pitch does not affect duration, and the floor avoids dividing by zero: at
  // pitch 0 a 1 second clip lasts 100 seconds.
  float speed = std::max(0.01f, std::fabs(pitch));
  // A 2 second clip started at time 10 with pitch 2 ends at 11. A looping voice has an infinite
  // end, so only Stop finishes it.
  Voice v{nextId_++, clip.name, volume, pitch, loop, now, loop ? INFINITY : now + clip.length / speed};
  voices_.push_back(v);
  // Waiting for twice the limit spreads the cost of the copy over many plays, and guarantees the
  // subtraction in ForgetEndedVoices cannot wrap below zero.
  if (voices_.size() > 2 * kRecentVoices) ForgetEndedVoices();
  return v.id;
}

void NullAudioBackend::ForgetEndedVoices() {
  // The newest kRecentVoices stay whatever their state; older ones only while they sound.
  const size_t keepFrom = voices_.size() - kRecentVoices;
  std::deque<Voice> kept;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (i >= keepFrom || IsPlaying(voices_[i].id)) kept.push_back(voices_[i]);
  // The swap comes after the loop because IsPlaying searches voices_ while it runs. Copying in
  // order keeps the ids sorted.
  voices_.swap(kept);
}

// Returns null for an id that was never issued or has been forgotten. The pointer holds only until
// ForgetEndedVoices replaces the deque.
NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice, [](const Voice& v, int id) { return v.id < id; });
  return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

void NullAudioBackend::Stop(int voice) {
  if (Voice* v = FindVoice(voice)) v->stopped = true;
}

void NullAudioBackend::SetVolume(int voice, float volume) {
  if (Voice* v = FindVoice(voice)) v->volume = volume;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(int voice) const {
  return const_cast<NullAudioBackend*>(this)->FindVoice(voice);
}

// A voice counts as ended at the exact moment of its end time. Without an engine the clock reads 0
// here and in Play alike.
bool NullAudioBackend::IsPlaying(int voice) {
  const Voice* v = Find(voice);
  if (!v || v->stopped) return false;
  double now = Engine::TryCurrent() ? Time::timeAsDouble() : 0.0;
  return now < v->end;
}

int NullAudioBackend::PlayingCount() {
  int n = 0;
  for (auto& v : voices_)
    if (IsPlaying(v.id)) ++n;
  return n;
}

}  // namespace eng
