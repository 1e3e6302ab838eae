/*
 * Runs one reusable visual effect from its placement until it is free for another run. Init with a
 * position resets the last run, places the effect, starts particles, sound and camera shake, and
 * chooses how the run ends. Either DoUpdate ends it once sound and particles are over, or AskStop
 * and AskDestroy time it with routines. StopFinal ends emission; DestroyFinal puts the effect back
 * under its first parent, inactive and ready to restart. isWantedStop and isWantedDestroy hold
 * unfinished requests, which OnEnable carries out. Init without arguments has to come first, as it
 * records that parent.
 */
#include "template/services/special_effect.h"

#include "engine/audio/audio.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/projector.h"
#include "engine/render/renderer.h"
#include "template/frame/base_game_manager.h"
#include "template/frame/core_game_manager.h"
#include "template/services/core_data.h"
#include "template/services/sound_manager.h"
#include "template/services/special_effect_manager.h"

#include <algorithm>

namespace tpl {

namespace {
const char* Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

void SpecialEffect::Init() {
  BaseThing::Init();
  _tsfmParentInit = transform().parent();
  // Copies share their template's decal material; each takes its own so a colour set on one
  // effect does not tint its siblings.
  for (auto& p : allProjectors)
    if (p && p->material) p->material = std::make_shared<eng::Material>(*p->material);
}

void SpecialEffect::Init(eng::Vec3 pos, eng::Quat rot, bool isPlaySound, float timeToStop, float timeToDestroy) {
  // A wait left from the previous run would otherwise stop or destroy this one early.
  StopAllRoutines();
  _tsfmToFollow.reset();
  // A new run cancels what the last one still had pending; otherwise re-enabling below would
  // hand the effect straight back to its pool.
  isWantedStop = false;
  isWantedDestroy = false;

  CoreGameManager* game = CoreGameManager::Instance();
  tpl::CoreData* data = game && game->CoreData ? game->CoreData.get() : CoreData::Instance();
  eng::Transform* root = data ? data->rootSpecialEffects.get() : nullptr;
  // UI effects go to the interactive canvas of the UI manager; until there is one, to the effects root.
  if (isUI) {
    SetPosition(pos);
    SpecialEffectManager* fxm = game && game->EffectManager ? game->EffectManager.get() : SpecialEffectManager::Instance();
    transform().SetParent(fxm ? fxm->UIEffectsParent() : root, true);
  } else {
    transform().SetParent(root, true);
    SetPosition(pos);
  }
  transform().SetRotation(rot);

  bool worldSpace = false;
  for (auto& p : particlesNow)
    if (p && p->simulationSpace == eng::ParticleSystemSimulationSpace::World) worldSpace = true;
  if (worldSpace) {
    // Clears the world-space particles a previous run left behind.
    gameObject().SetActive(false);
    gameObject().SetActive(true);
  }

  _isReadyToRestart = false;
  _posInit = pos;
  _rot = rot;
  // Set before the timing below, because AskDestroy ignores an effect that is not alive.
  IsAlive = true;
  PlayParticles();
  if (isPlaySound && game && game->SoundManager) game->SoundManager->PlayFromTransformLocalNeutral(sound1, &transform());
  if (game)
    if (BaseCameraManager* cam = game->cam()) cam->StartShake(shake);
  timeAlive = 0.0f;
  _timeStop = -1.0f;

  // Ending by itself needs both arguments left negative: isAutoDestroy with a timeToStop of 2
  // takes the timed path.
  _useAutoDestroy = isAutoDestroy && timeToStop < 0.0f && timeToDestroy < 0.0f;
  if (_useAutoDestroy) return;

  float stop = timeToStop >= 0.0f ? timeToStop : timeToStopSecs;
  if (stop < 0.0f) {
    eng::Log::Error("[SpecialEffect] Init not auto destroy but no time to stop! " + ToString());
    // AskStop treats a negative time as now, so emission ends at once.
    stop = -1.0f;
  }
  _timeStop = stop;
  // The stop is asked first, since a destroy time of 0 deactivates the object at once and the stop
  // would then stay pending. Both waits count from now: stop 2 and destroy 5 leave the last
  // particles 3 seconds to fade.
  AskStop(stop);
  const float destroy = timeToDestroy >= 0.0f ? timeToDestroy : timeToDestroySec;
  if (destroy >= 0.0f) AskDestroy(destroy);
}

bool SpecialEffect::DoUpdate() {
  if (!IsAlive) return false;
  timeAlive += eng::Time::deltaTime();
  if (_tsfmToFollow) SetPosition(_tsfmToFollow->position());
  if (_useAutoDestroy && !IsSoundPlaying() && !AnyParticleAlive()) {
    StopFinal();
    DestroyFinal();
  }
  // True even for the frame in which the effect ends itself; the next call returns false.
  return true;
}

bool SpecialEffect::AnyParticleAlive() const {
  for (const auto& p : particlesNow)
    if (p && p->IsAlive(true)) return true;
  return false;
}

bool SpecialEffect::IsSoundPlaying() const {
  if (!sound1.IsInGame || sound1.TypeSound.IsNone()) return false;
  return sound1.audio1 && sound1.audio1->isPlaying();
}

void SpecialEffect::AskStop(float t) {
  if (t <= 0.0f) {
    StopFinal();
    return;
  }
  isWantedStop = true;
  // While inactive no wait is started and the time is dropped: the next OnEnable stops the effect
  // at once.
  if (gameObject().activeInHierarchy()) StartRoutine(WaitThen(t, true));
}

void SpecialEffect::StopFinal() {
  for (auto& p : particlesNow)
    if (p) p->Stop(true, eng::ParticleSystemStopBehavior::StopEmitting);
  isWantedStop = false;
}

void SpecialEffect::AskDestroy(float t) {
  if (!IsAlive) return;
  // Raised before the activity check so that OnEnable can finish a request made while inactive.
  isWantedDestroy = true;
  if (!gameObject().activeInHierarchy()) return;
  if (t > 0.0f) StartRoutine(WaitThen(t, false));
  else DestroyFinal();
}

void SpecialEffect::DestroyFinal() {
  // Keeps a late second request from reparenting an effect that has already ended.
  if (!IsAlive) return;
  IsAlive = false;
  isWantedDestroy = false;
  _isReadyToRestart = true;
  transform().SetParent(_tsfmParentInit.get(), true);
  SetActive(false, false);
}

eng::Routine SpecialEffect::WaitThen(float secs, bool isStop) {
  co_await eng::WaitForSeconds{secs};
  if (isStop) StopFinal();
  else DestroyFinal();
}

void SpecialEffect::OnEnable() {
  if (isWantedDestroy) DestroyFinal();
  // DestroyFinal leaves isWantedStop up, so this check still runs after it and clears the flag.
  if (isWantedStop) StopFinal();
}

// Answers only when there is exactly one system; with two or more it also logs and returns
// nullptr.
eng::ParticleSystem* SpecialEffect::PartSystem() const {
  if (particlesNow.size() == 1 && particlesNow[0]) return particlesNow[0].get();
  eng::Log::Error("[SpecialEffect] PartSystem but no particles!");
  return nullptr;
}

void SpecialEffect::setProjectorSizeColor(float size, eng::Color c) {
  for (auto& p : allProjectors) {
    if (!p) continue;
    p->orthographicSize = size;
    if (p->material) p->material->SetColor("_Color", c);
    // Depth grows with size: a size of 2 gives a far plane of 6.
    p->farClipPlane = size * 3.0f;
  }
}

void SpecialEffect::setProjectorTex(std::shared_ptr<eng::Texture> tex) {
  for (auto& p : allProjectors)
    if (p && p->material) p->material->SetTexture("_ShadowTex", tex);
}

void SpecialEffect::setMaterialColor(const std::string& id, eng::Color c) {
  for (auto& r : allMeshRenderers) {
    if (!r) continue;
    if (r->sharedMaterials.size() > 1) {
      std::string path;
      for (const eng::Transform* t = &r->transform(); t; t = t->parent())
        path += (path.empty() ? "" : "/") + t->gameObject().name();
      eng::Log::Warning("[SpecialEffect] WARNING setMaterialColor but mesh: " + path + " has multiple materials?");
    }
    r->material().SetColor(id, c);
  }
}

// Call this after Init, which reparents the effect; DestroyFinal undoes the anchoring.
void SpecialEffect::AnchorToTsfm(eng::Transform* parent, bool keep) {
  transform().SetParent(parent, true);
  if (keep) return;
  transform().SetLocalPosition({0, 0, 0});
  transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
  transform().SetLocalScale({1, 1, 1});
}

// Call this after Init, which clears the target.
void SpecialEffect::FollowTsfmNoAnchor(eng::Transform* t) { _tsfmToFollow = t; }

void SpecialEffect::SetParticlePosition(const std::vector<eng::Vec3>& allPos) {
  eng::ParticleSystem* ps = PartSystem();
  if (!ps) return;
  if (m_Particles.size() < static_cast<size_t>(ps->maxParticles)) m_Particles.resize(static_cast<size_t>(ps->maxParticles));
  ps->Emit(static_cast<int>(allPos.size()));
  const int n = ps->GetParticles(m_Particles.data(), static_cast<int>(m_Particles.size()));
  // Live particles are matched by index, older ones included: with 4 positions and 10 particles
  // the first 4 move and 6 keep their place. With fewer particles than positions the extra
  // positions go unused.
  for (int i = 0; i < n && static_cast<size_t>(i) < allPos.size(); ++i) m_Particles[static_cast<size_t>(i)].position = allPos[static_cast<size_t>(i)];
  ps->SetParticles(m_Particles.data(), n);
}

void SpecialEffect::SetParticleStartColor(eng::Color c) {
  for (auto& p : particlesNow)
    if (p) p->startColor = c;
}

void SpecialEffect::PlayParticles() {
  for (auto& p : particlesNow)
    if (p) p->Play(true);
}

void SpecialEffect::Deactivate() {
  if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void SpecialEffect::Activate() { gameObject().SetActive(true); }

std::string SpecialEffect::ToString() const {
  std::string path;
  // Built from the effect upwards, so the path reads child first, as in Spark/Effects/Root.
  for (const eng::Transform* t = &transform(); t; t = t->parent()) path += (path.empty() ? "" : "/") + t->gameObject().name();
  return "[GFX] name: " + name() + " path: " + path + " IsReadyToRestart: " + Bool(_isReadyToRestart) +
         " activeInHierarchy: " + Bool(gameObject().activeInHierarchy());
}

}  // namespace tpl
