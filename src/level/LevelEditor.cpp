#include "level/LevelEditor.h"

#include "platform/scene/EntryPoints.h"
#include "platform/base/FieldWriter.h"

namespace rs {

namespace {
// The editor that answers the entry points: the newest one alive.
const LevelEditor* g_answering = nullptr;
}  // namespace

void LevelEditor::Awake() {
  g_answering = this;
  EntryPoints::Get().Register("LevelEditor.CreateCollectible", [this](const EntryArgs&) { CreateCollectible(); });
  EntryPoints::Get().Register("LevelEditor.CreateObstacle", [this](const EntryArgs&) { CreateObstacle(); });
}

void LevelEditor::OnDestroy() {
  if (g_answering != this) return;  // a newer editor answers now
  g_answering = nullptr;
  EntryPoints::Get().Unregister("LevelEditor.CreateCollectible");
  EntryPoints::Get().Unregister("LevelEditor.CreateObstacle");
}

void LevelEditor::CreateCollectible() { Create(collectibleObject); }
void LevelEditor::CreateObstacle() { Create(obstacleObject); }

void LevelEditor::Create(const LevelTemplate& inTemplate) {
  if (!inTemplate.recipe) return;
  // The recipe builds the template directly under the parent, so its local pose is the
  // template's own.
  lastCreated_ = scene().Instantiate(inTemplate.recipe, parentObject.get());
}

void LevelEditor::Describe(FieldWriter& ioOut) const {
  ioOut.Field("parentObject", parentObject.get());
  ioOut.Field("collectibleObject", collectibleObject.name);
  ioOut.Field("obstacleObject", obstacleObject.name);
}

}  // namespace rs
