// The template's standard sounds, synthesised from small recipes: arpeggios for rewards, sweeps
// for whooshes, filtered noise for hits. A sound's variants are the same recipe a little
// transposed and with another noise seed, so repeated plays do not sound mechanical.
#include "engine/audio/sfx_synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace eng::Sfx {

namespace {
constexpr float kTau = 6.28318530718f;

// The table below fills these fields by position, so inserting or reordering one shifts the
// meaning of every entry. Sweep, Noise and Wobble need two frequencies, and they ignore tail.
struct Recipe {
  enum class Kind { Notes, Sweep, Noise, Wobble } kind;
  std::vector<float> freqs;  // notes (Hz); sweep and wobble: start and end
  float noteLen = 0.1f;      // notes: each note; others: the whole length
  float tail = 0.3f;
  float bright = 0.2f;       // weight of the octave partial
  float noise = 0.0f;        // weight of a noise layer
  int variants = 1;
};

const std::map<std::string, Recipe>& Recipes() {
  using K = Recipe::Kind;
  // The map sorts by name, which gives TemplateSounds its order.
  static const std::map<std::string, Recipe> r{
      {"Core_Achievement", {K::Notes, {659.3f, 830.6f, 987.8f, 1318.5f}, 0.09f, 0.5f, 0.3f, 0, 1}},
      {"Core_BigSuccess", {K::Notes, {523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f}, 0.1f, 0.7f, 0.25f, 0, 1}},
      {"Core_Buy", {K::Notes, {1318.5f, 1975.5f}, 0.06f, 0.25f, 0.0f, 0.05f, 1}},
      {"Core_CraftFeedback", {K::Noise, {900, 300}, 0.12f, 0.0f, 0.0f, 1.0f, 2}},
      {"Core_CraftSuccess", {K::Notes, {784.0f, 1046.5f, 1568.0f}, 0.07f, 0.4f, 0.35f, 0.05f, 1}},
      {"Core_Death", {K::Sweep, {440, 90}, 0.6f, 0.0f, 0.4f, 0.15f, 1}},
      {"Core_DeathEnemy", {K::Sweep, {700, 160}, 0.3f, 0.0f, 0.3f, 0.3f, 2}},
      {"Core_Equip", {K::Noise, {2500, 1200}, 0.08f, 0.0f, 0.0f, 1.0f, 1}},
      {"Core_Failure", {K::Notes, {392.0f, 311.1f, 233.1f}, 0.16f, 0.45f, 0.15f, 0, 1}},
      {"Core_GatherHealth", {K::Sweep, {500, 1000}, 0.25f, 0.0f, 0.2f, 0, 1}},
      {"Core_GatherRuby1", {K::Notes, {1760.0f, 2637.0f}, 0.045f, 0.12f, 0.2f, 0, 3}},
      {"Core_GatherRuby10", {K::Notes, {1318.5f, 1760.0f, 2093.0f, 2637.0f}, 0.045f, 0.25f, 0.2f, 0, 1}},
      {"Core_HumanHurt", {K::Sweep, {320, 180}, 0.18f, 0.0f, 0.5f, 0.35f, 3}},
      {"Core_MoonFeedback", {K::Wobble, {330, 440}, 0.5f, 0.0f, 0.1f, 0, 1}},
      {"Core_MoonFeedbackB", {K::Wobble, {294, 392}, 0.5f, 0.0f, 0.1f, 0, 1}},
      {"Core_Sell", {K::Notes, {1975.5f, 1318.5f}, 0.06f, 0.25f, 0.0f, 0.05f, 1}},
      {"Core_SoftClick", {K::Sweep, {1500, 700}, 0.05f, 0.0f, 0.0f, 0.1f, 2}},
      {"Core_Spin", {K::Wobble, {300, 1200}, 0.45f, 0.0f, 0.2f, 0.2f, 1}},
      {"Core_SunFeedback", {K::Notes, {880.0f, 1108.7f, 1318.5f}, 0.08f, 0.35f, 0.4f, 0, 1}},
      {"Core_WarningLowLife", {K::Notes, {880.0f, 659.3f, 880.0f, 659.3f}, 0.12f, 0.1f, 0.5f, 0, 1}},
      {"Core_WindFeedback", {K::Noise, {400, 1600}, 0.7f, 0.0f, 0.0f, 1.0f, 1}},
  };
  return r;
}

// Climbs from 0 to 1 during the attack, then falls to about 0.37 of its value for each decay time
// that passes. Both branches meet at 1, so there is no jump.
float Env(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

// Produces raw samples whose peak is not yet normalised. The same recipe, transpose, seed and rate
// repeat the same noise sequence.
std::vector<float> Render(const Recipe& r, float transpose, uint32_t seed, int rate) {
  uint32_t s = seed;
  auto noise = [&s] {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits of the state, 0 to 16777215, are divided down to 0..2 and shifted to -1..1.
    return static_cast<float>(s >> 8) / 8388607.5f - 1.0f;
  };
  const float fr = static_cast<float>(rate);
  std::vector<float> out;
  if (r.kind == Recipe::Kind::Notes) {
    // Two notes of 0.06 s with a tail of 0.25 s take 0.37 s, about 8158 samples at 22050 Hz.
    const float total = r.noteLen * static_cast<float>(r.freqs.size()) + r.tail;
    out.assign(static_cast<size_t>(total * fr), 0.0f);
    for (size_t n = 0; n < r.freqs.size(); ++n) {
      const bool last = n + 1 == r.freqs.size();
      // Each note but the last rings for one and a half note lengths and so overlaps the next,
      // which is why samples are added into the buffer below and not assigned.
      const float len = last ? r.noteLen + r.tail : r.noteLen * 1.5f;
      const auto start = static_cast<size_t>(r.noteLen * static_cast<float>(n) * fr);
      float phase = 0;
      for (size_t i = 0; start + i < out.size() && static_cast<float>(i) < len * fr; ++i) {
        const float t = static_cast<float>(i) / fr;
        // The phase is accumulated per sample and starts from 0 for each note, so the sine begins
        // near zero.
        phase += kTau * r.freqs[n] * transpose / fr;
        const float tone = std::sin(phase) + r.bright * std::sin(2 * phase);
        // The tone decays over a good part of the note, while the noise layer dies within a few
        // hundredths of a second and only colours the strike.
        out[start + i] += 0.5f * tone * Env(t, 0.004f, last ? r.tail * 0.45f : r.noteLen * 0.6f) +
                          r.noise * noise() * Env(t, 0.001f, 0.01f);
      }
    }
    return out;
  }
  const float len = r.noteLen;
  out.resize(static_cast<size_t>(len * fr));
  // These carry the oscillator and filter state from one sample to the next, so they must live
  // outside the loop.
  float phase = 0, lp = 0, bp = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / fr, u = t / len;
    // Ramps in over 4 ms and out over the last 30 ms, so the sound does not end in a click. For a
    // 0.05 s sound the fade out begins at 0.02 s.
    const float fade = std::min(1.0f, t / 0.004f) * std::min(1.0f, (len - t) / 0.03f);
    const float f0 = r.freqs[0] * transpose, f1 = r.freqs[1] * transpose;
    if (r.kind == Recipe::Kind::Noise) {
      // Noise through a resonant band-pass gliding from f0 to f1.
      const float fc = f0 + (f1 - f0) * u;
      // Tuning coefficient of the filter: a centre of 900 Hz at a rate of 22050 gives about 0.256.
      // It is recomputed per sample because the centre moves.
      const float k = 2.0f * std::sin(3.14159f * fc / fr);
      // The factor on bp is the damping; a smaller one makes the filter ring longer and more
      // sharply.
      const float hp = noise() - lp - 0.4f * bp;
      bp += k * hp;
      lp += k * bp;
      // A rising glide swells and fades as half a sine wave, like a gust, while a falling one
      // starts loud and decays like a hit.
      out[i] = bp * fade * (r.freqs[1] > r.freqs[0] ? std::sin(3.14159f * u) : Env(t, 0.002f, len * 0.35f));
      continue;
    }
    // A sweep moves by equal ratios, so 500 to 1000 Hz passes 707 Hz halfway, not 750, and sounds
    // even to the ear. A wobble starts midway between both frequencies and swings between them six
    // times a second.
    const float f = r.kind == Recipe::Kind::Sweep ? f0 * std::pow(f1 / f0, u)
                                                  : f0 + (f1 - f0) * (0.5f + 0.5f * std::sin(kTau * 6.0f * t));
    phase += kTau * f / fr;
    const float tone = std::sin(phase) + r.bright * std::sin(2 * phase);
    const float env = r.kind == Recipe::Kind::Sweep ? Env(t, 0.003f, len * 0.4f) : std::sin(3.14159f * u);
    out[i] = (0.6f * tone + r.noise * noise()) * env * fade;
  }
  return out;
}
}  // namespace

std::vector<TemplateSound> TemplateSounds() {
  std::vector<TemplateSound> all;
  // Variants count from 1, so a sound with three of them yields the suffixes _1, _2 and _3.
  for (const auto& [name, r] : Recipes())
    for (int v = 1; v <= r.variants; ++v) all.push_back({name, v, name + "_" + std::to_string(v)});
  return all;
}

std::vector<int16_t> SynthesizeTemplate(const std::string& name, int variant, int rate) {
  auto it = Recipes().find(name);
  if (it == Recipes().end() || variant < 1 || variant > it->second.variants) return {};
  // Variants step a few semitones apart around the recipe's pitch.
  static const float kSteps[] = {1.0f, 1.0595f, 0.9439f};
  // Variant 1 keeps the recipe's pitch, 2 is about a semitone higher and 3 about a semitone lower:
  // 440 Hz becomes 466 or 415. The modulo keeps the index inside the table, and each variant gets
  // its own noise seed.
  std::vector<float> s = Render(it->second, kSteps[(variant - 1) % 3], 0x9E3779B9u * static_cast<uint32_t>(variant), rate);
  // Starting just above zero avoids a division by zero if the samples are all silent. Otherwise
  // the loudest sample is scaled to 0.89 of full range.
  float peak = 1e-6f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  const float gain = 0.89f / peak;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0f, 1.0f) * 32767.0f));
  return out;
}

}  // namespace eng::Sfx
