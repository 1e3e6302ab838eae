/*
 * Makes a fixed number of things up front and recycles them between an active set and an inactive
 * queue. Create or a scene sets the fields, Awake registers the pool with core data, and Init
 * makes the copies. NextInactiveElement hands things out, and OnChangeActive takes them back. A
 * returned thing joins the inactive queue at once but leaves the active set only when DoUpdate
 * applies the pending removals, so it can be in both for a while; the pending set marks that
 * state.
 */
#include "template/services/pool.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "template/frame/core_game_manager.h"
#include "template/services/base_thing.h"
#include "template/services/core_data.h"
#include "template/services/culling_manager.h"
#include "template/services/options.h"

#include <algorithm>
#include <fmt/format.h>

namespace tpl {

namespace {
// Misuse checks are skipped in release builds.
bool IsRelease() {
  CoreGameManager* game = CoreGameManager::Instance();
  // Without a game or options this reads as not a release, so the checks stay on.
  const Options* o = game ? game->GameOptions() : nullptr;
  return o && o->isRelease;
}
}  // namespace

// Copies the settings only. The lists, the registration and the init flag start fresh, so a copied
// pool must make its own things.
Pool::Pool(const Pool& o)
    : eng::Behaviour(o),
      IRandomizable(o),
      Name(o.Name),
      NbElementsMax(o.NbElementsMax),
      allTemplates(o.allTemplates),
      chanceSpawn(o.chanceSpawn),
      isUpdateAllActive(o.isUpdateAllActive),
      isAutoResetAll(o.isAutoResetAll),
      isUpdateCullingEachFrame(o.isUpdateCullingEachFrame) {}

void Pool::Awake() {
  CoreGameManager* game = CoreGameManager::Instance();
  if (!game) {
    eng::Log::Error("[Pool] " + Name +
                    " created before the CoreGameManager: pools must be created after the frame's components; "
                    "this pool is not registered");
    return;
  }
  if (!game->CoreData) {
    eng::Log::Error("[Pool] " + Name + " created without CoreData: this pool is not registered");
    return;
  }
  game->CoreData->RegisterPool(this);
  _registered = true;
}

void Pool::OnDestroy() {
  // The things go with the pool's object; nothing may call back into it meanwhile.
  for (BaseThing* t : _allObjectsActive) t->Pool.reset();
  for (BaseThing* t : _allObjectsInactive) t->Pool.reset();
  _allObjectsActive.clear();
  _allObjRemoveFromActive.clear();
  _allObjectsInactive.clear();
}

Pool* Pool::Create(const std::string& name, int nbElemMax, BaseThing* templateThing, bool isUpdate,
                   eng::Transform* parent) {
  eng::GameObject* go = eng::GameObject::CreateInactive(name, parent);
  auto* pool = go->AddComponent<Pool>();
  pool->Name = name;
  pool->NbElementsMax = nbElemMax;
  pool->allTemplates = {templateThing};
  pool->isUpdateAllActive = isUpdate;
  // A template that carries its own spawn chance passes it on to the pool; otherwise the pool
  // keeps its default.
  if (auto* r = dynamic_cast<IRandomizable*>(templateThing)) pool->chanceSpawn = r->RandomChance();
  // Awake (which registers the pool) runs once the fields are set.
  go->SetActive(true);
  pool->Init();
  return pool;
}

void Pool::Init() {
  // A second run would clear the lists and make another full set of copies.
  if (_isInit) return;
  const int count = std::max(0, NbElementsMax);
  // A negative maximum counts as 0, giving an empty pool.
  _nbElemsInPool = count;
  _name = Name;
  _game = CoreGameManager::Instance();
  _allObjectsActive.clear();
  _allObjRemoveFromActive.clear();
  _allObjectsInactive.clear();
  gameObject().SetName("Pool_" + _name);

  std::vector<BaseThing*> templates;
  for (auto& t : allTemplates)
    if (t) templates.push_back(t.get());
  if (templates.size() != allTemplates.size())
    eng::Log::Error("[Pool] " + _name + " has missing templates: they are left out");
  const bool culling = std::any_of(templates.begin(), templates.end(),
                                   [](BaseThing* t) { return t->hasCullingBoundingSphere; });
  if (culling) {
    // One template with a bounding sphere is enough to need the manager. It is sized for the whole
    // pool, as every copy might come from that template.
    _cullingManager = gameObject().AddComponent<CullingManager>();
    _cullingManager->Init(_game.get(), _nbElemsInPool);
  }

  if (templates.empty() && count > 0) {
    eng::Log::Error("[Pool] " + _name + " has no template: it makes nothing");
  } else {
    for (int i = 0; i < count; ++i) {
      // Each copy draws its template separately, so ten copies of two templates need not split
      // five and five.
      BaseThing* chosen = templates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(templates.size())))];
      eng::GameObject* copy = eng::Instantiate(chosen->gameObject(), &transform());
      copy->SetName(_name + "_" + std::to_string(i));
      // The copy drops the template's own position, scale and rotation and starts neutral under
      // the pool; the quaternion is the identity, with w first.
      copy->transform().SetLocalPosition(eng::Vec3(0.0f));
      copy->transform().SetLocalScale(eng::Vec3(1.0f));
      copy->transform().SetLocalRotation(eng::Quat(1, 0, 0, 0));
      copy->SetActive(false);
      BaseThing* thing = copy->GetComponent<BaseThing>();
      if (!thing) {
        eng::Log::Error("[Pool] " + _name + " template " + chosen->name() + " lost its thing in the copy");
        continue;
      }
      // Set before Init, so the thing already knows its pool while it initialises.
      thing->Pool = this;
      thing->Init();
      _allObjectsInactive.push_back(thing);
    }
  }
  _isInit = true;
}

void Pool::ApplyPendingRemovals() {
  if (_allObjRemoveFromActive.empty()) return;
  for (BaseThing* t : _allObjRemoveFromActive) _allObjectsActive.erase(t);
  _allObjRemoveFromActive.clear();
}

void Pool::DoUpdate() {
  // Things deactivated since the last update leave first and are not updated again. The second
  // call below removes those deactivated during this pass.
  ApplyPendingRemovals();
  if (isUpdateAllActive) {
    // A thing's update may deactivate it (deferred) or hand out another: walk a snapshot.
    std::vector<BaseThing*> snapshot(_allObjectsActive.begin(), _allObjectsActive.end());
    // The test looks up the pointer without following it, so a thing destroyed earlier in the pass
    // is skipped. One that was merely deactivated is still in the set and gets this last update;
    // one handed out meanwhile waits for the next.
    for (BaseThing* t : snapshot)
      if (_allObjectsActive.count(t)) t->DoUpdate();
  }
  ApplyPendingRemovals();
  if (_cullingManager && isUpdateCullingEachFrame) _cullingManager->UpdateCullingGroup();
}

BaseThing* Pool::NextInactiveElement() {
  if (_allObjectsInactive.empty()) {
    if (!IsRelease()) eng::Log::Error("[Pool] NextInactiveElement but all are active already me: " + ToString());
    return nullptr;
  }
  // Things are taken from the front and returned to the back, so the one idle longest is reused
  // first. Callers must handle the nullptr of an exhausted pool, as it does not grow.
  BaseThing* thing = _allObjectsInactive.front();
  _allObjectsInactive.pop_front();
  // Handed out again before the update applied its removal: it stays active.
  _allObjRemoveFromActive.erase(thing);
  _allObjectsActive.insert(thing);
  thing->SetActive(true, true);
  if (_cullingManager && thing->hasCullingBoundingSphere) {
    // A thing keeps its slot between hand-outs until the slots are released at a reset.
    if (_cullingManager->IsSlotOf(thing->idxBoundingSphere, thing)) _cullingManager->UpdateThingInGroup(thing);
    else thing->idxBoundingSphere = _cullingManager->AddThingToCullingGroup(thing);
  }
  return thing;
}

void Pool::OnChangeActive(BaseThing* thing, bool isActive_) {
  if (!thing) return;
  if (isActive_) {
    // Being in the active set is fine while a removal is pending: the thing was switched off and
    // on again between two updates.
    if (!IsRelease() && _allObjectsActive.count(thing) && !_allObjRemoveFromActive.count(thing))
      eng::Log::Error("[Pool] OnChangeActive to TRUE for " + thing->ToString() +
                      " but found object already in list! me: " + ToString());
    auto it = std::find(_allObjectsInactive.begin(), _allObjectsInactive.end(), thing);
    if (it != _allObjectsInactive.end()) _allObjectsInactive.erase(it);
    else eng::Log::Error("[Pool] OnChangeActive couldnt find object in inactive list: " + thing->ToString() + " me: " + ToString());
    _allObjRemoveFromActive.erase(thing);
    _allObjectsActive.insert(thing);
  } else {
    // Available for reuse at once, while the removal from the active set waits so that an update
    // in progress is not disturbed.
    _allObjectsInactive.push_back(thing);
    if (!_allObjRemoveFromActive.insert(thing).second)
      eng::Log::Error("[Pool] OnChangeActive obj is already in removeFromActive list: " + thing->ToString() +
                      " me: " + ToString());
  }
}

void Pool::ResetAllToInactive() {
  for (BaseThing* t : _allObjectsActive) {
    t->SetActive(false, true);
    // One that deactivated itself since the last update is already in the inactive list.
    if (!_allObjRemoveFromActive.count(t)) _allObjectsInactive.push_back(t);
  }
  _allObjectsActive.clear();
  _allObjRemoveFromActive.clear();
  // Releases the culling slots, so each thing gets a new one at its next hand-out.
  if (_cullingManager) _cullingManager->Reset();
}

// Lets go of the things without destroying them; only the culling manager is destroyed. The init
// flag stays set, so a later Init returns at once.
void Pool::Dispose() {
  _nbElemsInPool = 0;
  _game.reset();
  _allObjectsActive.clear();
  _allObjRemoveFromActive.clear();
  _allObjectsInactive.clear();
  if (_cullingManager) eng::Destroy(_cullingManager.get());
  _cullingManager.reset();
}

// The lists hold plain pointers, so a destroyed thing must leave all three; one with a pending
// removal can be in each of them.
void Pool::OnThingDestroyed(BaseThing* thing) {
  _allObjectsActive.erase(thing);
  _allObjRemoveFromActive.erase(thing);
  std::erase(_allObjectsInactive, thing);
}

std::string Pool::ToString() const {
  // Things waiting for removal still count as active: after one of three is switched off, this
  // shows 3 until the next update.
  return fmt::format("[Pool] {} #active/#max: {} / {} at: {}", _name, _allObjectsActive.size(), _nbElemsInPool,
                     HierarchyPath(gameObject()));
}

std::string Pool::InfoEditor() const {
  // Uses the configured maximum, which is known even before Init has run.
  std::string s = "#Active: " + (_isInit ? std::to_string(_allObjectsActive.size()) : std::string("pool not init")) +
                  " / " + std::to_string(NbElementsMax) + "\nAll Active Objects: ";
  if (!_isInit) return s + "pool not init";
  for (BaseThing* t : _allObjectsActive) s += "\n" + t->name();
  return s;
}

}  // namespace tpl
