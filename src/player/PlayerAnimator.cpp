/*
 * Hands its controller to AnimationManager on every enable, not just the first; if no manager
 * exists at that moment, nothing is handed over.
 */
#include "player/PlayerAnimator.h"

#include "platform/time/Animator.h"
#include "platform/base/FieldWriter.h"
#include "player/AnimationManager.h"

namespace rs {

void PlayerAnimator::OnEnable() {
  if (AnimationManager* manager = AnimationManager::Instance()) manager->SetAnimator(playerAnimator.get());
}

void PlayerAnimator::Describe(FieldWriter& ioOut) const {
  ioOut.Field("playerAnimator", playerAnimator ? playerAnimator->gameObject() : nullptr);
}

}  // namespace rs
