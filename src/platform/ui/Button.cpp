/*
 * Runs button presses and keeps the listener list steady while they run. Press counts its depth,
 * and while that is above zero, adding and clearing only leave requests in pending_ and
 * clearRequested_. The outermost Press carries them out as it ends, so listeners_ is not changed
 * under a running call.
 */
#include "platform/ui/Button.h"

#include "platform/scene/EntryPoints.h"
#include "platform/base/Assert.h"
#include "platform/base/FieldWriter.h"

namespace rs {

void Button::AddListener(Listener inListener) {
  if (!inListener) return;
  // Appending while listeners run could move the one that is running.
  if (pressDepth_ > 0) {
    pending_.push_back(std::move(inListener));
  } else {
    listeners_.push_back(std::move(inListener));
  }
}

void Button::RemoveAllListeners() {
  pending_.clear();
  if (pressDepth_ > 0) {
    clearRequested_ = true;  // the running listener must not be destroyed under its feet
  } else {
    listeners_.clear();
  }
}

bool Button::Press() {
  if (!enabled() || !interactable || !gameObject()->activeInHierarchy()) return false;
  ++pressDepth_;
  if (!onClickTarget.empty()) EntryPoints::Get().Call(onClickTarget, onClickArgs);
  const size_t count = listeners_.size();
  // A clear request ends this loop and those of outer presses too, since the flag stays set until
  // the depth is back at zero.
  for (size_t i = 0; i < count && !clearRequested_; ++i) listeners_[i](*this);
  if (--pressDepth_ == 0) {
    // Clearing comes before the merge: a listener that calls RemoveAllListeners and then
    // AddListener drops the old ones and keeps the new one.
    if (clearRequested_) {
      listeners_.clear();
      clearRequested_ = false;
    }
    for (Listener& l : pending_) listeners_.push_back(std::move(l));
    pending_.clear();
  }
  return true;
}

void Button::Start() {
  if (onClickTarget.empty() || EntryPoints::Get().Has(onClickTarget)) return;
  RS_ASSERT(false, ("Button '" + gameObject()->name() + "' is bound to the unknown entry point '" + onClickTarget + "'").c_str());
}

void Button::FindAll(const Scene& inScene, std::vector<Button*>& outButtons) {
  outButtons.clear();
  inScene.FindComponents<Button>(outButtons, true);
}

void Button::Describe(FieldWriter& ioOut) const {
  ioOut.Field("interactable", interactable);
  ioOut.Field("onClickTarget", onClickTarget);
  ioOut.Field("onClickArgs", onClickArgs);
  ioOut.Field("listeners", static_cast<int>(listenerCount()));
}

}  // namespace rs
