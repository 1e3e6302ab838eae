/*
 * Gives things a slot in a culling group and shows or hides them as their spheres enter or leave
 * the view. Init must come first. Things are then added, UpdateCullingGroup tells the group how
 * many slots count, and visibility events come back by slot index. The sphere array and the thing
 * array run in parallel, so one index means the same thing in both.
 */
#include "template/services/culling_manager.h"

#include "engine/core/log.h"
#include "template/frame/core_game_manager.h"
#include "template/services/base_thing.h"
#include "template/services/camera_manager.h"

#include <fmt/format.h>

namespace tpl {

CullingManager::~CullingManager() = default;

void CullingManager::OnDestroy() {
  // The group is disposed before the members it was given are destroyed; it holds a pointer into
  // the sphere array.
  if (_cullingGroup) _cullingGroup->Dispose();
  _cullingGroup.reset();
  _isInit = false;
}

void CullingManager::Init(CoreGameManager* game_, int nbMaxSpheres_) {
  _game = game_;
  _cullingGroup = std::make_unique<eng::CullingGroup>();
  BaseCameraManager* camManager = game_ ? game_->cam() : nullptr;
  // Without a camera manager the group follows the main camera.
  _cullingGroup->SetTargetCamera(camManager ? camManager->CamCurrent.get() : nullptr);
  _cullingGroup->enabled = true;
  // Zero or a negative number selects the default capacity.
  _nbMaxSpheres = nbMaxSpheres_ > 0 ? nbMaxSpheres_ : nbMaxCullSphereDefault;
  _nbSpheres = 0;
  // Both arrays get their full size here and adding only writes into them, so the pointer handed
  // to the group stays valid. Growing them later would mean passing the new pointer too.
  _allCullingSpheres.assign(static_cast<size_t>(_nbMaxSpheres), eng::BoundingSphere{});
  _allSpheresToThings.assign(static_cast<size_t>(_nbMaxSpheres), nullptr);
  _cullingGroup->SetBoundingSpheres(_allCullingSpheres.data(), _nbMaxSpheres);
  _cullingGroup->SetBoundingSphereCount(0);
  // The callback checks this reference first, so an event that comes after the manager is gone
  // does nothing.
  eng::ObjectRef<CullingManager> self(this);
  _cullingGroup->onStateChanged = [self](const eng::CullingGroupEvent& e) {
    if (self) self->OnCullingStateChanged(e);
  };
  _isInit = true;
}

void CullingManager::Reset() {
  // Old entries stay in the arrays, but only slots below the count are treated as used.
  _nbSpheres = 0;
  UpdateCullingGroup();
}

// Returns the slot, or -1 when refused, and does not store it in the thing. With room for 100, the
// slots are 0 to 99 and the next call is refused. The group does not count the new sphere until
// UpdateCullingGroup runs.
int CullingManager::AddThingToCullingGroup(BaseThing* thing) {
  if (!_isInit) {
    eng::Log::Error("[CullingManager] AddThingToCullingGroup but _isInit is false!");
    return -1;
  }
  if (_nbSpheres >= _nbMaxSpheres) {
    eng::Log::Error("[CullingManager] AddThingToCullingGroup but too many spheres already!! ME: " + ToString());
    return -1;
  }
  if (!thing) return -1;
  const int idx = _nbSpheres++;
  _allCullingSpheres[static_cast<size_t>(idx)] = thing->boundingSphere;
  _allSpheresToThings[static_cast<size_t>(idx)] = thing;
  return idx;
}

// Comparing the thing matters after a Reset: one that still remembers slot 3 must not write there
// once slot 3 belongs to another.
bool CullingManager::IsSlotOf(int idx, const BaseThing* thing) const {
  return _isInit && thing && idx >= 0 && idx < _nbSpheres && _allSpheresToThings[static_cast<size_t>(idx)].get() == thing;
}

void CullingManager::UpdateThingInGroup(BaseThing* thing) {
  // A refused thing (slot -1), or one whose slot was released, has nothing here to write.
  if (!thing || !IsSlotOf(thing->idxBoundingSphere, thing)) return;
  _allCullingSpheres[static_cast<size_t>(thing->idxBoundingSphere)] = thing->boundingSphere;
}

void CullingManager::UpdateCullingGroup() {
  if (!_isInit) {
    eng::Log::Error("[CullingManager] UpdateCullingGroup but _isInit is false!");
    return;
  }
  // Sent separately from adding, so a batch of additions needs one call at its end.
  _cullingGroup->SetBoundingSphereCount(_nbSpheres);
}

void CullingManager::SetCullingUsage(bool isActive) {
  if (!_isInit) {
    eng::Log::Error("[CullingManager] SetCullingUsage but _isInit is false!");
    return;
  }
  _cullingGroup->enabled = isActive;
}

void CullingManager::OnCullingStateChanged(const eng::CullingGroupEvent& evt) {
  if (!_isInit) {
    eng::Log::Error("[CullingManager] OnCullingStateChanged but _isInit is false!");
    return;
  }
  // An index at or beyond the count has no current owner, as when the slots were released by
  // Reset.
  if (evt.index < 0 || evt.index >= _nbSpheres) {
    eng::Log::Error(fmt::format("[CullingManager] OnCullingStateChanged but idx OOR evt.index: {} _nbSpheres: {}",
                                evt.index, _nbSpheres));
    return;
  }
  BaseThing* thing = _allSpheresToThings[static_cast<size_t>(evt.index)].get();
  if (!thing) {
    eng::Log::Error(fmt::format("[CullingManager] OnCullingStateChanged but thing is NULL! {} _nbSpheres: {}",
                                evt.index, _nbSpheres));
    return;
  }
  // A pooled thing back in its pool stays hidden whatever its old sphere sees.
  if (thing->Pool && !thing->IsActive()) return;
  // An event that reports neither change leaves the thing as it is.
  if (evt.hasBecomeVisible()) thing->Show();
  else if (evt.hasBecomeInvisible()) thing->Hide(true);
}

std::string CullingManager::ToString() const {
  return fmt::format("[CullingManager] {} Elemts: {} / {}", name(), _nbSpheres, _nbMaxSpheres);
}

std::string CullingManager::InfoEditor() const {
  std::string s = "NbSphere: " + std::to_string(_nbSpheres) + "\nAll Sphere Things: ";
  for (int i = 0; i < _nbSpheres; ++i) {
    const BaseThing* t = _allSpheresToThings[static_cast<size_t>(i)].get();
    // An empty slot still gets a line, so a line's position matches its slot index.
    s += "\n" + (t ? t->name() : std::string("null"));
  }
  return s;
}

}  // namespace tpl
