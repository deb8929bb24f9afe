// UIManager: paying for the market's looks.
//
// The user interface stays the only writer of the saved coins, so the market pays through
// SpendCoins. The counter counts the price down in pulses of a looping scale tween, one a
// frame and at most 45, so any price is counted within about 0.75 s. Each step shows the
// saved total plus the share of the price still to count, so the label ends on the saved
// total even when coins are gained while it counts; the market's copy of the counter
// shows the same number in the same frame.
//
// While a level's end screens are up `coin` is part of the reward's bookkeeping (the old
// total until the reward pops up, the base reward after), and the counter is about to
// count the reward in from it; a payment then would leave the counter on a wrong total,
// so it is refused until the next load.
#include <algorithm>
#include <cstdint>

#include "platform/storage/PreferenceStore.h"
#include "platform/time/Tweens.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
constexpr float kCounterPulseScale = 1.25f;
constexpr int kSpendSteps = 45;
constexpr float kSpendStepSeconds = 1.0f / 60.0f;
}  // namespace

void UIManager::ShowCoins(int inCount) {
  if (Text* t = textCoin.get()) t->SetNumber(inCount);
  if (Text* t = textMarketCoins.get()) t->SetNumber(inCount);
}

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
  ShowCoins(saved);
  // At most kSpendSteps pulses, so a dear look is paid within a second; each step shows the
  // live total plus the share of the price still to count, so coins gained meanwhile show
  // in the end too.
  const int steps = std::min(inPrice, kSpendSteps);
  tweens.ScaleTo(label->gameObject(), Vec3(kCounterPulseScale), kSpendStepSeconds)
      .SetLoops(steps, LoopType::Restart)
      .OnStepComplete([this, price = inPrice, steps, done = 0]() mutable {
        ++done;
        const int remaining = static_cast<int>(int64_t{price} * (steps - done) / steps);
        ShowCoins(SaturatingAdd(PreferenceStore::Get().GetInt("coin", 0), remaining));
      })
      .OnComplete([this] { Tweens::Get().ScaleTo(ObjectOf(textCoin), Vec3(1.0f), coinTextAnimationTime); });
  return true;
}

}  // namespace rs
