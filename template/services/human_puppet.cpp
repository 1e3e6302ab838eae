/*
 * Plays table-driven animations on a human figure and switches it between animator and ragdoll
 * physics. An animation type leads to a record, taken from the running core data or else from a
 * table loaded on demand, and the record names the animator parameter to set, the speed and the
 * root motion. For the ragdoll, the animator and the rigid bodies take turns: one side is switched
 * off while the other moves the limbs.
 */
#include "template/services/human_puppet.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "template/services/core_data.h"
#include "template/services/table_records.h"

#include <algorithm>
#include <cctype>

namespace tpl {

namespace {

constexpr const char* kNoParameter = "You need to setup animation Parameter in coreData";
constexpr const char* kNeedsBool = "This animation need a boolean parameter";
constexpr const char* kEmptyRagdollEntry = "There is an index of ragdollRigidbodies array empty";

// Dances are recognised by name alone, ignoring case, so renaming an enum entry can add it to the
// random dances or remove it. The unsigned char parameter matters because tolower is undefined for
// negative values.
bool IsDance(EnumAnimationHumanType t) {
  std::string n = EnumName(t);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return n.find("dance") != std::string::npos;
}

}  // namespace

// [SECTION] records

std::vector<InfoAnimationHuman>& InfoAnimationHuman::ActiveTable() {
  if (CoreData* data = CoreData::Instance()) return data->allAnimationHumanInfos;
  // A puppet in a scene without the template's frame still plays the shipped records.
  static std::vector<InfoAnimationHuman> shipped;
  static bool loaded = false;
  if (!loaded) {
    // Set whatever the load yields, so it is attempted once and a table left empty stays empty.
    loaded = true;
    eng::Log::Info("[InfoAnimationHuman] no core data: the shipped animation table is used");
    LoadAnimationHumanTable("template/animations_human.json", shipped);
  }
  return shipped;
}

InfoAnimationHuman* InfoAnimationHuman::GetInfoAnimationHuman(EnumAnimationHumanType type) {
  if (CoreData* data = CoreData::Instance()) return data->GetInfoAnimationHuman(type);
  std::vector<InfoAnimationHuman>& table = ActiveTable();
  // The enum's number is used directly as the index, so the records must stand in enum order; a
  // table of 20 accepts 0 to 19.
  const auto i = static_cast<size_t>(type);
  if (static_cast<int>(type) < 0 || i >= table.size()) {
    eng::Log::Error("[InfoAnimationHuman] {} is outside the animation table ({} entries)", EnumName(type), table.size());
    return nullptr;
  }
  return &table[i];
}

InfoAnimationHuman* InfoAnimationHuman::GetRandomDanceAnimation() {
  std::vector<EnumAnimationHumanType> dances;
  for (const InfoAnimationHuman& r : ActiveTable())
    if (IsDance(r.AnimationType)) dances.push_back(r.AnimationType);
  // No dance in the table gives nullptr, which callers must check; it also keeps the random pick
  // from indexing an empty list.
  if (dances.empty()) return nullptr;
  return GetInfoAnimationHuman(dances[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(dances.size())))]);
}

// [SECTION] Base3dPuppet

void Base3dPuppet::CollectParts() {
  // Generic because the four lists hold different component types. Clearing first lets the
  // collection be repeated without doubling entries. The ragdoll's own list, ragdollRigibodies, is
  // not filled here.
  auto fill = [this](auto& out, auto found) {
    out.clear();
    for (auto* c : found) out.emplace_back(c);
  };
  fill(meshFilters, GetComponentsInChildren<eng::MeshFilter>(true));
  fill(meshRenderers, GetComponentsInChildren<eng::MeshRenderer>(true));
  fill(rigidbodies, GetComponentsInChildren<eng::Rigidbody>(true));
  fill(particleSystems, GetComponentsInChildren<eng::ParticleSystem>(true));
}

// [SECTION] HumanPuppet

void HumanPuppet::Awake() { DisableRagdoll(false); }

// Awake passes false, so that an animator disabled beforehand is not switched on as the puppet
// wakes.
void HumanPuppet::DisableRagdoll(bool reEnableAnimator) {
  if (ragdollRigibodies.empty()) return;
  if (reEnableAnimator && animator && !animator->enabled()) animator->SetEnabled(true);
  for (auto& rb : ragdollRigibodies) {
    if (!rb) {
      eng::Log::Warning(kEmptyRagdollEntry);
      continue;
    }
    // A kinematic body no longer reacts to forces, which leaves the limbs to the animator.
    rb->SetIsKinematic(true);
  }
  _isRagdollActive = false;
}

void HumanPuppet::EnableRagdoll() {
  // Switched off before the bodies are released, as a running animator would keep posing the limbs
  // against the physics.
  if (animator && animator->enabled()) animator->SetEnabled(false);
  for (auto& rb : ragdollRigibodies) {
    if (!rb) {
      eng::Log::Warning(kEmptyRagdollEntry);
      continue;
    }
    rb->SetIsKinematic(false);
  }
  _isRagdollActive = true;
}

// Call it after EnableRagdoll, since kinematic bodies do not react to an impulse. The direction is
// not normalised: a length of 2 with a power of 5 gives each body an impulse of 10.
void HumanPuppet::addForceToRagdoll(eng::Vec3 dir, float power) {
  for (auto& rb : ragdollRigibodies)
    if (rb) rb->AddForce(dir * power, eng::ForceMode::Impulse);
}

void HumanPuppet::PlayAnimationRandomDance() {
  const InfoAnimationHuman* info = InfoAnimationHuman::GetRandomDanceAnimation();
  // No boolean is supplied here, so a dance driven by a Bool parameter is passed over silently
  // instead of reaching Play's error.
  if (!info || info->ParameterType != EnumAnimationParameterType::Trigger) return;
  Play(info->AnimationType, nullptr);
}

void HumanPuppet::PlayAnimation(EnumAnimationHumanType type) { Play(type, nullptr); }

void HumanPuppet::PlayAnimation(EnumAnimationHumanType type, bool value) { Play(type, &value); }

// A null value means the caller gave no boolean. The record and the animator are checked before
// anything is set, so a refused call leaves the animator as it was. A boolean given for a Trigger
// animation is ignored.
void HumanPuppet::Play(EnumAnimationHumanType type, const bool* value) {
  const InfoAnimationHuman* info = InfoAnimationHuman::GetInfoAnimationHuman(type);
  if (!info) return;
  switch (info->ParameterType) {
    case EnumAnimationParameterType::None: eng::Log::Error(kNoParameter); return;
    case EnumAnimationParameterType::Bool:
      if (!value) {
        eng::Log::Error(kNeedsBool);
        return;
      }
      break;
    case EnumAnimationParameterType::Trigger: break;
    default:
      eng::Log::Error("[HumanPuppet] {}: parameter type {} is out of range", EnumName(type),
                      static_cast<int>(info->ParameterType));
      return;
  }
  if (!animator) {
    eng::Log::Error("[HumanPuppet] '{}' has no animator to play {}", gameObject().name(), EnumName(type));
    return;
  }
  // The dereference relies on the switch above, which has already turned away a Bool record
  // without a value.
  if (info->ParameterType == EnumAnimationParameterType::Bool) animator->SetBool(info->ParameterName, *value);
  else animator->SetTrigger(info->ParameterName);
  // Speed and root motion belong to the whole animator, so they are written on every play;
  // otherwise the previous animation's settings would carry over.
  animator->speed = info->AnimationSpeed;
  animator->applyRootMotion = info->UseRootMotion;
}

}  // namespace tpl
