// UIManager: the level progress bar of the win screen. A picture fills by one fifth per
// level won, a percent label counts up beside it, and every block of five levels has a
// picture pair of its own (the last pair serves once they run out).
//
//   level after the win   1  4  5  6  10  23 (3 pairs)
//   pair                  0  0  0  1   1   2
//   fifths                1  4  5  1   5   3
#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/time/Tweens.h"
#include "ui/UIManager.h"

namespace rs {

namespace {
constexpr float kFillSeconds = 1.0f;
constexpr float kLabelPulseScale = 1.25f;
}  // namespace

void UIManager::FilledImageAnimation() {
  if (!isActiveFilledAnimationUI || listFilledSpriteEmpty.size() != listFilledSpriteFull.size()) return;
  // Two empty lists match in length but hold no picture to show.
  if (listFilledSpriteEmpty.empty()) return;

  SetShown(objFilledAnimation, true);
  SetShown(imgFilledEmpty, true);
  SetShown(imgFilledFull, true);
  SetShown(textFilledImagePercent, true);
  if (Image* full = imgFilledFull.get()) full->fillAmount = 0.0f;
  _calculatedImageFilledText = 0;

  const int last = static_cast<int>(listFilledSpriteEmpty.size()) - 1;
  // C++ division and remainder truncate toward zero, as the table expects. A saved level
  // below 1 (never written by the game) would index before the first pair: clamp it.
  _calculatedImageIndex = std::clamp((level - 1) / 5, 0, last);
  _calculatedImageFilledIndex = level % 5;
  if (_calculatedImageFilledIndex == 0 && (level - 1) % 5 >= 4) _calculatedImageFilledIndex = 5;

  const size_t pair = static_cast<size_t>(_calculatedImageIndex);
  if (Image* empty = imgFilledEmpty.get()) empty->sprite = listFilledSpriteEmpty[pair];
  Image* full = imgFilledFull.get();
  if (full != nullptr) full->sprite = listFilledSpriteFull[pair];

  Tweens& tweens = Tweens::Get();
  const float target = static_cast<float>(_calculatedImageFilledIndex * 20) * 0.01f;
  if (full != nullptr) tweens.Float(full, 0.0f, target, kFillSeconds, Image::ApplyFill);

  Text* label = textFilledImagePercent.get();
  if (label == nullptr) return;
  const int steps = _calculatedImageFilledIndex * 20 - _calculatedImageFilledText;
  if (steps <= 0) {
    label->SetNumber(_calculatedImageFilledText, {}, "%");
    return;
  }
  tweens.ScaleTo(label->gameObject(), Vec3(kLabelPulseScale), coinTextTime)
      .SetLoops(steps, LoopType::Restart)
      .OnStepComplete([this] {
        ++_calculatedImageFilledText;
        if (Text* t = textFilledImagePercent.get()) t->SetNumber(_calculatedImageFilledText, {}, "%");
      })
      .OnComplete([this] { Tweens::Get().ScaleTo(ObjectOf(textFilledImagePercent), Vec3(1.0f), coinTextTime); });
}

}  // namespace rs
