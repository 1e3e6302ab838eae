/*
 * Builds and clones object trees, carries active state down them and keeps the per-type component
 * lists current. Attach is the common path for added and cloned components: it takes ownership,
 * tells the type lists, then registers behaviours with the engine and activates them if the object
 * is active. SetActive and re-parenting both end in RefreshActive, which acts only where the
 * effective state changes. The type lists form one chain for the whole process, and each remembers
 * the engine it was built for.
 */
#include "engine/core/gameobject.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace eng {

namespace detail {
CastTable::~CastTable() { delete[] slots_; }

void CastTable::Insert(const std::type_info* type, std::ptrdiff_t adjust) {
  // With 16 slots the ninth insert gives 18 > 16 and doubles the table to 32. The free slots this
  // guarantees are what ends the probe loop below.
  if ((count_ + 1) * 2 > mask_ + 1) {  // keep it at most half full
    size_t cap = slots_ ? (mask_ + 1) * 2 : 16;
    Slot* old = slots_;
    size_t oldCap = slots_ ? mask_ + 1 : 0;
    slots_ = new Slot[cap]();
    mask_ = cap - 1;
    // Each re-insert counts itself again, and the doubled table has room for them all without
    // growing.
    count_ = 0;
    for (size_t i = 0; i < oldCap; ++i)
      if (old[i].type) Insert(old[i].type, old[i].adjust);
    delete[] old;
  }
  // The mask works as a modulo because the capacity is a power of two. A type already present is
  // found here and has its adjust overwritten, without being counted twice.
  size_t i = Hash(type) & mask_;
  while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask_;
  if (!slots_[i].type) ++count_;
  slots_[i] = {type, adjust};
}
}  // namespace detail

GameObject::GameObject(std::string name, Engine& engine) : name_(std::move(name)), engine_(&engine) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  // The Transform takes index 0, ahead of anything attached later; transform_ only points at it.
  components_.push_back(std::move(t));
  ComponentsChanged();
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().NewObject(std::move(name), parent, true);
}

GameObject* GameObject::CreateInactive(std::string name, Transform* parent) {
  return Engine::Current().NewObject(std::move(name), parent, false);
}

GameObject* GameObject::Find(std::string_view name) {
  for (auto& o : Engine::Current().objects())
    if (!o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->transform_->parent()) g = &g->transform_->parent()->gameObject();
  // Only the root's scene_ is read, so a child's own value has no effect.
  return g->scene_;
}

void GameObject::SetCallbackMask(Behaviour* b, uint8_t mask) { b->callbacks_ = mask; }

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* p = c.get();
  p->gameObject_ = this;
  components_.push_back(std::move(c));
  ComponentsChanged();
  // Adding to the newest object puts the component at the end of the creation order; adding to an
  // older one puts it before components of later objects. Objects being destroyed are left out, as
  // VisitComponents skips them too.
  if (!destroyPending_) detail::TypeList::Added(engine_, p, engine_->objects().back().get() == this);
  if (auto* b = ComponentCast<Behaviour>(p)) {
    engine_->RegisterBehaviour(b);
    // On an inactive object the behaviour is only registered; RefreshActive activates it when the
    // object becomes active.
    if (activeInHierarchy_) engine_->Activate(b);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // The object's own flag is kept even under an inactive parent. There the effective state stays
  // false, and the object comes on when the parent does.
  activeSelf_ = active;
  Transform* parent = transform_->parent();
  RefreshActive(!parent || parent->gameObject().activeInHierarchy());
}

void GameObject::OnParentChanged() {
  Transform* parent = transform_->parent();
  RefreshActive(!parent || parent->gameObject().activeInHierarchy());
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  if (now == activeInHierarchy_) {
    // Children of an object whose state did not change keep theirs.
    return;
  }
  // Set before any callback runs, so callbacks see the new state and a nested SetActive compares
  // against it.
  activeInHierarchy_ = now;
  if (now) {
    // Walks by index with the size read each time, because Awake or OnEnable may add components
    // and reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i)
      if (auto* b = ComponentCast<Behaviour>(components_[i].get())) engine_->Activate(b);
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      if (auto* b = ComponentCast<Behaviour>(components_[i].get())) {
        // Routines stop even for a behaviour that is not enabled, since one can start them while
        // its object is active.
        engine_->routines().StopAll(b);
        if (b->enableCalled_) {
          // Cleared before the callback, so an OnDisable that disables the behaviour again does
          // not get called twice.
          b->enableCalled_ = false;
          engine_->OutOfUse(b);
          Engine::InvokeSafely(b->TypeName(), [b] { b->OnDisable(); });
        }
      }
    }
  }
  // Children may be re-parented by the callbacks above; walk a copy.
  auto children = transform_->children();
  for (Transform* c : children) c->gameObject().RefreshActive(now);
}

// [SECTION] component

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }


void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes, with no callback.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (enabled) {
    gameObject_->engine_->Activate(this);
  } else if (enableCalled_) {
    enableCalled_ = false;
    gameObject_->engine_->OutOfUse(this);
    Engine::InvokeSafely(TypeName(), [this] { OnDisable(); });
  }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  // Only the object's active state is tested, not enabled(). A refused routine is dropped and the
  // caller gets an empty handle.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the game object '{}' is inactive",
               gameObject_ ? gameObject_->name() : std::string("?"));
    return {};
  }
  return gameObject_->engine_->routines().Start(std::move(routine), this);
}

void Behaviour::StopAllRoutines() {
  if (gameObject_) gameObject_->engine_->routines().StopAll(this);
}

// [SECTION] object functions

void Destroy(Object* object, float delay) {
  if (object) Engine::Current().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
  if (object) Engine::Current().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Passing a child moves its whole tree, because scene membership is held by the root.
  Transform& root = object->transform().root();
  Engine::Current().MoveToScene(&root.gameObject(), &Engine::Current().scenes().dontDestroyOnLoadScene());
}

std::vector<Component*> AllComponentsRaw(bool includeInactive) {
  return Engine::Current().AllComponents(includeInactive);
}

namespace {
// Every list of the lookups by type.
detail::TypeList* typeLists = nullptr;
}  // namespace

detail::TypeList::TypeList() : next_(typeLists) { typeLists = this; }

detail::TypeList::~TypeList() {
  // Walks the links themselves rather than the nodes, so the head and a middle entry are unlinked
  // the same way.
  for (TypeList** p = &typeLists; *p; p = &(*p)->next_)
    if (*p == this) {
      *p = next_;
      break;
    }
}

void detail::TypeList::Refresh() {
  const void* engine = Engine::TryCurrent();
  if (built_ && engine_ == engine) return;
  Clear();
  // Inactive components are listed too; the Find functions filter them on each call, so activation
  // never makes a list stale.
  VisitComponents(true, [](Component* c, void* self) {
    static_cast<TypeList*>(self)->Append(c);
    return true;
  }, this);
  engine_ = engine;
  built_ = true;
}

void detail::TypeList::Added(const void* engine, Component* c, bool last) {
  for (TypeList* l = typeLists; l; l = l->next_) {
    // An unbuilt list needs no upkeep: its next Refresh walks everything.
    if (!l->built_) continue;
    if (l->engine_ != engine) {
      l->built_ = false;
    } else if (last) {
      l->Append(c);
    } else if (l->Append(c)) {
      l->built_ = false;  // its place is inside the list, not at its end: walk again
    }
  }
}

// The component must still be alive here, because Remove casts it to the list's type.
void detail::TypeList::Going(const void* engine, Component* c) {
  for (TypeList* l = typeLists; l; l = l->next_) {
    if (!l->built_) continue;
    if (l->engine_ != engine)
      l->built_ = false;
    else
      l->Remove(c);
  }
}

void detail::TypeList::Forget() {
  // Comparing engine pointers is not enough, as a new engine may get the address of a destroyed
  // one.
  for (TypeList* l = typeLists; l; l = l->next_) l->built_ = false;
}

void VisitComponents(bool includeInactive, ComponentVisitor visit, void* context) {
  for (auto& o : Engine::Current().objects()) {
    if (o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (auto& c : o->components()) {
      // False ends the whole walk, not just this object. The visitor must not add or remove
      // objects or components, since both vectors are iterated in place.
      if (!visit(c.get(), context)) return;
    }
  }
}

namespace {
GameObject* CloneTree(const GameObject& src, Transform* parent, detail::CloneContext& ctx) {
  Engine& e = Engine::Current();
  GameObject* go = e.NewObject(src.name(), parent, src.activeSelf());
  go->SetLayer(src.layer());
  go->SetTag(src.tag());
  // The map leads from each original's lifetime to its copy, so references can be re-pointed once
  // the tree is complete.
  ctx.map[src.lifetime().get()] = go;
  ctx.map[src.transform().lifetime().get()] = &go->transform();
  const Transform& st = src.transform();
  go->transform().SetLocalPosition(st.localPosition());
  go->transform().SetLocalRotation(st.localRotation());
  go->transform().SetLocalScale(st.localScale());
  for (auto& c : src.components()) {
    // NewObject has already made the copy's Transform, whose values were set above. Components
    // keep their order, which the Instantiate template relies on to find the matching one by
    // index.
    if (ComponentCast<Transform>(c.get())) continue;
    std::unique_ptr<Component> copy = c->CloneComponent();
    ctx.map[c->lifetime().get()] = copy.get();
    go->AttachClone(std::move(copy));
  }
  for (Transform* child : st.children()) CloneTree(child->gameObject(), &go->transform(), ctx);
  return go;
}
}  // namespace

void GameObject::AttachClone(std::unique_ptr<Component> c) { Attach(std::move(c)); }

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  Engine& e = Engine::Current();
  // Activation waits until references, name and parent are in place, so Awake does not see a
  // half-built copy.
  e.BeginDeferActivation();
  detail::CloneContext ctx;
  // The previous context is put back afterwards, so a clone made during another clone leaves the
  // outer one's map and references alone.
  detail::CloneContext* saved = detail::CloneContext::Active();
  detail::CloneContext::Active() = &ctx;
  GameObject* root = CloneTree(original, nullptr, ctx);
  detail::CloneContext::Active() = saved;
  // Runs after the whole tree is copied, because a reference may point to an object cloned later
  // than its holder.
  for (auto& r : ctx.refs) r.fix(r.ref, ctx);
  root->SetName(original.name() + "(Clone)");
  if (parent) {
    // Parented only now, so a parent inside the original does not gain a child while its children
    // are being walked.
    root->transform().SetParent(parent, worldPositionStays);
  }
  e.EndDeferActivation();
  return root;
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  Engine& e = Engine::Current();
  // Nests with the inner call: the depth goes 1, 2, 1, so activation is still held back while the
  // position is set, and is released at 0.
  e.BeginDeferActivation();
  GameObject* go = Instantiate(original, parent, false);
  go->transform().SetPositionAndRotation(position, rotation);
  e.EndDeferActivation();
  return go;
}

}  // namespace eng
