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
  bus->ConnectOnCollectible(inOn, Bus::OnCollectibleDelegate::Of<&HapticManager::Collectible>(this));
  bus->ConnectOnObstacle(inOn, Bus::OnObstacleDelegate::Of<&HapticManager::Obstacle>(this));
  bus->ConnectOnGameWin(inOn, Bus::OnGameWinDelegate::Of<&HapticManager::GameWin>(this));
  bus->ConnectOnGameLose(inOn, Bus::OnGameLoseDelegate::Of<&HapticManager::GameLose>(this));
  bus->ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&HapticManager::LoadLevel>(this));
  bus->ConnectOnTapToPlay(inOn, Bus::OnTapToPlayDelegate::Of<&HapticManager::TapToPlay>(this));
}

void HapticManager::Start() {
  std::vector<Button*> buttons;
  Button::FindAll(scene(), buttons);
  for (Button* b : buttons) {
    // The listener outlives neither the button nor this manager's scene; the manager is
    // looked up at click time so a click after the manager is gone does nothing.
    b->AddListener([](Button& inButton) {
      if (HapticManager* m = HapticManager::Instance()) m->ButtonHaptic(inButton);
    });
  }
}

void HapticManager::Request(HapticType inType) { Haptics::Get().Play(HapticRequest{inType, false, true, -1, this}); }

void HapticManager::ButtonHaptic(Button&) { Request(HapticType::Selection); }
void HapticManager::TapToPlay() { Request(HapticType::Selection); }
void HapticManager::Collectible(int32_t) { Request(HapticType::Selection); }
void HapticManager::Obstacle() { Request(HapticType::Selection); }
void HapticManager::GameWin(int32_t) { Request(HapticType::Success); }
void HapticManager::GameLose(int32_t) { Request(HapticType::Failure); }
void HapticManager::LoadLevel() {}

}  // namespace rs
