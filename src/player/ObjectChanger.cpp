/*
 * Forwards a stacked item's contact to its shape change and posts the gate's money, keeping no
 * state between contacts.
 */
#include "player/ObjectChanger.h"

#include "core/EventManager.h"
#include "platform/base/FieldWriter.h"
#include "player/ObjectFormations.h"

namespace rs {

void ObjectChanger::OnTriggerEnter(GameObject& inOther) {
  if (inOther.layer() != 7) return;
  auto* formations = inOther.GetComponent<ObjectFormations>();
  if (formations == nullptr) return;  // a set-up error the level build reports
  formations->ChangeObjectShape(isDiamond ? 2 : 1);
  // ChangeObjectShape returns no result, so this payment cannot depend on whether the shape really
  // changed.
  if (EventManager* bus = EventManager::Instance()) bus->AddMoney(1.0f);
}

void ObjectChanger::Describe(FieldWriter& ioOut) const { ioOut.Field("isDiamond", isDiamond); }

}  // namespace rs
