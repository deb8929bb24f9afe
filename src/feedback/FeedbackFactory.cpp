#include "feedback/FeedbackFactory.h"

#include <string>

#include "feedback/GameplayFeedback.h"
#include "feedback/SoundManager.h"
#include "feedback/WinCelebration.h"
#include "platform/feedback/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleDef.h"
#include "platform/scene/ObjectDef.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiElement.h"

namespace rs {

namespace {

constexpr int kBursts = 4;  // pickups come at most a few tenths of a second apart
constexpr int kLabels = 4;  // a label lives 0.8 s; gates are further apart than that

// Confetti: one burst over each of the six finish characters and two over the runner, in
// the figures' colours and the gold and pink of the masks.
constexpr Color kConfetti[] = {{0.96f, 0.55f, 0.52f, 1}, {0.56f, 0.86f, 0.74f, 1}, {0.58f, 0.74f, 0.98f, 1},
                               {0.99f, 0.88f, 0.50f, 1}, {0.78f, 0.66f, 0.95f, 1}, {1.0f, 0.74f, 0.58f, 1},
                               {1.0f, 0.80f, 0.25f, 1},  {1.0f, 0.52f, 0.76f, 1}};

void BuildWinCelebration(GameObject* inParent) {
  GameObject* root = CreateChild(inParent, {.name = "WinCelebration", .active = false});
  auto* party = root->AddComponent<WinCelebration>();
  int i = 0;
  for (const Color& c : kConfetti) {
    GameObject* o = CreateChild(root, {.name = "Confetti_" + std::to_string(i++)});
    party->confetti.emplace_back(AddParticles(
        o, {.color = c, .burstCount = 30, .lifetime = 2.2f, .speed = 6.5f, .size = 0.2f, .gravity = 3.2f}));
  }
  root->SetActive(true);
}

// The index of the extra clip of that name, appending inFallback under it when the list
// has none; -1 when there is no clip at all.
int ExtraClip(SoundManager& ioSound, const char* inName, AudioClip* inFallback) {
  for (size_t i = 0; i < ioSound.otherAudioClips.size(); ++i) {
    if (const AudioClip* c = ioSound.otherAudioClips[i]; c != nullptr && c->name() == inName) return static_cast<int>(i);
  }
  if (inFallback == nullptr) return -1;
  ioSound.otherAudioClips.push_back(inFallback);
  return static_cast<int>(ioSound.otherAudioClips.size()) - 1;
}


}  // namespace

GameObject* BuildGameplayFeedback(Scene& ioScene) {
  GameObject* root = ioScene.CreateObject("GameplayFeedback");
  // Filled in before the component wakes, so Awake sizes its pools from them.
  root->SetActive(false);
  auto* feedback = root->AddComponent<GameplayFeedback>();
  if (SoundManager* sound = SoundManager::Instance()) {
    feedback->popClip = ExtraClip(*sound, "pop", nullptr);
    feedback->swishClip = ExtraClip(*sound, "swish", nullptr);
    feedback->putMaskClip = ExtraClip(*sound, "putmask", nullptr);
    // The knock and the load reuse the obstacle's and the level load's clips.
    feedback->knockClip = ExtraClip(*sound, "thud", sound->category(SoundCategoryId::Obstacle).selected());
    feedback->loadClip = ExtraClip(*sound, "load", sound->category(SoundCategoryId::LoadLevel).selected());
  }
  for (int i = 0; i < kBursts; ++i) {
    GameObject* o = CreateChild(root, {.name = "PickupBurst_" + std::to_string(i)});
    feedback->pickupBursts.emplace_back(AddParticles(
        o, {.color = Color(1.0f, 0.95f, 0.6f, 1), .burstCount = 18, .lifetime = 0.5f, .speed = 3.5f, .size = 0.14f,
            .gravity = 6.0f}));
  }
  Canvas* canvas = ioScene.FindComponent<Canvas>();
  for (int i = 0; i < kLabels; ++i) {
    GameObject* o = ioScene.CreateObject("GateMoneyText_" + std::to_string(i));
    if (canvas != nullptr) o->transform().SetParent(&canvas->transform(), false);
    o->AddComponent<UiElement>()->size = Vec2(220.0f, 80.0f);
    Text* text = AddText(o, {.text = "+0", .fontSize = 58.0f, .color = Color(0.55f, 1.0f, 0.55f, 1)});
    text->text.reserve(16);  // room for any amount, so writing one allocates nothing
    o->SetActive(false);
    feedback->moneyLabels.emplace_back(text);
  }
  feedback->flashMaterial =
      MaterialLibrary::Get().GetOrCreate("knock_flash", Color(1.0f, 1.0f, 1.0f, 1), Material::Shading::Unlit);
  BuildWinCelebration(root);
  root->SetActive(true);
  return root;
}

}  // namespace rs
