/*
 * Forwards the component's start to the event bus, doing nothing without one.
 */
#include "controls/AutoStart.h"

#include "core/EventManager.h"

namespace rs {

void AutoStart::Start() {
  if (EventManager* bus = EventManager::Instance()) bus->TapToPlay();
}

}  // namespace rs
