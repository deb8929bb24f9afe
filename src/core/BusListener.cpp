/*
 * Sends enabling and disabling through Listen, which looks the bus up afresh each time.
 */
#include "core/BusListener.h"

#include "core/EventManager.h"

namespace rs {

void BusListener::OnEnable() { Listen(true); }
void BusListener::OnDisable() { Listen(false); }

void BusListener::Listen(bool inOn) {
  if (EventManager* bus = EventManager::Instance()) Connect(*bus, inOn);
}

}  // namespace rs
