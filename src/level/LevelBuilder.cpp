/*
 * Turns level and environment data into recipes, callables that build an object tree under a given
 * parent when they are run. A recipe shares ownership of its data but holds the kind registry, and
 * the ground material, by raw pointer, so those must outlive it. Both recipes and the scatter
 * templates make their objects through BuildPlaced. A level's path meshes and placed objects start
 * inactive and are handed to SplineLevelCreator, while environment decorations get their final
 * transforms here.
 */
#include "level/LevelBuilder.h"

#include <cstdio>
#include <map>

#include "level/SceneryAnimators.h"
#include "level/SplineLevelCreator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineMesh.h"
#include "platform/spline/SplinePath.h"
#include "platform/spline/SplinePositioner.h"

namespace rs {

namespace {

// Road laid before the start of a track's path: the camera rides behind and above the
// runner, and on a tall phone screen its view reaches back past the start.
constexpr float kRoadLeadIn = 12.0f;

// Gives each object its base name plus a count per base name: "item_01", "item_02".
class Namer {
 public:
  std::string Next(const std::string& inBase) {
    char suffix[16];
    // The count rises before it is printed, so numbering starts at 01. The width pads but does not
    // cut: the hundredth object ends in "_100".
    std::snprintf(suffix, sizeof suffix, "_%02d", ++counts_[inBase]);
    return inBase + suffix;
  }

 private:
  std::map<std::string, int> counts_;
};

// The name from the data wins, then the one the kind's builder gave, then the kind itself.
std::string BaseName(const PlacedObjectData& inObject, const GameObject& inBuilt) {
  if (!inObject.name.empty()) return inObject.name;
  if (!inBuilt.name().empty()) return inBuilt.name();
  return inObject.kind;
}

}  // namespace

// Returns null when the kind's builder yields nothing, so each caller must handle that. Animators
// are applied after the build because they act on the finished object.
GameObject* LevelBuilder::BuildPlaced(Scene& ioScene, GameObject* inParent, const PlacedObjectData& inObject,
                                      const PrefabRegistry& inKinds) {
  GameObject* obj = inKinds.Build(inObject.kind, ioScene, inParent, inObject.params);
  if (obj == nullptr) return nullptr;
  for (const auto& [name, params] : inObject.animators) SceneryAnimators::Apply(*obj, name, params);
  return obj;
}

Recipe LevelBuilder::LevelRecipe(std::shared_ptr<const LevelData> inLevel, const PrefabRegistry& inKinds) {
  const PrefabRegistry* kinds = &inKinds;
  return [level = std::move(inLevel), kinds](Scene& ioScene, GameObject* inParent) -> GameObject* {
    const LevelData& data = *level;
    GameObject* root = ioScene.CreateObject(LevelObjectName(data), inParent);
    GameObject* track = ioScene.CreateObject("Track", root);
    auto* creator = track->AddComponent<SplineLevelCreator>();
    creator->splineFollowSpeed = data.splineFollowSpeed;
    creator->objectCreatorDistance = data.scatterDistance;

    for (size_t i = 0; i < data.paths.size(); ++i) {
      GameObject* p = ioScene.CreateObject("Path_" + std::to_string(i), track);
      auto* path = p->AddComponent<SplinePath>();
      path->SetPoints(data.paths[i]);
      // Pushed in data order, so splinePaths[i] matches data.paths[i]; pathMeshes below keeps its
      // order in the same way.
      creator->splinePaths.push_back(path);
    }

    for (size_t i = 0; i < data.pathMeshes.size(); ++i) {
      const LevelData::PathMesh& m = data.pathMeshes[i];
      GameObject* o = ioScene.CreateObject("PathMesh_" + std::to_string(i), track);
      o->SetActive(false);  // the creator activates it when it binds the chosen path
      auto* mesh = o->AddComponent<SplineMesh>();
      mesh->roadWidth = m.roadWidth;
      mesh->kerbWidth = m.kerbWidth;
      mesh->kerbHeight = m.kerbHeight;
      mesh->roadThickness = m.roadThickness;
      mesh->segmentLength = m.segmentLength;
      mesh->leadIn = kRoadLeadIn;
      mesh->roadColor = m.roadColor;
      mesh->kerbColor = m.kerbColor;
      mesh->kerbAltColor = m.kerbAltColor;
      creator->pathMeshes.push_back(mesh);
    }

    GameObject* objects = ioScene.CreateObject("Objects", track);
    objects->SetActive(false);  // placed and shown by the creator once the path is chosen
    creator->placedObjects = objects;
    Namer namer;
    auto place = [&](const PlacedObjectData& inObject, bool inIsFinish) {
      GameObject* obj = BuildPlaced(ioScene, objects, inObject, *kinds);
      // Leaving before the namer runs means an object that was not built uses up no number.
      if (obj == nullptr) return;
      if (inIsFinish) {
        // The finish bypasses the namer, so its name carries no count suffix.
        obj->SetName(inObject.name.empty() ? std::string("Finish") : inObject.name);
      } else {
        obj->SetName(namer.Next(BaseName(inObject, *obj)));
      }
      auto* positioner = obj->AddComponent<SplinePositioner>();
      // Only the place along and beside the path is recorded here; no transform is set, as the
      // path is not chosen yet.
      positioner->distance = inObject.distance;
      positioner->offset = Vec2(inObject.offset, inObject.height);
    };
    for (const PlacedObjectData& o : data.objects) place(o, false);
    place(data.finish, true);

    for (const PlacedObjectData& t : data.scatter) {
      const std::string base = "scatter_" + (t.name.empty() ? t.kind : t.name);
      // The template may run after this recipe and its level data are gone, so it captures a copy,
      // not the reference t.
      PlacedObjectData tmpl = t;
      creator->objectCreator.push_back(LevelTemplate{
          base, [tmpl, kinds, base](Scene& ioInner, GameObject* inInnerParent) -> GameObject* {
            GameObject* obj = BuildPlaced(ioInner, inInnerParent, tmpl, *kinds);
            // Unlike a placed object, a failed scatter build is replaced by an empty object, so
            // the template still returns something with a name and a positioner.
            if (obj == nullptr) obj = ioInner.CreateObject(base, inInnerParent);
            obj->SetName(base);
            auto* positioner = obj->AddComponent<SplinePositioner>();
            positioner->offset = Vec2(tmpl.offset, tmpl.height);
            return obj;
          }});
    }
    return root;
  };
}

Recipe LevelBuilder::EnvironmentRecipe(std::shared_ptr<const EnvironmentData> inEnvironment,
                                       const PrefabRegistry& inKinds, Material* inGroundMaterial) {
  const PrefabRegistry* kinds = &inKinds;
  return [env = std::move(inEnvironment), kinds, inGroundMaterial](Scene& ioScene, GameObject* inParent) -> GameObject* {
    const EnvironmentData& data = *env;
    GameObject* root = ioScene.CreateObject(EnvironmentObjectName(data), inParent);
    GameObject* ground = ioScene.CreateObject("Ground", root);
    // The ground is placed by its centre, hence half the length: with the default values z is -40
    // + 250 = 210, and the ground runs from -40 to 460.
    ground->transform().SetLocalPosition(Vec3(0.0f, data.groundHeight, data.groundStart + data.groundLength * 0.5f));
    ground->transform().SetLocalScale(Vec3(data.groundWidth, 1.0f, data.groundLength));
    auto* r = ground->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin("plane"), inGroundMaterial);
    // The colour goes into a block on this renderer, so the material passed in is not written to.
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", data.groundColor);
    r->SetPropertyBlock(block);

    GameObject* decorations = ioScene.CreateObject("Decorations", root);
    Namer namer;
    for (const PlacedObjectData& d : data.decorations) {
      GameObject* obj = BuildPlaced(ioScene, decorations, d, *kinds);
      if (obj == nullptr) continue;
      obj->SetName(namer.Next(BaseName(d, *obj)));
      // Set after the build, so the data's position and yaw replace what the kind's builder gave
      // the root object; pitch and roll become 0.
      obj->transform().SetLocalPosition(d.position);
      obj->transform().SetLocalEulerAngles(Vec3(0.0f, d.yaw, 0.0f));
    }
    return root;
  };
}

}  // namespace rs
