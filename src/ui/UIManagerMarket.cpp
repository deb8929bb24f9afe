// UIManager: paying for the market's looks.
//
// The user interface stays the only writer of the saved coins, so the market pays through
// SpendCoins. The counter counts the price down the way a gain counts up: one coin per
// pulse of a looping scale tween, each finished loop taking exactly one. Each step shows
// the saved total plus the coins still to count, so the label ends on the saved total even
// when coins are gained while it counts (a dear look takes seconds to count down).
//
// While a level's end screens are up `coin` is part of the reward's bookkeeping (the old
// total until the reward pops up, the base reward after), and the counter is about to
// count the reward in from it; a payment then would leave the counter on a wrong total,
// so it is refused until the next load.
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Tweens.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
constexpr float kCounterPulseScale = 1.25f;
}  // namespace

bool UIManager::SpendCoins(int inPrice) {
  if (inPrice < 0 || levelEnded_) return false;
  PreferenceStore& prefs = PreferenceStore::Get();
  const int saved = prefs.GetInt("coin", 0);
  if (saved < inPrice) return false;
  if (inPrice == 0) return true;
  const int total = saved - inPrice;
  prefs.SetInt("coin", total);
  RefreshPreferences();

  Text* label = textCoin.get();
  if (label == nullptr) return true;
  // A count still running (a gain just before) would end on the old total after ours.
  Tweens& tweens = Tweens::Get();
  tweens.Kill(label->gameObject());
  label->gameObject()->transform().SetLocalScale(Vec3(1.0f));
  label->SetNumber(saved);
  tweens.ScaleTo(label->gameObject(), Vec3(kCounterPulseScale), coinTextAnimationTime)
      .SetLoops(inPrice, LoopType::Restart)
      .OnStepComplete([this, remaining = inPrice]() mutable {
        // Counted against the live total, so that coins gained while it counts down show
        // in the end too.
        --remaining;
        if (Text* t = textCoin.get()) t->SetNumber(SaturatingAdd(PreferenceStore::Get().GetInt("coin", 0), remaining));
      })
      .OnComplete([this] { Tweens::Get().ScaleTo(ObjectOf(textCoin), Vec3(1.0f), coinTextAnimationTime); });
  return true;
}

}  // namespace rs
