// The SDL2_mixer backend: one mixer channel per voice; pitch by resampling a copy of the clip.
#include "engine/audio/audio.h"

#include "engine/core/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>
#include <map>

namespace eng {

namespace {
// Callers hold voice ids, not channels, because the mixer reuses a channel as soon as its sound
// ends. chunks_ owns the decoded and resampled audio until the backend is destroyed; voices_ only
// points into it.
class SdlMixerBackend final : public AudioBackend {
 public:
  ~SdlMixerBackend() override {
    // Channels are halted first so that none is still reading a chunk when it is freed, and the
    // chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "SDL2_mixer"; }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning("[Audio] no audio device ({}); sounds are off", SDL_GetError());
      return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      Log::Warning("[Audio] cannot open the mixer ({}); sounds are off", Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(32);
    // The device may have been opened with other settings than requested, and the resampling in
    // ChunkFor depends on the actual format and channel count.
    Mix_QuerySpec(&freq_, &format_, &channels_);
    return true;
  }

  // Returns 0 when the clip cannot be decoded or no channel is free; real ids start at 1.
  int Play(AudioClip& clip, float volume, float pitch, bool loop) override {
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) return 0;  // every channel busy: the new sound is dropped
    Mix_Volume(ch, ToMix(volume));
    int id = nextVoice_++;
    // Voices that had this channel before have ended: forgetting them keeps the map to the channels.
    std::erase_if(voices_, [ch](const auto& entry) { return entry.second.channel == ch; });
    voices_[id] = {ch, chunk};
    return id;
  }
  void Stop(int voice) override {
    // The ownership test keeps a stale id from halting a newer sound that has taken over the
    // channel.
    if (Owns(voice)) Mix_HaltChannel(voices_[voice].channel);
    voices_.erase(voice);
  }
  void SetVolume(int voice, float volume) override {
    if (Owns(voice)) Mix_Volume(voices_[voice].channel, ToMix(volume));
  }
  bool IsPlaying(int voice) override {
    if (Owns(voice)) return true;
    // An ended voice is forgotten as soon as someone asks about it, so this query changes the map.
    voices_.erase(voice);
    return false;
  }

 private:
  struct Voice {
    int channel;
    Mix_Chunk* chunk;
  };
  // Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64. Gains above 1, which a boosted group can
  // produce, are capped here.
  static int ToMix(float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * MIX_MAX_VOLUME)); }
  // The voice still owns its channel (channels are reused once a sound ends).
  bool Owns(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // Playing and holding the same chunk is not enough: if the same clip was started again on this
    // channel, both hold for the old id too, and only the newest id tells them apart.
    return Mix_Playing(it->second.channel) && Mix_GetChunk(it->second.channel) == it->second.chunk &&
           LatestOn(it->second.channel) == voice;
  }
  int LatestOn(int channel) const {
    // Ids only increase, so the largest one on a channel is the latest; 0 means no voice is
    // recorded there.
    int latest = 0;
    for (auto& [id, v] : voices_)
      if (v.channel == channel) latest = std::max(latest, id);
    return latest;
  }
  Mix_Chunk* ChunkFor(AudioClip& clip, float pitch) {
    // Pitch is rounded to steps of 0.05, with 20 standing for normal speed: 1.02 gives 20 and 1.5
    // gives 30. The clamp limits keys to 5..80, which bounds the cached copies per clip.
    int key = static_cast<int>(std::lround(Mathf::Clamp(std::fabs(pitch), 0.25f, 4.0f) * 20.0f));
    auto found = chunks_.find({clip.path, key});
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* base = nullptr;
    if (auto b = chunks_.find({clip.path, 20}); b != chunks_.end()) base = b->second;
    if (!base) {
      base = Mix_LoadWAV(clip.path.c_str());
      if (!base) {
        Log::Error("[Audio] cannot decode {}: {}", clip.path, Mix_GetError());
        return nullptr;
      }
      chunks_[{clip.path, 20}] = base;
    }
    // The resampler below reads signed 16-bit samples, so with another device format the clip
    // plays at its normal pitch.
    if (key == 20 || (format_ != AUDIO_S16SYS)) return base;
    // Pitch by linear resampling: shorter and higher, or longer and lower, like a tape.
    float speed = static_cast<float>(key) / 20.0f;
    int frames = static_cast<int>(base->alen / (2u * static_cast<unsigned>(channels_)));
    // At key 30 the speed is 1.5, so 44100 input frames become 29400 output frames.
    int outFrames = std::max(1, static_cast<int>(static_cast<float>(frames) / speed));
    auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    // Allocated with SDL's allocator because the buffer is released either by SDL_free below or by
    // Mix_FreeChunk.
    auto* out = static_cast<Sint16*>(SDL_malloc(static_cast<size_t>(outFrames) * channels_ * 2));
    if (!out) return base;
    for (int f = 0; f < outFrames; ++f) {
      float src = static_cast<float>(f) * speed;
      int i0 = std::min(frames - 1, static_cast<int>(src));
      // At the end of the clip the last frame is blended with itself instead of reading past the
      // buffer.
      int i1 = std::min(frames - 1, i0 + 1);
      float t = src - static_cast<float>(i0);
      for (int c = 0; c < channels_; ++c)
        out[f * channels_ + c] = static_cast<Sint16>(in[i0 * channels_ + c] * (1 - t) + in[i1 * channels_ + c] * t);
    }
    Mix_Chunk* pitched = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(outFrames * channels_ * 2));
    // Falling back to the unpitched chunk still gives a sound, and as nothing is cached under this
    // key, the next play tries again.
    if (!pitched) {
      SDL_free(out);
      return base;
    }
    pitched->allocated = 1;  // Mix_FreeChunk frees our buffer too
    chunks_[{clip.path, key}] = pitched;
    return pitched;
  }

  int freq_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;
  std::map<int, Voice> voices_;
  int nextVoice_ = 1;
};
}  // namespace

// A null result makes AudioSystem fall back to the null backend.
std::unique_ptr<AudioBackend> CreateSdlMixerBackend() {
  auto b = std::make_unique<SdlMixerBackend>();
  if (!b->Open()) return nullptr;
  Log::Info("[Audio] SDL2_mixer backend ready");
  return b;
}

}  // namespace eng
