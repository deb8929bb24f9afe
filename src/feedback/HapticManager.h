// Turns game events and button clicks into haptic feedback: a selection tick for the tap
// that starts a level, coin pickups, obstacles and every button click; success for a won
// level, failure for a lost one; nothing for a level load. Every request goes to the
// platform's Haptics at once (no fallback to a plain vibration, all gamepads rumble), so
// the global switch of the settings panel silences all of them.
//
// Buttons are wired once, before the first frame: every button the scene holds then,
// active or not, gets a click listener appended after its own action (so the click that
// turns vibration on is felt, the one that turns it off is not). Buttons created later get
// no tick; the listeners stay on their buttons when this component is disabled.
//
// Exists once (`HapticManager::Instance()`); built after the canvas.
#pragma once

#include "platform/feedback/Haptics.h"
#include "platform/base/Manager.h"
#include "core/BusListener.h"

namespace rs {

class HapticManager : public BusListener, public Manager<HapticManager> {
 public:
  void Start() override;

 private:
  // The table of events and the haptic each one is felt as (Connect).
  void Connect(EventManager& ioBus, bool inOn) override;
  // A bus handler that plays kType whatever the event carries.
  template <HapticType kType, class... Payload>
  void Feel(Payload...) {
    Request(kType);
  }
  void Request(HapticType inType);
};

}  // namespace rs
