/*
 * Keeps volume levels in decibels per group and turns them into linear gains for the sources.
 * Callers use parameter names, which a second table maps to groups, so several names can drive one
 * level. SetFloat and GetFloat go through that mapping, while GroupGain takes a group name
 * directly.
 */
#include "engine/audio/audio.h"

#include <cmath>

namespace eng {

AudioMixer::AudioMixer() {
  groupDb_ = {{"Master", 0.0f}, {"SFX", 0.0f}, {"Music", 0.0f}};
  // The template's sound manager drives "volumeSFX"; "Volume_SFX" is the same knob by its
  // preferences name.
  params_ = {{"volumeMaster", "Master"}, {"volumeSFX", "SFX"}, {"Volume_SFX", "SFX"}, {"volumeMusic", "Music"}};
}

AudioMixer& AudioMixer::Master() { return AudioSystem::current().mixer(); }

float AudioMixer::DecibelToLinear(float db) { return db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f); }
// The cutoff matches the floor of DecibelToLinear, since 20 * log10(0.0001) = -80; it also keeps
// zero and negative input out of the logarithm.
float AudioMixer::LinearToDecibel(float linear) { return linear <= 0.0001f ? -80.0f : 20.0f * std::log10(linear); }

bool AudioMixer::SetFloat(const std::string& name, float db) {
  auto it = params_.find(name);
  // NaN has to be refused here because std::clamp would let it through.
  if (it == params_.end() || !std::isfinite(db)) return false;
  groupDb_[it->second] = std::clamp(db, -80.0f, 20.0f);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& db) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  auto g = groupDb_.find(it->second);
  db = g == groupDb_.end() ? 0.0f : g->second;
  return true;
}

void AudioMixer::ExposeParameter(const std::string& name, const std::string& group) {
  params_[name] = group;
  // A group that already exists keeps its level.
  groupDb_.try_emplace(group, 0.0f);
}

float AudioMixer::GroupGain(const std::string& group) const {
  auto master = groupDb_.find("Master");
  float g = master == groupDb_.end() ? 1.0f : DecibelToLinear(master->second);
  // Without this return the master gain would be applied twice. Other groups multiply: 0.5 for
  // Master and 0.5 for SFX give 0.25.
  if (group == "Master") return g;
  auto it = groupDb_.find(group);
  return it == groupDb_.end() ? g : g * DecibelToLinear(it->second);
}

}  // namespace eng
