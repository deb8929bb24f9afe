/*
 * Publishes a level's finish data to the scene and tests it against what the level contains. On
 * waking it copies its lists to the shared controller, has the camera aimed, then counts the items
 * under the same level object and passes that number to the check. The check only collects
 * messages; the wake step logs them and does not undo the hand-over.
 */
#include "player/LevelFinish.h"

#include <algorithm>
#include <vector>

#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/base/Log.h"
#include "player/FinishController.h"
#include "player/ObjectFormations.h"
#include "player/PlayerController.h"
#include "player/SceneCameras.h"

namespace rs {

namespace {
// Items the level holds: every item under the level container (the finish's own level).
int CountLevelItems(const GameObject& inFinish) {
  // With no game manager or container, the count covers only the finish's own subtree.
  const GameObject* level = &inFinish;
  if (const GameManager* game = GameManager::Instance(); game && game->garbage) {
    // Walk up to the child of the level container that holds this finish.
    const GameObject* container = game->garbage.get();
    // The climb also ends at an object without a parent, so a finish outside the container is
    // counted from its topmost ancestor.
    while (level->transform().parent() && level->transform().parent()->gameObject() != container) {
      level = level->transform().parent()->gameObject();
    }
  }
  std::vector<ObjectFormations*> items;
  level->GetComponentsInChildren<ObjectFormations>(items, true);
  return static_cast<int>(items.size());
}
}  // namespace

std::vector<std::string> LevelFinish::Check(int inItemsInLevel) const {
  std::vector<std::string> problems;
  int usable = 0;
  for (const LevelEndCharacters& c : characters) {
    if (c.stickPos && c.Animator && c.ParticleSystem) ++usable;
  }
  if (usable < PlayerController::kMaskCharacters) {
    problems.push_back("needs " + std::to_string(PlayerController::kMaskCharacters) +
                       " characters with an animator, a stick position and an effect, has " + std::to_string(usable));
  }
  int poses = 0;
  // Only the first three slots count, since a pose's position is its shape index; an empty slot
  // among them is reported and extra poses are ignored.
  for (size_t i = 0; i < maskPoses.size() && i < 3; ++i) {
    if (maskPoses[i]) ++poses;
  }
  if (poses < 3) problems.push_back("needs a mask pose for each of the 3 shapes, has " + std::to_string(poses));
  if (maskPoints < inItemsInLevel) {
    problems.push_back("has " + std::to_string(maskPoints) + " mask points for " + std::to_string(inItemsInLevel) +
                       " items: the last items could never be handed out");
  }
  // Both numbers limit the hand-out: 10 items with 8 mask points let 8 through.
  const int reachable = std::min(inItemsInLevel, maskPoints);
  if (reachable > PlayerController::kMaskCharacters) {
    const PlayerController* player = PlayerController::Instance();
    int effects = 0;
    if (player) {
      for (const auto& p : player->particles) {
        if (p) ++effects;
      }
    }
    // A missing player leaves the count at zero, so it is reported here as well.
    if (effects < 2) {
      problems.push_back(std::to_string(reachable) + " items can reach the finish but the player has " +
                         std::to_string(effects) + " stand-in effects (at least 2 are needed)");
    }
  }
  return problems;
}

void LevelFinish::Awake() {
  if (FinishController* finish = FinishController::Instance()) {
    // Assignment replaces the whole list, so no entries of an earlier finish remain.
    finish->levelEndCharacter = characters;
    finish->maskTransforms = maskPoses;
  }
  // The finish camera frames this finish (the level being played).
  AimFinishCamera(*gameObject());
  for (const std::string& p : Check(CountLevelItems(*gameObject()))) {
    Log::Error("finish '" + gameObject()->name() + "': " + p);
  }
}

void LevelFinish::Describe(FieldWriter& ioOut) const {
  ioOut.Field("characters", static_cast<int>(characters.size()));
  ioOut.Field("maskPoses", static_cast<int>(maskPoses.size()));
  ioOut.Field("maskPoints", maskPoints);
}

}  // namespace rs
