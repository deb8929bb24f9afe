#include "feedback/HapticManager.h"

#include <vector>

#include "core/EventManager.h"
#include "platform/ui/Button.h"

namespace rs {


void HapticManager::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  constexpr HapticType kTick = HapticType::Selection;
  ioBus.ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&HapticManager::Feel<kTick, int32_t>>(this));
  ioBus.ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&HapticManager::Feel<kTick>>(this));
  ioBus.ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&HapticManager::Feel<HapticType::Success, int32_t>>(this));
  ioBus.ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&HapticManager::Feel<HapticType::Failure, int32_t>>(this));
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Idle(this));
  ioBus.ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&HapticManager::Feel<kTick>>(this));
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
