/*
 * Keeps one entry per kind name and answers from it how to build an object and how far it reaches.
 * Build and ExtentOf both go through Find, so an unknown kind gives null or 0 and is never added
 * by asking.
 */
#include "level/PrefabRegistry.h"

#include "platform/base/Context.h"

namespace rs {

PrefabRegistry& PrefabRegistry::Get() { return Context::Current().Own<PrefabRegistry>(); }

void PrefabRegistry::Register(const std::string& inKind, Kind inSpec) {
  auto it = kinds_.find(inKind);
  // Only an empty field list counts as a partial registration; one that brings fields replaces the
  // whole entry, description, road flag and extent included.
  if (it != kinds_.end() && inSpec.fields.empty()) {
    // A builder-only replacement: the level format of the kind stays as it was.
    inSpec.fields = std::move(it->second.fields);
    if (inSpec.description.empty()) inSpec.description = std::move(it->second.description);
    // The flag can be switched on by a builder-only registration but not off, since false is also
    // what a caller that left it unset passes.
    inSpec.onRoad = inSpec.onRoad || it->second.onRoad;
    if (!inSpec.extent) inSpec.extent = std::move(it->second.extent);
  }
  // Comes last because the old entry's parts have been moved out above and this assignment
  // overwrites what is left of it.
  kinds_[inKind] = std::move(inSpec);
}

const PrefabRegistry::Kind* PrefabRegistry::Find(std::string_view inKind) const {
  auto it = kinds_.find(inKind);
  return it == kinds_.end() ? nullptr : &it->second;
}

GameObject* PrefabRegistry::Build(std::string_view inKind, Scene& ioScene, GameObject* inParent,
                                  const PrefabParams& inParams) const {
  const Kind* k = Find(inKind);
  // A kind may be registered without a builder, and calling an empty std::function would throw, so
  // that case returns null too.
  if (k == nullptr || !k->build) return nullptr;
  return k->build(ioScene, inParent, inParams);
}

float PrefabRegistry::ExtentOf(std::string_view inKind, const PrefabParams& inParams) const {
  const Kind* k = Find(inKind);
  if (k == nullptr || !k->extent) return 0.0f;
  return k->extent(inParams);
}

std::vector<std::string> PrefabRegistry::KindNames() const {
  std::vector<std::string> n;
  n.reserve(kinds_.size());
  // Walking the std::map yields its keys in sorted order, so no separate sort is needed.
  for (const auto& [k, v] : kinds_) n.push_back(k);
  return n;
}

}  // namespace rs
