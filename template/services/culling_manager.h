// Feeds things' bounding spheres to the engine's culling group and shows or hides each thing
// as it enters or leaves the current camera's view. Slots go out in increasing order and are
// all released at once by Reset.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/culling.h"

#include <memory>
#include <string>
#include <vector>

namespace tpl {

class BaseThing;
class CoreGameManager;

class CullingManager : public eng::Behaviour {
  ENGINE_COMPONENT(CullingManager)
 public:
  static constexpr int nbMaxCullSphereDefault = 1500;

  CullingManager() = default;
  CullingManager(const CullingManager&) : eng::Behaviour() {}
  ~CullingManager() override;

  /// Aims the group at the game's current camera; a capacity of 0 or less means 1500.
  void Init(CoreGameManager* game_, int nbMaxSpheres_);
  /// Releases every slot.
  void Reset();
  /// The thing's slot, or -1 (an error line) when not initialised or full.
  int AddThingToCullingGroup(BaseThing* thing);
  /// Copies the thing's sphere into its slot; a thing without a slot of its own is left out.
  void UpdateThingInGroup(BaseThing* thing);
  /// Pushes the sphere count to the group.
  void UpdateCullingGroup();
  void SetCullingUsage(bool isActive);
  std::string InfoEditor() const;
  std::string ToString() const;

  bool isInit() const { return _isInit; }
  int nbSpheres() const { return _nbSpheres; }
  int capacity() const { return _nbMaxSpheres; }
  /// Whether `idx` is a live slot of `thing`.
  bool IsSlotOf(int idx, const BaseThing* thing) const;
  eng::CullingGroup* cullingGroup() const { return _cullingGroup.get(); }
  /// A sphere's visibility change, as the group reports it.
  void OnCullingStateChanged(const eng::CullingGroupEvent& evt);

  void OnDestroy() override;

 private:
  int _nbMaxSpheres = 0;
  eng::ObjectRef<CoreGameManager> _game;
  bool _isInit = false;
  int _nbSpheres = 0;
  std::unique_ptr<eng::CullingGroup> _cullingGroup;
  std::vector<eng::BoundingSphere> _allCullingSpheres;
  std::vector<eng::ObjectRef<BaseThing>> _allSpheresToThings;
};

}  // namespace tpl
