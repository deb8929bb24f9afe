#include "feedback/HapticManager.h"

#include <vector>

#include "core/EventManager.h"
#include "platform/ui/Button.h"

namespace rs {

void HapticManager::OnEnable() { Listen(true); }
void HapticManager::OnDisable() { Listen(false); }

void HapticManager::Listen(bool inOn) {
  using Bus = EventManager;
  Bus* bus = Bus::Instance();
  if (!bus) return;
  constexpr HapticType kTick = HapticType::Selection;
  bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&HapticManager::Feel<kTick, int32_t>>(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&HapticManager::Feel<kTick>>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&HapticManager::Feel<HapticType::Success, int32_t>>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&HapticManager::Feel<HapticType::Failure, int32_t>>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&HapticManager::Feel<kTick>>(this));
}

void HapticManager::Start() {
  std::vector<Button*> buttons;
  Button::FindAll(scene(), buttons);
  for (Button* b : buttons) {
    // The listener outlives neither the button nor this manager's scene; the manager is
    // looked up at click time so a click after the manager is gone does nothing.
    b->AddListener([](Button&) {
      if (HapticManager* m = HapticManager::Instance()) m->Request(HapticType::Selection);
    });
  }
}

void HapticManager::Request(HapticType inType) { Haptics::Get().Play(HapticRequest{inType, false, true, -1, this}); }

}  // namespace rs
