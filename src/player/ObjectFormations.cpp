/*
 * Keeps one item's visible state and its worth in step as gates act on it. Shape change, paint,
 * shimmer and feathers each switch child objects or materials and raise Money, with a flag or the
 * base shape's active state limiting the payment to the first time. They are linked through
 * `childObj` and `lastColor`: shimmer and feathers act on the look that painting selected, so on
 * an item that was never painted they do nothing. A shape change on a painted item moves
 * `childObj` to the same colour under the new shape.
 */
#include "player/ObjectFormations.h"

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/feedback/Haptics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tweens.h"

namespace rs {


void ObjectFormations::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&ObjectFormations::LoadLevel>(this));
}

GameObject* ObjectFormations::Formation(int inIndex) const {
  if (inIndex < 0 || inIndex >= static_cast<int>(objectFormations.size())) return nullptr;
  return objectFormations[static_cast<size_t>(inIndex)].get();
}

void ObjectFormations::Start() {
  Money = 1.0f;
  GameObject* base = Formation(0);
  // If the base is already current, the active states are left untouched; otherwise only shape 0
  // stays shown.
  if (currentObj.get() != base) {
    for (size_t i = 0; i < objectFormations.size(); ++i) {
      if (GameObject* f = objectFormations[i].get()) f->SetActive(i == 0);
    }
  }
  currentObj = base;
}

void ObjectFormations::LoadLevel() {
  isFeatherOpened = false;
  Money = 1.0f;
  isPainted = false;
  lastColor = 0;
}

void ObjectFormations::Hop(GameObject* inTarget) {
  const DataManager* data = DataManager::Instance();
  // Callers may pass an empty look, so a null target is simply skipped.
  if (inTarget == nullptr || data == nullptr) return;
  Tweens::Get().MoveY(inTarget, data->JumpValue + kHopBase, data->JumpTime).SetLoops(2, LoopType::Yoyo);
}

void ObjectFormations::RequestSelectionHaptic() {
  Haptics::Get().Play(HapticRequest{HapticType::Selection, false, true, -1, this});
}

void ObjectFormations::ChangeObjectShape(int index) {
  GameObject* base = Formation(0);
  GameObject* target = Formation(index);
  // The active base shape marks an item as unchanged; it is switched off below, so a second gate
  // stops here without paying.
  if (base == nullptr || !base->activeSelf() || target == nullptr) return;
  Hop(gameObject());
  // Only the item's own value rises here. ObjectChanger posts its own amount to the bus, whereas
  // paint, shimmer and feathers post theirs in this class.
  Money += 1.0f;
  base->SetActive(false);
  target->SetActive(true);
  RequestSelectionHaptic();
  currentObj = target;
  GameObject* garbage = GameManager::Instance() ? GameManager::Instance()->garbage.get() : nullptr;
  GameObject* effect = nullptr;
  if (lastColor != 0) {
    if (GameObject* plain = target->child(0)) plain->SetActive(false);
    childObj = target->child(lastColor);
    // The effects follow the three shapes among the root's children: colour 2 uses child 5.
    effect = gameObject()->child(lastColor + 3);
    if (effect) {
      effect->SetActive(true);
      // Moved out of the item so that the effect no longer follows the item's transform.
      if (garbage) effect->transform().SetParent(&garbage->transform(), true);
    }
    if (GameObject* look = childObj.get()) look->SetActive(true);
  } else {
    effect = gameObject()->child(3);
    if (effect) {
      effect->SetActive(true);
      if (garbage) effect->transform().SetParent(&garbage->transform(), true);
    }
  }
}

void ObjectFormations::ChangeColor(int color) {
  GameObject* current = currentObj.get();
  if (current == nullptr) return;
  if (GameObject* plain = current->child(0)) plain->SetActive(false);
  childObj = current->child(color);
  // Tested before `isPainted` is set below, so a repaint changes the look without paying again.
  if (!isPainted) {
    Money += 2.0f;
    if (EventManager* bus = EventManager::Instance()) bus->AddMoney(2.0f);
  }
  RequestSelectionHaptic();
  isPainted = true;
  GameObject* look = childObj.get();
  if (look) look->SetActive(true);
  if (GameObject* other = current->child(color == 1 ? 2 : 1); other && other->activeSelf()) other->SetActive(false);
  if (isFeatherOpened && look) {
    // Each look has its own plume, so feathers already earned must be shown again on the new one.
    if (GameObject* feathers = look->child(0)) feathers->SetActive(true);
  }
  lastColor = color;
  // Must come after `lastColor` and `isPainted` are set, since ActivateSimmer reads both; with its
  // flag already true, it changes the material without paying.
  if (simmerActivated) ActivateSimmer();
  Hop(look);
}

void ObjectFormations::ActivateSimmer() {
  if (!isPainted) return;
  GameObject* diamondShape = Formation(2);
  const bool diamond = diamondShape != nullptr && diamondShape->activeSelf();
  GameObject* look = childObj.get();
  const DataManager* data = DataManager::Instance();
  if (look && data) {
    // The first two materials serve the other shapes and the next two the diamond: colour 2 gives
    // index 1, or 3 on a diamond. An index outside the list leaves the material as it was.
    const int material = diamond ? lastColor + 1 : lastColor - 1;
    if (auto* renderer = look->GetComponent<MeshRenderer>();
        renderer && material >= 0 && material < static_cast<int>(data->ShimmerMaterials.size())) {
      renderer->sharedMaterial = data->ShimmerMaterials[static_cast<size_t>(material)];
    }
  }
  RequestSelectionHaptic();
  if (!simmerActivated) {
    // A look that is already tweening is not given a second height move on top.
    if (look && !Tweens::Get().IsTweening(look)) Hop(look);
    if (EventManager* bus = EventManager::Instance()) bus->AddMoney(2.0f);
    Money += 2.0f;
  }
  simmerActivated = true;
}

void ObjectFormations::EnableFeather() {
  GameObject* look = childObj.get();
  if (look == nullptr || look->childCount() == 0) return;
  // Shown on each entry, even after the payment: a shape change can bring in a look whose plume is
  // still hidden.
  look->child(0)->SetActive(true);
  if (!isFeatherOpened) {
    Hop(look);
    if (EventManager* bus = EventManager::Instance()) bus->AddMoney(2.0f);
    Money += 2.0f;
    RequestSelectionHaptic();
  }
  isFeatherOpened = true;
}

int ObjectFormations::ReturnIndex() const {
  for (size_t i = 0; i < objectFormations.size(); ++i) {
    const GameObject* f = objectFormations[i].get();
    if (f && f->activeSelf()) return static_cast<int>(i);
  }
  // Callers cannot tell this fallback from an active base shape.
  return 0;
}

void ObjectFormations::Describe(FieldWriter& ioOut) const {
  ioOut.Field("currentObj", currentObj.get());
  ioOut.Field("childObj", childObj.get());
  ioOut.Field("formation", ReturnIndex());
  ioOut.Field("lastColor", lastColor);
  ioOut.Field("isFeatherOpened", isFeatherOpened);
  ioOut.Field("simmerActivated", simmerActivated);
  ioOut.Field("Money", Money);
  ioOut.Field("isPainted", isPainted);
}

}  // namespace rs
