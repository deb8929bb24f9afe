// The scene: objects, transforms, components and weak handles.
//
// Guarantees
// - A `GameObject` lives in a slot of its `Scene`; an `ObjectId` (slot index + generation)
//   names it and reads as dead once the object has been destroyed, so `Ref<T>` never dangles.
// - Lifecycle hooks run in engine order: `Awake` and `OnEnable` when a component is added to
//   an active object (deferred to the end of `Scene::Instantiate` while a recipe builds a
//   tree, so a component sees its whole tree), `Start` once before the component's first
//   `Update`, `OnDisable` when it or its object stops being active, `OnDestroy` at the end
//   of the frame in which its object was destroyed.
// - `Destroy` takes effect at the end of the frame (`Scene::FlushDestroyed`); until then the
//   object stays readable, but it receives no trigger calls.
// - Components update in creation order, so a run is deterministic.
//
// Data: objects in a vector of slots with a free list; components in one creation-ordered
// list for the update walk (destroyed entries are nulled and swept after the frame).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace rs {

class Scene;
class GameObject;
class Component;
class FieldWriter;

// Handle of a scene object: index + generation; {0, 0} is null.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return generation != 0; }
};

// Position, rotation and scale relative to the parent, with ordered children.
// World values are derived on demand from the parent chain (scenes are shallow).
class Transform {
 public:
  GameObject* gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& q) { localRotation_ = q; }
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = EulerToQuat(e); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }

  Vec3 position() const;  // world position
  Quat rotation() const;  // world rotation
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& inWorld);
  void SetRotation(const Quat& inWorld);
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  void Translate(const Vec3& inWorldDelta) { SetPosition(position() + inWorldDelta); }
  // Rotate about the object's own (local) axes by Euler degrees.
  void RotateLocal(const Vec3& inDegrees) { localRotation_ = localRotation_ * EulerToQuat(inDegrees); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  Transform* parent() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int inIndex) const;
  int GetSiblingIndex() const;
  // Reparent. With inKeepWorld the world pose stays; otherwise the local values stay.
  void SetParent(Transform* inParent, bool inKeepWorld = true);

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
};

// Base of every behaviour. Override only the hooks you need.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  // Enabling/disabling runs OnEnable/OnDisable at once when the object is active.
  void SetEnabled(bool inEnabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;

  // A name for dumps and traces ("UIManager"); defaults to a demangled type name.
  virtual const char* TypeName() const;
  // Public fields for --dump-scene. Components list what a designer would want to check.
  virtual void Describe(FieldWriter& ioOut) const { (void)ioOut; }

  // Hooks, in engine order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics: `inOther` is the collider object that entered/left this object's volume (or
  // a volume of a body-less child that reports here).
  virtual void OnTriggerEnter(GameObject& inOther) { (void)inOther; }
  virtual void OnTriggerExit(GameObject& inOther) { (void)inOther; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
};

class GameObject {
 public:
  const std::string& name() const { return name_; }
  void SetName(std::string inName) { name_ = std::move(inName); }
  ObjectId id() const { return id_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activation runs OnEnable/OnDisable of the whole subtree whose state changes.
  void SetActive(bool inActive);

  int layer() const { return layer_; }
  void SetLayer(int inLayer) { layer_ = inLayer; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string inTag) { tag_ = std::move(inTag); }
  bool CompareTag(std::string_view inTag) const { return tag_ == inTag; }
  bool isPendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args> T* AddComponent(Args&&... args);
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool inIncludeInactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& outList, bool inIncludeInactive = true) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Children by index, shortcut for transform().GetChild(i)->gameObject().
  GameObject* child(int inIndex) const;
  int childCount() const { return transform_.childCount(); }
  GameObject* FindChild(std::string_view inName) const;  // direct children only
  GameObject* FindDescendant(std::string_view inName) const;

 private:
  friend class Scene;
  friend class Transform;
  void AttachComponent(Component* inComponent);
  void PropagateActive(bool inWasActive);

  Scene* scene_ = nullptr;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A weak handle to an object or a component on it. Reads as null once the object is
// destroyed (after the end of the frame that destroyed it). Copy by value.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* inTarget);  // NOLINT: implicit, like a pointer
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  ObjectId objectId() const { return id_; }

 private:
  Scene* scene_ = nullptr;
  ObjectId id_;
  T* ptr_ = nullptr;
};

using ObjRef = Ref<GameObject>;
using TransformRef = Ref<Transform>;

// A recipe builds a fresh object tree under a parent and returns its root.
using Recipe = std::function<GameObject*(Scene& ioScene, GameObject* inParent)>;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject* CreateObject(std::string inName, GameObject* inParent = nullptr);
  // Runs a recipe; Awake/OnEnable of everything it creates run when it returns.
  GameObject* Instantiate(const Recipe& inRecipe, GameObject* inParent = nullptr);
  // Marks an object and its subtree; removal happens in FlushDestroyed.
  void Destroy(GameObject* inObject);
  // End of frame: OnDisable/OnDestroy and removal of everything destroyed this frame.
  void FlushDestroyed();

  GameObject* Resolve(ObjectId inId) const;
  bool IsAlive(ObjectId inId) const { return Resolve(inId) != nullptr; }

  // Runs pending Start calls, then Update of every active, enabled component.
  void UpdateComponents();
  // Top-level objects, in creation order.
  std::vector<GameObject*> Roots() const;
  GameObject* Find(std::string_view inName) const;  // first object with that name, any depth
  template <class T> T* FindComponent() const;        // first component of type T
  template <class T> void FindComponents(std::vector<T*>& outList, bool inIncludeInactive = true) const;
  size_t ObjectCount() const { return liveObjects_; }

  // Engine systems (sequences, physics) hear about components that stop or die.
  class Listener {
   public:
    virtual ~Listener() = default;
    // The component's object left the active hierarchy, or the component is being destroyed.
    virtual void OnComponentDeactivated(Component& ioComponent) = 0;
  };
  void AddListener(Listener* inListener) { listeners_.push_back(inListener); }
  void RemoveListener(Listener* inListener);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 1;
  };
  void RunAwakeEnable(Component* inComponent);
  void RunEnable(Component* inComponent);
  void RunDisable(Component* inComponent);
  void CollectSubtree(GameObject* inRoot, std::vector<GameObject*>& outList) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> updateOrder_;   // creation order; nulled when destroyed
  std::vector<Component*> pendingStart_;  // added since the last update walk
  std::vector<Component*> startBatch_;    // the pending list being started (reused)
  std::vector<Component*> deferredAwake_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<Listener*> listeners_;
  // Subtree lists of activations and destroys, nested calls stacked behind each other;
  // keeps its capacity so that walking a subtree allocates nothing in steady play.
  std::vector<GameObject*> walkScratch_;
  int instantiateDepth_ = 0;
  size_t liveObjects_ = 0;
  bool sweepNeeded_ = false;
};

// ---- implementation of the templates ----------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  components_.push_back(std::move(owned));
  AttachComponent(raw);
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool inIncludeInactive) const {
  if (!inIncludeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (GameObject* c : transform_.children_) {
    if (auto* t = c->GetComponentInChildren<T>(inIncludeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& outList, bool inIncludeInactive) const {
  if (!inIncludeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) outList.push_back(t);
  }
  for (GameObject* c : transform_.children_) c->GetComponentsInChildren<T>(outList, inIncludeInactive);
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T>
T* Scene::FindComponent() const {
  for (Component* c : updateOrder_) {
    if (c == nullptr) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

template <class T>
void Scene::FindComponents(std::vector<T*>& outList, bool inIncludeInactive) const {
  for (Component* c : updateOrder_) {
    if (c == nullptr) continue;
    if (!inIncludeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = dynamic_cast<T*>(c)) outList.push_back(t);
  }
}

namespace detail {
template <class T> GameObject* OwnerOf(T* inTarget) {
  if constexpr (std::is_same_v<T, GameObject>) {
    return inTarget;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return inTarget->gameObject();
  } else {
    return inTarget->gameObject();
  }
}
}  // namespace detail

template <class T>
Ref<T>::Ref(T* inTarget) : ptr_(inTarget) {
  if (inTarget != nullptr) {
    GameObject* o = detail::OwnerOf(inTarget);
    scene_ = &o->scene();
    id_ = o->id();
  }
}

template <class T>
T* Ref<T>::get() const {
  if (ptr_ == nullptr || scene_->Resolve(id_) == nullptr) return nullptr;
  return ptr_;
}

}  // namespace rs
