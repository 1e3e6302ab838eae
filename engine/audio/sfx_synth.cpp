#include "engine/audio/sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng::Sfx {

namespace {
constexpr float kTau = 6.28318530718f;

struct Noise {
  uint32_t s = 0x12345678u;
  float Next() {  // white noise in [-1, 1], the same every run
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388607.5f - 1.0f;
  }
};

// Attack-decay envelope: a quick rise avoids clicks, an exponential tail sounds natural.
float Env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

std::vector<float> Render(float seconds, int rate, const std::function<float(float, float&)>& voice) {
  std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(rate)));
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    out[i] = voice(t, phase);
  }
  return out;
}

// A tone that glides from f0 to f1, with a touch of its octave for brightness.
float Tone(float& phase, float freq, int rate, float bright) {
  phase += kTau * freq / static_cast<float>(rate);
  if (phase > kTau) phase -= kTau;
  return std::sin(phase) + bright * std::sin(2 * phase);
}

std::vector<float> Notes(const std::vector<float>& freqs, float noteLen, float tail, int rate, float bright) {
  float total = noteLen * static_cast<float>(freqs.size()) + tail;
  std::vector<float> out(static_cast<size_t>(total * static_cast<float>(rate)), 0.0f);
  for (size_t n = 0; n < freqs.size(); ++n) {
    float phase = 0;
    auto start = static_cast<size_t>(noteLen * static_cast<float>(n) * static_cast<float>(rate));
    bool last = n + 1 == freqs.size();
    float len = last ? noteLen + tail : noteLen * 1.4f;
    for (size_t i = 0; start + i < out.size() && static_cast<float>(i) < len * static_cast<float>(rate); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(rate);
      out[start + i] += 0.5f * Tone(phase, freqs[n], rate, bright) * Env(t, 0.005f, last ? tail * 0.5f : noteLen * 0.5f);
    }
  }
  return out;
}
}  // namespace

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names{"pickup", "pay", "dash", "boat", "win", "lose", "button"};
  return names;
}

std::vector<int16_t> Synthesize(const std::string& name, int rate) {
  std::vector<float> s;
  Noise noise;
  if (name == "pickup") {
    // A bright upward chirp: something good was picked up.
    s = Render(0.16f, rate, [&](float t, float& ph) {
      float f = 880.0f + 900.0f * (t / 0.16f);
      return 0.6f * Tone(ph, f, rate, 0.3f) * Env(t, 0.004f, 0.05f);
    });
  } else if (name == "pay") {
    // Two metallic partials, a coin dropping into the till.
    s = Render(0.28f, rate, [&](float t, float& ph) {
      float a = Tone(ph, 1320.0f, rate, 0.0f);
      float b = std::sin(kTau * 1975.0f * t);
      float second = t > 0.06f ? Env(t - 0.06f, 0.002f, 0.07f) : 0.0f;
      return 0.45f * a * Env(t, 0.002f, 0.05f) + 0.4f * b * second;
    });
  } else if (name == "dash") {
    // A whoosh: noise through a resonant filter sweeping up and back down.
    float lp = 0, bp = 0;
    s = Render(0.38f, rate, [&](float t, float&) {
      float sweep = std::sin(3.14159f * t / 0.38f);
      float fc = 300.0f + 2500.0f * sweep;
      float f = 2.0f * std::sin(3.14159f * fc / static_cast<float>(rate));
      float in = noise.Next();
      lp += f * bp;
      float hp = in - lp - 0.5f * bp;
      bp += f * hp;
      return 0.9f * bp * sweep;
    });
  } else if (name == "boat") {
    // A low motor putter with a splash on top.
    s = Render(0.7f, rate, [&](float t, float& ph) {
      float putter = 0.5f + 0.5f * std::sin(kTau * 14.0f * t);
      float motor = Tone(ph, 70.0f + 10.0f * std::sin(kTau * 2.0f * t), rate, 0.6f) * putter;
      float splash = noise.Next() * Env(t, 0.01f, 0.12f);
      float fade = std::min(1.0f, (0.7f - t) / 0.15f);
      return (0.5f * motor + 0.35f * splash) * std::min(1.0f, t / 0.03f) * fade;
    });
  } else if (name == "win") {
    // A major arpeggio up to the octave.
    s = Notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.12f, 0.45f, rate, 0.25f);
  } else if (name == "lose") {
    // Falling minor steps, the last one held and bending down.
    s = Notes({392.0f, 369.99f, 349.23f, 261.63f}, 0.18f, 0.5f, rate, 0.15f);
  } else if (name == "button") {
    // A short, soft click.
    s = Render(0.06f, rate, [&](float t, float& ph) {
      return 0.5f * Tone(ph, 1600.0f - 8000.0f * t, rate, 0.0f) * Env(t, 0.001f, 0.012f) + 0.15f * noise.Next() * Env(t, 0.0005f, 0.004f);
    });
  } else {
    return {};
  }
  // Normalise to -1 dBFS so every effect sits at the same level.
  float peak = 1e-6f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  float gain = 0.89f / peak;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0f, 1.0f) * 32767.0f));
  return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  auto data = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  for (int16_t v : samples) u16(static_cast<uint16_t>(v));
  return b;
}

}  // namespace eng::Sfx
