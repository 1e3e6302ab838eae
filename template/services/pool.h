// A fixed number of things made at start-up from one or more templates, handed out and taken
// back so that play creates nothing; the pool updates the things it has handed out.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace tpl {

class BaseThing;
class CoreGameManager;
class CullingManager;

/// Something with a weight in weighted random choices.
class IRandomizable {
 public:
  virtual ~IRandomizable() = default;
  virtual float RandomChance() const = 0;
};

class Pool : public eng::Behaviour, public IRandomizable {
  ENGINE_COMPONENT(Pool)
 public:
  Pool() = default;
  Pool(const Pool& o);

  std::string Name;
  int NbElementsMax = 0;
  std::vector<eng::ObjectRef<BaseThing>> allTemplates;
  float chanceSpawn = 0.0f;
  bool isUpdateAllActive = false;
  bool isAutoResetAll = true;
  bool isUpdateCullingEachFrame = false;

  /// A new pool object under `parent`, initialised from one template.
  static Pool* Create(const std::string& name, int nbElemMax, BaseThing* templateThing, bool isUpdate,
                      eng::Transform* parent);
  /// Makes the things (once).
  void Init();
  /// Applies pending removals, updates the handed-out things, pushes the sphere count.
  void DoUpdate();
  /// The first inactive thing, now active; nullptr (an error line outside release) when all are out.
  BaseThing* NextInactiveElement();
  bool HasInactiveElement() const { return !_allObjectsInactive.empty(); }
  /// A pooled thing activated or deactivated by someone other than the pool.
  void OnChangeActive(BaseThing* thing, bool isActive_);
  /// Takes every handed-out thing back.
  void ResetAllToInactive();
  void Dispose();
  float RandomChance() const override { return chanceSpawn; }
  std::string InfoEditor() const;
  std::string ToString() const;

  bool isInit() const { return _isInit; }
  int activeCount() const { return static_cast<int>(_allObjectsActive.size()); }
  int inactiveCount() const { return static_cast<int>(_allObjectsInactive.size()); }
  CullingManager* cullingManager() const { return _cullingManager.get(); }
  /// A pooled thing is going away: the pool forgets it.
  void OnThingDestroyed(BaseThing* thing);

  void Awake() override;
  void OnDestroy() override;

 private:
  void ApplyPendingRemovals();
  eng::ObjectRef<CullingManager> _cullingManager;
  int _nbElemsInPool = 0;
  std::string _name;
  eng::ObjectRef<CoreGameManager> _game;
  // Things are children of the pool and tell it when they go, so plain pointers stay valid.
  std::unordered_set<BaseThing*> _allObjectsActive;
  std::unordered_set<BaseThing*> _allObjRemoveFromActive;
  std::deque<BaseThing*> _allObjectsInactive;
  bool _isInit = false;
  bool _registered = false;
};

}  // namespace tpl
