// A pooled visual effect: particles, projected decals and meshes, with an optional sound and
// camera shake. A run starts at a place, stops emitting and goes back to its pool after given
// times, or by itself once every particle and its sound are over. A stop or return asked while
// the effect's object is inactive waits until it is enabled again.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/particles.h"
#include "template/services/base_thing.h"
#include "template/services/camera_manager.h"
#include "template/services/sound_infos.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class MeshRenderer;
class Projector;
class Texture;
class Transform;
}  // namespace eng

namespace tpl {

class SpecialEffect : public BaseThing {
  ENGINE_COMPONENT(SpecialEffect)
 public:
  std::vector<eng::ObjectRef<eng::Projector>> allProjectors;
  std::vector<eng::ObjectRef<eng::ParticleSystem>> particlesNow;
  std::vector<eng::ObjectRef<eng::MeshRenderer>> allMeshRenderers;
  SoundSettings sound1;
  ShakeSettings shake;
  /// A screen-space effect (placed in the interactive canvas when there is one).
  bool isUI = false;
  /// Goes back by itself when particles and sound are over (when no time is given).
  bool isAutoDestroy = true;
  /// Default stop and return delays; negative: none.
  float timeToStopSecs = -1.0f;
  float timeToDestroySec = -1.0f;

  float timeAlive = 0.0f;
  bool IsAlive = true;
  bool isWantedDestroy = false;
  bool isWantedStop = false;

  using BaseThing::Init;
  /// Remembers the pool as the parent to come back to.
  void Init() override;
  /// Starts a run at `pos`: plays particles, the sound (when asked) and the shake, then arms the
  /// timed or automatic stop and return.
  virtual void Init(eng::Vec3 pos, eng::Quat rot, bool isPlaySound, float timeToStop, float timeToDestroy);
  /// Stops emitting after `timeToWaitSecs` of game time (at once for 0 or less).
  virtual void AskStop(float timeToWaitSecs);
  virtual void StopFinal();
  /// Goes back to the pool after `timeToWaitSecs` of game time (at once for 0 or less).
  virtual void AskDestroy(float timeToWaitSecs);
  virtual void DestroyFinal();
  bool DoUpdate() override;
  std::string ToString() const override;

  void Restart(eng::Vec3 pos, eng::Quat rot, bool isPlaySound, float timeToStop, float timeToDestroy) {
    Init(pos, rot, isPlaySound, timeToStop, timeToDestroy);
  }
  bool IsReadyToRestart() const { return _isReadyToRestart; }
  /// The single particle system; nullptr with an error line when there are none or several.
  eng::ParticleSystem* PartSystem() const;
  void setProjectorSizeColor(float size, eng::Color newColor);
  void setProjectorTex(std::shared_ptr<eng::Texture> tex);
  void setMaterialColor(const std::string& shaderColorId, eng::Color newColor);
  void AnchorToTsfm(eng::Transform* tsfmParent_, bool keepPosRotScale);
  void FollowTsfmNoAnchor(eng::Transform* tsfmToFollow_);
  /// Places one particle of the single system at each position.
  void SetParticlePosition(const std::vector<eng::Vec3>& allPos);
  void SetParticleStartColor(eng::Color col_);
  void PlayParticles();
  void Deactivate();
  void Activate();

  void OnEnable() override;

 protected:
  /// The stop delay of the current run (-1 when none).
  float _timeStop = -1.0f;
  eng::Vec3 _posInit{0, 0, 0};
  eng::Quat _rot{1, 0, 0, 0};
  bool _useAutoDestroy = false;
  eng::ObjectRef<eng::Transform> _tsfmToFollow;

 private:
  eng::Routine WaitThen(float secs, bool isStop);
  bool AnyParticleAlive() const;
  bool IsSoundPlaying() const;
  bool _isReadyToRestart = false;
  std::vector<eng::Particle> m_Particles;
  eng::ObjectRef<eng::Transform> _tsfmParentInit;
};

}  // namespace tpl
