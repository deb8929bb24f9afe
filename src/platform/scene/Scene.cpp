/*
 * Keeps a tree of game objects and drives the life of their components. A component is awoken once
 * its object is active, or at the end of the outermost Instantiate, and UpdateComponents later
 * starts and updates it. Activity changes reach components through PropagateActive, while flags on
 * each component keep Awake single and OnEnable paired with OnDisable. Destroy only marks and
 * queues; FlushDestroyed runs the last hooks and frees. Slots own the objects; the tree and the
 * work lists hold plain pointers, which must be dropped before the objects go.
 */
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/base/Assert.h"

namespace rs {

// ---- Transform -----------------------------------------------------------------------

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform* Transform::GetChild(int inIndex) const {
  if (inIndex < 0 || inIndex >= childCount()) return nullptr;
  return &children_[static_cast<size_t>(inIndex)]->transform_;
}

int Transform::GetSiblingIndex() const {
  // A root reports 0 whatever its place in the scene's root list.
  if (!parent_) return 0;
  const auto& sib = parent_->transform_.children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), owner_) - sib.begin());
}

Mat4 Transform::localToWorld() const {
  // Translation * rotation * scale written out: the rotation's columns scaled, the position
  // as the last column. The same values as multiplying the three matrices, at a third of
  // the cost (paths and placed objects ask for this every frame).
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1.0f);
  // Recurses to the root, each parent's matrix multiplying from the left.
  if (parent_) m = parent_->transform_.localToWorld() * m;
  return m;
}

Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  // Carries the point up one ancestor at a time: scale, rotate, translate. Local (1, 0, 0) under
  // an unrotated root at (5, 0, 0) with scale 2 gives (7, 0, 0).
  for (const GameObject* a = parent_; a != nullptr; a = a->transform_.parent_) {
    const Transform& t = a->transform_;
    p = t.localRotation_ * (t.localScale_ * p) + t.localPosition_;
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const GameObject* a = parent_; a != nullptr; a = a->transform_.parent_) q = a->transform_.localRotation_ * q;
  return q;
}

// Multiplies the scales axis by axis and ignores rotations, so below a rotated, unevenly scaled
// parent it only approximates what localToWorld does.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* a = parent_; a != nullptr; a = a->transform_.parent_) s *= a->transform_.localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& inWorld) {
  if (!parent_) {
    localPosition_ = inWorld;
    return;
  }
  const Transform& pt = parent_->transform_;
  // Takes the steps of position() backwards: subtract the parent's position, undo its rotation,
  // then divide by its scale. World x 7 under an unrotated parent at 5 with scale 2 gives local 1.
  // An axis the parent scales to zero cannot be divided and gets 0.
  const Vec3 rel = glm::inverse(pt.rotation()) * (inWorld - pt.position());
  const Vec3 ps = pt.lossyScale();
  localPosition_ = Vec3(ps.x != 0 ? rel.x / ps.x : 0, ps.y != 0 ? rel.y / ps.y : 0, ps.z != 0 ? rel.z / ps.z : 0);
}

void Transform::SetRotation(const Quat& inWorld) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->transform_.rotation()) * inWorld) : inWorld;
}

void Transform::SetParent(Transform* inParent, bool inKeepWorld) {
  GameObject* newParent = inParent ? inParent->owner_ : nullptr;
  if (newParent == parent_) return;
  if (newParent != nullptr && newParent->scene_ != owner_->scene_) {
    RS_ASSERT(false, "Transform::SetParent: the new parent belongs to another scene");
    return;
  }
  // The walk starts at the new parent itself, so parenting an object to itself is refused too. A
  // cycle would make every loop up the parent chain endless.
  for (GameObject* a = newParent; a != nullptr; a = a->transform_.parent_) {
    if (a == owner_) {
      RS_ASSERT(false, "Transform::SetParent: an object cannot become a child of its own subtree");
      return;
    }
  }
  // Activity and world pose are read through the parent chain, so they must be taken before the
  // links change.
  const bool wasActive = owner_->activeInHierarchy();
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  Scene& scene = owner_->scene();
  if (parent_) {
    auto& sib = parent_->transform_.children_;
    sib.erase(std::find(sib.begin(), sib.end(), owner_));
  } else {
    auto& roots = scene.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), owner_), roots.end());
  }
  parent_ = newParent;
  if (parent_) {
    // The object becomes the last sibling under its new parent, or the last root.
    parent_->transform_.children_.push_back(owner_);
  } else {
    scene.roots_.push_back(owner_);
  }
  // These setters work against the new parent, so they must follow the relinking. Without
  // inKeepWorld the local values stay, and the object may move in the world.
  if (inKeepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
    // Where the new parent's scale is zero on an axis, the old world scale is kept as the local
    // one instead of dividing by zero.
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
  }
  // Moving between a hidden and a shown parent changes the effective activity, so hooks may have
  // to run.
  owner_->PropagateActive(wasActive);
}

// ---- Component -----------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool inEnabled) {
  if (enabled_ == inEnabled) return;
  enabled_ = inEnabled;
  // On an inactive object only the flag changes; PropagateActive reads it when the object is
  // shown.
  if (!owner_->activeInHierarchy() || destroyed_) return;
  if (inEnabled) {
    owner_->scene().RunEnable(this);
  } else {
    owner_->scene().RunDisable(this);
  }
}

const char* Component::TypeName() const {
  // Demangled once per type and kept for the run.
  static thread_local std::vector<std::pair<const std::type_info*, std::string>> cache;
  const std::type_info& ti = typeid(*this);
  for (auto& [info, name] : cache) {
    if (*info == ti) return name.c_str();
  }
  int status = 0;
  char* demangled = abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status);
  std::string n = (status == 0 && demangled) ? demangled : ti.name();
  // The demangler allocates its result with malloc, so it is freed here, after the copy into n.
  std::free(demangled);
  // Keeps what follows the last "::", so "rs::Door" becomes "Door".
  if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
  cache.emplace_back(&ti, std::move(n));
  return cache.back().second.c_str();
}

// ---- GameObject ----------------------------------------------------------------------

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o != nullptr; o = o->transform_.parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool inActive) {
  if (activeSelf_ == inActive) return;
  // Taken before the flag changes, since PropagateActive runs hooks only when the effective state
  // differs from this one.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = inActive;
  PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool inWasActive) {
  const bool nowActive = activeInHierarchy();
  // Switching an object under a hidden parent ends here: its effective state stays inactive, and
  // no hook runs.
  if (nowActive == inWasActive || pendingDestroy_) return;
  // Collect first: hooks may change the tree while we walk it. The list lives in the
  // scene's scratch buffer, which keeps its capacity (no allocation per activation); a hook
  // that activates something else appends its own list behind ours and removes it again,
  // so entries are read by index, never through a reference that a growth would move.
  std::vector<GameObject*>& scratch = scene_->walkScratch_;
  const size_t first = scratch.size();
  scene_->CollectSubtree(this, scratch);
  const size_t last = scratch.size();
  for (size_t k = first; k < last; ++k) {
    GameObject* o = scratch[k];
    if (o->pendingDestroy_) continue;
    // Only objects whose own chain below `this` is active change state.
    bool chainActive = true;
    // An object below that is switched off itself was inactive before and stays so. The walk stops
    // at `this`, whose state is known.
    for (const GameObject* a = o; a != this; a = a->transform_.parent_) {
      if (!a->activeSelf_) {
        chainActive = false;
        break;
      }
    }
    if (!chainActive) continue;
    // Indexed, with the size read again each round, because a hook may add components to this
    // object while the loop runs.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (nowActive) {
        if (!c->awoken_) {
          if (scene_->instantiateDepth_ > 0) continue;  // flushed at the end of Instantiate
          c->awoken_ = true;
          c->Awake();
        }
        // Asked again for each component, since an earlier hook may have switched this object off.
        if (c->enabled_ && activeInHierarchy()) scene_->RunEnable(c);
      } else {
        if (c->enableCalled_) scene_->RunDisable(c);
        // Listeners hear of each component here, including those whose OnEnable never ran.
        for (Scene::Listener* l : scene_->listeners_) l->OnComponentDeactivated(*c);
      }
    }
  }
  scratch.resize(first);
}

void GameObject::AttachComponent(Component* inComponent) {
  RS_ASSERT(!pendingDestroy_, "GameObject::AddComponent: the object is already destroyed");
  // The owner is set first because the hooks run below may ask for it. Start is left to
  // UpdateComponents; on an inactive object Awake also waits, until PropagateActive reaches it.
  inComponent->owner_ = this;
  scene_->updateOrder_.push_back(inComponent);
  scene_->pendingStart_.push_back(inComponent);
  if (scene_->instantiateDepth_ > 0) {
    scene_->deferredAwake_.push_back(inComponent);
  } else if (activeInHierarchy()) {
    scene_->RunAwakeEnable(inComponent);
  }
}

GameObject* GameObject::child(int inIndex) const {
  Transform* t = transform_.GetChild(inIndex);
  return t ? t->gameObject() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view inName) const {
  // Looks at direct children only.
  for (GameObject* c : transform_.children_) {
    if (c->name_ == inName) return c;
  }
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view inName) const {
  // Depth first: the whole subtree of one child is searched before the next sibling, so a deep
  // match under the first child beats the second child itself.
  for (GameObject* c : transform_.children_) {
    if (c->name_ == inName) return c;
    if (GameObject* d = c->FindDescendant(inName)) return d;
  }
  return nullptr;
}

// ---- Scene ---------------------------------------------------------------------------

Scene::Scene() { slots_.emplace_back(); }  // slot 0 stays empty: {0, 0} is null

Scene::~Scene() {
  // Tear down without running game hooks against a half-dead scene: disable and destroy
  // every component in creation order, then free.
  for (Component* c : updateOrder_) {
    if (c == nullptr || c->destroyed_) continue;
    if (c->enableCalled_) RunDisable(c);
  }
  // A second pass, so that the OnDisable hooks have run before the first OnDestroy.
  for (Component* c : updateOrder_) {
    if (c == nullptr || c->destroyed_) continue;
    for (Listener* l : listeners_) l->OnComponentDeactivated(*c);
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
  }
  listeners_.clear();
  updateOrder_.clear();
  roots_.clear();
  // The slots own the objects, so they go after the lists that point at them.
  slots_.clear();
}

void Scene::RemoveListener(Listener* inListener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), inListener), listeners_.end());
}

GameObject* Scene::CreateObject(std::string inName, GameObject* inParent) {
  if (inParent != nullptr && inParent->scene_ != this) {
    RS_ASSERT(false, "Scene::CreateObject: the parent belongs to another scene");
    inParent = nullptr;  // a root of this scene rather than a child the other scene frees
  }
  uint32_t index;
  if (!freeSlots_.empty()) {
    // The most recently freed slot is reused first. Its generation was raised when it was freed,
    // so ids of the former object do not match the new one.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after the slot list has grown, since growth may move the slots.
  Slot& slot = slots_[index];
  slot.object = std::make_unique<GameObject>();
  GameObject* o = slot.object.get();
  o->scene_ = this;
  o->id_ = ObjectId{index, slot.generation};
  o->name_ = std::move(inName);
  o->transform_.owner_ = o;
  if (inParent) {
    o->transform_.parent_ = inParent;
    inParent->transform_.children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  ++liveObjects_;
  return o;
}

GameObject* Scene::Instantiate(const Recipe& inRecipe, GameObject* inParent) {
  ++instantiateDepth_;
  GameObject* root = inRecipe(*this, inParent);
  --instantiateDepth_;
  // Recipes may nest; only the outermost one flushes, so that Awake sees the whole tree built.
  if (instantiateDepth_ == 0) {
    std::vector<Component*> pending;
    // Swapped out because an Awake may itself call Instantiate, which would use deferredAwake_
    // while it is being walked.
    pending.swap(deferredAwake_);
    for (Component* c : pending) {
      // Components on inactive objects are dropped from this list; PropagateActive awakes them
      // when they are first shown.
      if (c->destroyed_ || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
      RunAwakeEnable(c);
    }
  }
  return root;
}

void Scene::RunAwakeEnable(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Checked after Awake, which may have disabled the component or hidden its object.
  if (c->enabled_ && !c->destroyed_ && c->owner_->activeInHierarchy()) RunEnable(c);
}

void Scene::RunEnable(Component* c) {
  if (c->enableCalled_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Set before the hook: an OnEnable that disables its own component then still gets the matching
  // OnDisable, and a nested call does not enable it twice.
  c->enableCalled_ = true;
  c->OnEnable();
}

void Scene::RunDisable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

void Scene::CollectSubtree(GameObject* inRoot, std::vector<GameObject*>& outList) const {
  outList.push_back(inRoot);
  // Breadth first, with the output as its own queue: R with children A and B, and C under A, gives
  // R, A, B, C. Entries already in outList before the call are left alone.
  for (size_t i = outList.size() - 1; i < outList.size(); ++i) {
    for (GameObject* c : outList[i]->transform_.children_) outList.push_back(c);
  }
}

void Scene::Destroy(GameObject* inObject) {
  if (inObject == nullptr || inObject->pendingDestroy_) return;
  // Marking runs no hooks: the scratch list is ours until we return.
  const size_t first = walkScratch_.size();
  CollectSubtree(inObject, walkScratch_);
  // Marking the whole subtree makes a later Destroy of a descendant return at once. The objects
  // stay in the tree, and resolvable by id, until FlushDestroyed.
  for (size_t k = first; k < walkScratch_.size(); ++k) walkScratch_[k]->pendingDestroy_ = true;
  walkScratch_.resize(first);
  pendingDestroy_.push_back(inObject);
}

void Scene::FlushDestroyed() {
  // Hooks may destroy further objects; those land in the emptied queue and are handled in another
  // round.
  while (!pendingDestroy_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    for (GameObject* root : batch) {
      // A list of its own rather than the scratch buffer, because hooks run while it is walked.
      std::vector<GameObject*> subtree;
      CollectSubtree(root, subtree);
      for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
          if (c->destroyed_) continue;
          if (c->enableCalled_) RunDisable(c.get());
          for (Listener* l : listeners_) l->OnComponentDeactivated(*c);
          c->destroyed_ = true;
          if (c->awoken_) c->OnDestroy();
        }
      }
      // Detach the root from its parent or from the root list.
      if (GameObject* p = root->transform_.parent_) {
        auto& sib = p->transform_.children_;
        // If a descendant was queued before its ancestor, this detaches it first, so the
        // ancestor's subtree no longer holds it and it is not freed twice.
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
      } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), root), roots_.end());
      }
      sweepNeeded_ = true;
      for (GameObject* o : subtree) {
        Slot& slot = slots_[o->id_.index];
        // Outdates the ids handed out: {5, 1} stops resolving once slot 5 is at generation 2. On
        // wrapping round, 0 is skipped because it marks the null id.
        ++slot.generation;
        if (slot.generation == 0) slot.generation = 1;
        freeSlots_.push_back(o->id_.index);
        --liveObjects_;
        // Free the object last: the components above may still be read by OnDestroy of others.
        graveyard_.push_back(std::move(slot.object));
      }
    }
  }
  if (sweepNeeded_) {
    // Reads the components themselves, so the lists must be purged before the graveyard is
    // cleared.
    auto dead = [](Component* c) { return c == nullptr || c->destroyed_; };
    updateOrder_.erase(std::remove_if(updateOrder_.begin(), updateOrder_.end(), dead), updateOrder_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), dead), pendingStart_.end());
    startBatch_.erase(std::remove_if(startBatch_.begin(), startBatch_.end(), dead), startBatch_.end());
    deferredAwake_.erase(std::remove_if(deferredAwake_.begin(), deferredAwake_.end(), dead), deferredAwake_.end());
    graveyard_.clear();
    sweepNeeded_ = false;
  }
}

GameObject* Scene::Resolve(ObjectId inId) const {
  if (inId.generation == 0 || inId.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[inId.index];
  // A differing generation means the slot was freed since the id was made.
  if (s.generation != inId.generation || !s.object) return nullptr;
  return s.object.get();
}

void Scene::UpdateComponents() {
  if (!pendingStart_.empty()) {
    // Both lists keep their capacity: a frame with components waiting on hidden panels
    // allocates nothing.
    startBatch_.swap(pendingStart_);
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i];
      if (c->destroyed_ || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        pendingStart_.push_back(c);  // starts when it is first enabled
        continue;
      }
      c->started_ = true;
      c->Start();
    }
    startBatch_.clear();
  }
  // Components added during this pass wait for the next one; the second bound in the loop covers a
  // list that shrinks under it.
  const size_t n = updateOrder_.size();
  for (size_t i = 0; i < n && i < updateOrder_.size(); ++i) {
    Component* c = updateOrder_[i];
    if (c == nullptr || !c->started_ || c->destroyed_ || !c->enabled_) continue;
    if (!c->owner_->activeInHierarchy()) continue;
    c->Update();
  }
}

// Returns a copy, so a caller can create or reparent roots while walking it.
std::vector<GameObject*> Scene::Roots() const { return roots_; }

GameObject* Scene::Find(std::string_view inName) const {
  std::vector<GameObject*> all;
  // Goes root by root, breadth first within each, so the match nearest the top of a tree wins.
  // Inactive objects are found too.
  for (GameObject* r : roots_) CollectSubtree(r, all);
  for (GameObject* o : all) {
    if (o->name_ == inName) return o;
  }
  return nullptr;
}

}  // namespace rs
