// UIManager: the coin counter's count-up, the coins that fly from a pickup to the counter,
// and the reward screen's coin burst.
//
// The counter counts one coin per pulse of a looping scale tween; each finished loop adds
// exactly one, also when several loops finish in one frame (the facility reports every
// loop), so the label always ends on the total of its own gain. The flying coins come from
// a fixed pool: a busy front image skips the flight rather than creating another.
#include <algorithm>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
constexpr float kCounterPulseScale = 1.25f;
constexpr float kFlightSeconds = 1.0f;
constexpr float kStagger = 0.1f;               // seconds between flights gained in quick succession
constexpr int kScatter = 200;                  // burst coins land within +-200 pixels of the group
constexpr float kBurstCoinScale = 0.3583674f;  // a 128-pixel coin shows at about 46 pixels
constexpr float kBurstShowSeconds = 0.5f;
constexpr float kBurstStepSeconds = 0.3f;      // each later coin flies this much longer
}  // namespace

void UIManager::JustGainCoin(int32_t GainedCoin, Vec3 WorldPos) {
  RefreshPreferences();
  // A balance lies in 0 to 2147483647: a loss of more than it holds empties it.
  const int total = std::max(0, SaturatingAdd(coin, GainedCoin));
  PreferenceStore::Get().SetInt("coin", total);
  CoinTextFullAnimation(coin, total);
  CoinAnimationInGame(WorldPos);
}

void UIManager::CoinTextFullAnimation(int firstVariable, int endVariable) {
  Text* label = textCoin.get();
  if (label == nullptr) return;
  const int64_t steps = int64_t{endVariable} - int64_t{firstVariable};
  if (steps <= 0) {
    // Nothing to count up (or a loss of coins): a loop count of 0 would still play one
    // loop and a negative one would loop for ever; show the end value at once.
    label->SetNumber(endVariable);
    return;
  }
  Tweens& tweens = Tweens::Get();
  tweens.ScaleTo(label->gameObject(), Vec3(kCounterPulseScale), coinTextAnimationTime)
      .SetLoops(static_cast<int>(steps), LoopType::Restart)
      .OnStepComplete([this, v = firstVariable]() mutable {
        ++v;
        ShowCoins(v);
      })
      .OnComplete([this] { Tweens::Get().ScaleTo(ObjectOf(textCoin), Vec3(1.0f), coinTextAnimationTime); });
}

void UIManager::CoinAnimationInGame(Vec3 WorldPos) {
  const GameManager* game = GameManager::Instance();
  if (game == nullptr || !game->GameActive) return;
  if (imgCoinInGameRandom.empty()) return;
  GameObject* front = ObjectOf(imgCoinInGameRandom.front());
  imgCoinOBJ = front;
  if (front == nullptr) return;
  Tweens& tweens = Tweens::Get();
  if (tweens.IsTweening(front)) return;  // still in flight: no coin for this gain

  std::rotate(imgCoinInGameRandom.begin(), imgCoinInGameRandom.begin() + 1, imgCoinInGameRandom.end());
  front->transform().SetPosition(WorldPos);
  GameObject* base = imgCoinBase.get();
  const Vec3 landing = base != nullptr ? base->transform().position() : WorldPos;
  tweens.Move(front, landing, kFlightSeconds)
      .SetDelay(imgCoinWaitTime)
      .SetEase(Ease::InBack)
      .OnComplete([this] { imgCoinWaitTime = 0.0f; });
  imgCoinWaitTime += kStagger;
}

Sequence UIManager::CoinImageAnimation(int index) {
  Tweens& tweens = Tweens::Get();
  if (index == 0) {
    SetShown(objCoinRandom, true);
    Random& random = Engine::random();
    for (const Ref<Image>& image : imgCoinRandom) {
      GameObject* o = ObjectOf(image);
      if (o == nullptr) continue;
      const float x = static_cast<float>(random.Range(-kScatter, kScatter));
      const float y = static_cast<float>(random.Range(-kScatter, kScatter));
      o->transform().SetLocalPosition(Vec3(x, y, 0.0f));
      o->SetActive(true);
      if (tweens.IsTweening(o)) tweens.Kill(o);
      o->transform().SetLocalScale(Vec3(0.0f));
      tweens.ScaleTo(o, Vec3(kBurstCoinScale), 1.0f);
    }
    co_await Wait(kBurstShowSeconds);
  }
  const int count = static_cast<int>(imgCoinRandom.size());
  if (index < 0 || index >= count) co_return;
  // Every coin leaves in this frame; coin k flies 0.3 s longer than coin k - 1, so they land
  // one after another.
  for (; index < count; ++index) {
    GameObject* base = imgCoinBase.get();
    if (GameObject* o = ObjectOf(imgCoinRandom[static_cast<size_t>(index)]); o != nullptr && base != nullptr) {
      tweens.Move(o, base->transform().position(), _coinImageAnimationTime).SetEase(Ease::InOutBack);
    }
    _coinImageAnimationTime += kBurstStepSeconds;
  }
  // Five pulses of the collect button, out and back (8 s).
  tweens.ScaleTo(ObjectOf(btnCollect), Vec3(1.15f), 0.8f).SetEase(Ease::InQuad).SetLoops(10, LoopType::Yoyo);
  co_await NextFrame();
}

}  // namespace rs
