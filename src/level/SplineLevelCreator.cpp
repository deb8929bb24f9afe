/*
 * Lays out a level along one randomly chosen path and then steers the runner's speed through game
 * events. Start picks the path, binds the road meshes and the player's follower to it, places the
 * level's own objects and scatters template copies along it. Afterwards the handlers hooked up by
 * Connect set the follower's speed or put it back at the start. Both halves meet in _pathFollower,
 * and a handler that finds it empty does nothing. The choice itself is kept as the index
 * randomSplinePath, which chosenPath turns into a pointer.
 */
#include "level/SplineLevelCreator.h"

#include <cstdio>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"

namespace rs {

// Null when the index is outside the list, and also when the chosen entry refers to no path, so
// callers must test the result.
SplinePath* SplineLevelCreator::chosenPath() const {
  if (randomSplinePath < 0 || static_cast<size_t>(randomSplinePath) >= splinePaths.size()) return nullptr;
  return splinePaths[static_cast<size_t>(randomSplinePath)].get();
}

// The same call connects and disconnects, depending on inOn. The delegates hold this object's
// address, so they must be disconnected before it is destroyed.
void SplineLevelCreator::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&SplineLevelCreator::TapToPlay>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&SplineLevelCreator::GameWin>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&SplineLevelCreator::GameLose>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&SplineLevelCreator::LoadLevel>(this));
}

void SplineLevelCreator::TapToPlay() {
  // A tap can come in the frame the level was built, before this creator's start-up has
  // bound the follower: find it now so the runner does not miss the start.
  if (!_pathFollower) {
    if (GameManager* game = GameManager::Instance()) {
      if (GameObject* player = game->PlayerObject.get()) _pathFollower = player->GetComponent<SplineFollower>();
    }
  }
  if (SplineFollower* f = _pathFollower.get()) f->followSpeed = splineFollowSpeed;
}

void SplineLevelCreator::GameWin(int32_t) {
  if (SplineFollower* f = _pathFollower.get()) f->followSpeed = 0.0f;
}

void SplineLevelCreator::GameLose(int32_t) {
  if (SplineFollower* f = _pathFollower.get()) f->followSpeed = 0.0f;
}

void SplineLevelCreator::LoadLevel() {
  // Only the position is reset; the speed stays as the last handler left it.
  if (SplineFollower* f = _pathFollower.get()) f->SetPercent(GameManager::kStartPercent, false);
}

void SplineLevelCreator::Start() {
  if (splinePaths.empty()) {
    Log::Error("SplineLevelCreator on '" + gameObject()->name() + "' has no candidate path");
    return;
  }
  // 1. The path of this build.
  randomSplinePath = Engine::random().Range(0, static_cast<int>(splinePaths.size()));
  SplinePath* path = chosenPath();
  // Leaving here means that no mesh, follower or object has been touched yet.
  if (path == nullptr) return;
  // 2. The road along it.
  for (const Ref<SplineMesh>& m : pathMeshes) {
    SplineMesh* mesh = m.get();
    if (mesh == nullptr) continue;
    mesh->gameObject()->SetActive(true);
    mesh->Bind(path);
  }
  // 3. The player runs on it.
  if (GameManager* game = GameManager::Instance()) {
    if (GameObject* player = game->PlayerObject.get()) _pathFollower = player->GetComponent<SplineFollower>();
  }
  // Without a game manager or player the follower stays empty, yet the road and objects are still
  // built. No speed is set here: that is left to TapToPlay.
  if (SplineFollower* f = _pathFollower.get()) f->SetPath(path);
  // The level's own objects go to their places on it.
  PlaceObjects(*path);
  // 4. Scenery and hazards along it.
  if (!objectCreator.empty()) ObjectCreator(static_cast<float>(objectCreatorDistance));
}

void SplineLevelCreator::PlaceObjects(SplinePath& ioPath) {
  GameObject* container = placedObjects.get();
  // A level without its own placed objects is normal, so this is not logged.
  if (container == nullptr) return;
  std::vector<SplinePositioner*> positioners;
  container->GetComponentsInChildren(positioners, true);
  for (SplinePositioner* p : positioners) {
    p->SetPath(&ioPath);
    p->Rebuild();
  }
  // Switched on last, so that a container that starts hidden first shows its objects at their
  // places on the path.
  container->SetActive(true);
}

// The template list must not be empty, as the loop picks from it without a check; Start makes sure
// of that before it calls.
void SplineLevelCreator::ObjectCreator(float objectDistance) {
  SplinePath* path = chosenPath();
  if (path == nullptr) return;
  if (path->pointCount() < 2) {
    Log::Error("SplineLevelCreator on '" + gameObject()->name() + "': the chosen path has fewer than two points");
    return;
  }
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(objectDistance > 0.0f)) {
    // The loop below would never end.
    Log::Error("SplineLevelCreator on '" + gameObject()->name() + "': objectCreatorDistance must be above 0");
    return;
  }
  // 1.-2. Start at the z of point 1, stop at the z of the last point.
  float distance = path->WorldPoint(1).z;
  const float end = path->WorldPoint(path->pointCount() - 1).z;
  // The end itself is excluded. From 10 to 50 in steps of 15, copies go to 10, 25 and 40. On a
  // path of exactly two points, point 1 is also the last, so nothing is scattered.
  while (distance < end) {
    // 3. A copy of a random template, made a child of this object.
    const LevelTemplate& tmpl = objectCreator[static_cast<size_t>(Engine::random().Range(0, static_cast<int>(objectCreator.size())))];
    GameObject* copy = scene().Instantiate(tmpl.recipe, nullptr);
    if (copy == nullptr) break;
    char suffix[16];
    // The counter is a member and rises before use, so the first copy ends in "_01" and the
    // numbers go on if this method runs again. From 100 on the suffix simply grows a digit, which
    // the buffer has room for.
    std::snprintf(suffix, sizeof suffix, "_%02d", ++scattered_);
    copy->SetName(tmpl.name + suffix);
    copy->transform().SetParent(&transform(), true);
    // A starting pose, which the positioner below replaces. A copy without a positioner is logged
    // but kept, and stays at this pose.
    copy->transform().SetLocalPosition(transform().localPosition());
    copy->transform().SetEulerAngles(transform().localEulerAngles());
    copy->SetActive(true);
    // 4. On the path at the running distance.
    _pathPositioner = copy->GetComponent<SplinePositioner>();
    if (SplinePositioner* p = _pathPositioner.get()) {
      // The path comes first, because the distance is measured along it, and Rebuild comes last,
      // once both are set.
      p->SetPath(path);
      p->SetDistance(distance, false);
      p->Rebuild();
    } else {
      Log::Error("SplineLevelCreator: template '" + tmpl.name + "' has no SplinePositioner");
    }
    // 5.
    distance = distance + objectDistance;
  }
}

void SplineLevelCreator::Describe(FieldWriter& ioOut) const {
  ioOut.Field("_pathFollower", _pathFollower ? _pathFollower->gameObject() : nullptr);
  std::vector<std::string> paths;
  // An empty entry is written as an empty name and not skipped, so positions in the list still
  // match randomSplinePath.
  for (const Ref<SplinePath>& p : splinePaths) paths.push_back(p ? p->gameObject()->name() : "");
  ioOut.Field("splinePaths", paths);
  ioOut.Field("randomSplinePath", static_cast<int>(randomSplinePath));
  std::vector<std::string> meshes;
  for (const Ref<SplineMesh>& m : pathMeshes) meshes.push_back(m ? m->gameObject()->name() : "");
  ioOut.Field("pathMeshes", meshes);
  ioOut.Field("splineFollowSpeed", splineFollowSpeed);
  std::vector<std::string> templates;
  for (const LevelTemplate& t : objectCreator) templates.push_back(t.name);
  ioOut.Field("objectCreator", templates);
  ioOut.Field("objectCreatorDistance", static_cast<int>(objectCreatorDistance));
  ioOut.Field("_pathPositioner", _pathPositioner ? _pathPositioner->gameObject() : nullptr);
  ioOut.Field("placedObjects", placedObjects.get());
}

}  // namespace rs
