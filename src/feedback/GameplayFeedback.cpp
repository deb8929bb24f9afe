/*
 * Answers game events with sound, haptics, particle bursts, floating amounts and material flashes.
 * Handlers start an effect at age zero; Update then advances the labels and flashes until they run
 * out, with a negative age marking a free slot. Bursts, labels and flash slots are reused in
 * rotation. Pickup money and gate money arrive through the same event and are told apart by a flag
 * the pickup handler sets, so a pickup must be announced before its money.
 */
#include "feedback/GameplayFeedback.h"

#include <algorithm>
#include <cmath>

#include "core/DataManager.h"
#include "core/EventManager.h"
#include "feedback/SoundManager.h"
#include "platform/base/FieldWriter.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/EntryPoints.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "player/SceneCameras.h"

namespace rs {

namespace {
constexpr const char* kPlaySoundEffect = "SoundManager.PlaySoundEffect";
constexpr int kPickupSource = 1;  // pickups and hits
constexpr int kLevelSource = 0;   // interface and level
constexpr float kFlashBlink = 0.05f;  // seconds per half blink
constexpr float kLabelLift = 2.9f;    // world units over the runner a "+N" starts
}  // namespace

void GameplayFeedback::Awake() {
  // The hook's words, one pair per source, made once: the clip word is rewritten in place.
  for (size_t s = 0; s < playArgs_.size(); ++s) {
    playArgs_[s] = {std::to_string(s), std::string()};
    playArgs_[s][1].reserve(8);
  }
  // labels_ runs parallel to moneyLabels and is indexed with it, so the pool must be filled before
  // Awake and keep its size afterwards.
  labels_.resize(moneyLabels.size());
  renderersScratch_.reserve(16);
}

void GameplayFeedback::OnEnable() {
  BusListener::OnEnable();
  ConnectKnock(true);
}

void GameplayFeedback::OnDisable() {
  ConnectKnock(false);
  BusListener::OnDisable();
}

void GameplayFeedback::Connect(EventManager& ioBus, bool inOn) {
  using Bus = EventManager;
  ioBus.ConnectOnLoadLevel(inOn, Bus::OnLoadLevelDelegate::Of<&GameplayFeedback::LoadLevel>(this));
  ioBus.ConnectOnCollectableHit(inOn, Bus::OnCollectableHitDelegate::Of<&GameplayFeedback::CollectableHit>(this));
  Bus::Connect(inOn, ioBus.OnAddMoney, Bus::OnAddMoneyDelegate::Of<&GameplayFeedback::AddMoney>(this));
  Bus::Connect(inOn, ioBus.OnPutMask, Bus::PutMaskDelegate::Of<&GameplayFeedback::PutMask>(this));
}

void GameplayFeedback::Feel(HapticType inType) { Haptics::Get().Play(HapticRequest{inType, false, true, -1, this}); }

void GameplayFeedback::PutMask() {
  // Straight to the sound manager: a dozen hand-outs in a row need no scene-hook lines.
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(kPickupSource, putMaskClip);
  Feel(HapticType::SoftImpact);
}

// First on the list, ahead of the player's handler that takes the items off the stack.
void GameplayFeedback::ConnectKnock(bool inOn) {
  EventManager* bus = EventManager::Instance();
  // The flag turns a repeated call into a no-op; without it a second connect would list the
  // handler twice.
  if (bus == nullptr || knockListening_ == inOn) return;
  const auto reg = EventManager::OnObstacleHitDelegate::Of<&GameplayFeedback::ObstacleHit>(this);
  if (inOn) {
    HandlerList<Transform*> list = HandlerList<Transform*>().With(reg);
    // With appends, so the list is rebuilt behind this handler: [A, B] becomes [ObstacleHit, A,
    // B]. Were it last, the player's handler would already have taken the item off the stack that
    // ObstacleHit searches, and nothing would flash.
    for (size_t i = 0; i < bus->OnObstacleHit.size(); ++i) list = list.With(bus->OnObstacleHit[i]);
    bus->OnObstacleHit = list;
  } else {
    bus->OnObstacleHit = bus->OnObstacleHit.Without(reg);
  }
  knockListening_ = inOn;
}

void GameplayFeedback::Play(int inSource, int inClip) {
  if (inClip < 0 || inSource < 0 || static_cast<size_t>(inSource) >= playArgs_.size()) return;
  std::vector<std::string>& words = playArgs_[static_cast<size_t>(inSource)];
  words[1].clear();
  // Writes the decimal digits from the last to the first, each inserted in front: 12 puts down 2,
  // then 1 before it. The n == 0 test lets clip 0 still produce one digit.
  for (int v = inClip, n = 0; n == 0 || v > 0; v /= 10, ++n) words[1].insert(words[1].begin(), char('0' + v % 10));
  EntryPoints::Get().Call(kPlaySoundEffect, words);
}

void GameplayFeedback::LoadLevel() {
  Play(kLevelSource, loadClip);
  // A pickup flag or a sum left from the old level could otherwise swallow or inflate the first
  // gate's money in the new one.
  afterPickup_ = false;
  gateMoney_ = 0.0f;
  gateFrame_ = -1;
}

void GameplayFeedback::CollectableHit(Transform* inItem) {
  Play(kPickupSource, popClip);
  Feel(HapticType::LightImpact);
  afterPickup_ = true;
  if (inItem == nullptr || pickupBursts.empty()) return;
  nextBurst_ %= static_cast<int>(pickupBursts.size());
  if (ParticleSystem* burst = pickupBursts[static_cast<size_t>(nextBurst_++)].get()) {
    burst->transform().SetPosition(inItem->position() + Vec3(0.0f, 0.5f, 0.0f));
    burst->Play();
  }
}

void GameplayFeedback::AddMoney(float inMoney) {
  if (afterPickup_) {
    afterPickup_ = false;  // the picked item's own worth
    return;
  }
  if (inMoney <= 0.0f) return;  // knocked-off items
  const int frame = Time::frameCount();
  if (moneyLabels.empty()) {
    if (frame != gateFrame_) Play(kPickupSource, swishClip);
    gateFrame_ = frame;
    return;
  }
  // ShowLabel leaves nextLabel_ one past the newest label. Adding the size before subtracting 1
  // keeps the value non-negative: with four labels and nextLabel_ 0, the newest is 3.
  const size_t newest = static_cast<size_t>((nextLabel_ + static_cast<int>(moneyLabels.size()) - 1) %
                                            static_cast<int>(moneyLabels.size()));
  if (frame != gateFrame_) {
    Play(kPickupSource, swishClip);
    gateFrame_ = frame;
    // The items of a stack cross a gate a few frames apart: while the newest label is
    // young it adds them up instead of starting another.
    const float age = labels_[newest].age;
    // A finished or old label starts a new sum at 0. Otherwise gateMoney_ carries on, so 5 and
    // then 7 soon after read +12 on one label.
    if (age < 0.0f || age >= kMergeTime) {
      gateMoney_ = 0.0f;
      ShowLabel(0);
    }
  }
  gateMoney_ += inMoney;
  // Worked out again because ShowLabel may have moved nextLabel_ on; newest could name the
  // previous label.
  const size_t shown = static_cast<size_t>((nextLabel_ + static_cast<int>(moneyLabels.size()) - 1) %
                                           static_cast<int>(moneyLabels.size()));
  if (Text* text = moneyLabels[shown].get()) text->SetNumber(static_cast<int>(std::lround(gateMoney_)), "+");
}

void GameplayFeedback::ShowLabel(int inMoney) {
  if (moneyLabels.empty()) return;
  const size_t slot = static_cast<size_t>(nextLabel_);
  nextLabel_ = (nextLabel_ + 1) % static_cast<int>(moneyLabels.size());
  Text* text = moneyLabels[slot].get();
  if (text == nullptr) return;
  const PlayerController* player = PlayerController::Instance();
  labels_[slot].anchor = (player ? player->transform().position() : Vec3(0.0f)) + Vec3(0.0f, kLabelLift, 0.0f);
  labels_[slot].age = 0.0f;
  text->SetNumber(inMoney, "+");
  // A zero step places and shows the label in this frame without ageing the others.
  UpdateLabels(0.0f);
}

void GameplayFeedback::ObstacleHit(Transform* inItem) {
  Play(kPickupSource, knockClip);
  PlayerController* player = PlayerController::Instance();
  if (player == nullptr) return;
  // The items that fall: the hit one and every one above it, never the head (index 0).
  int hit = -1;
  for (size_t i = 0; i < player->stackObjects.size(); ++i) {
    if (player->stackObjects[i].get() == inItem) hit = static_cast<int>(i);
  }
  if (hit < 0) return;  // already off the stack: nothing more falls
  // With five items and hit 2, items 2, 3 and 4 flash; a hit on 0 starts at 1 instead.
  for (int i = std::max(hit, 1); i < static_cast<int>(player->stackObjects.size()); ++i) {
    FlashItem(player->stackObjects[static_cast<size_t>(i)].get());
  }
}

void GameplayFeedback::FlashItem(Transform* inItem) {
  if (inItem == nullptr || flashMaterial == nullptr) return;
  renderersScratch_.clear();
  inItem->gameObject()->GetComponentsInChildren<MeshRenderer>(renderersScratch_, false);
  for (MeshRenderer* renderer : renderersScratch_) {
    Flash* slot = nullptr;
    for (Flash& f : flashes_) {
      if (f.age >= 0.0f && f.renderer.get() == renderer) slot = &f;  // flashing already: start over
    }
    // A renderer already flashing keeps its slot and its saved material. Saving again could store
    // the flash material as the one to restore, and the item would never get its own back.
    if (slot == nullptr) {
      slot = &flashes_[static_cast<size_t>(nextFlash_)];
      nextFlash_ = (nextFlash_ + 1) % kFlashSlots;
      // The rotation can reach a slot still in use, so its renderer gets its own material back
      // before the slot is overwritten.
      if (MeshRenderer* old = slot->renderer.get(); old && slot->age >= 0.0f) old->sharedMaterial = slot->saved;
      slot->renderer = renderer;
      slot->saved = renderer->sharedMaterial;
    }
    slot->age = 0.0f;
    renderer->sharedMaterial = flashMaterial;
  }
}

void GameplayFeedback::Update() {
  const float delta = Time::deltaTime();
  if (const PlayerController* player = PlayerController::Instance()) {
    if (Text* money = player->playerText.get()) {
      const DataManager* data = DataManager::Instance();
      // Alpha hides the text at exactly zero money, or with no DataManager, without switching its
      // object off.
      money->color.a = data != nullptr && data->Money != 0.0f ? 1.0f : 0.0f;
    }
  }
  UpdateLabels(delta);
  UpdateFlashes(delta);
}

void GameplayFeedback::UpdateLabels(float inDelta) {
  const Camera* camera = SceneMainCamera();
  const PlayerController* player = PlayerController::Instance();
  for (size_t i = 0; i < labels_.size(); ++i) {
    Label& label = labels_[i];
    Text* text = moneyLabels[i].get();
    if (text == nullptr || label.age < 0.0f) continue;
    label.age += inDelta;
    GameObject* object = text->gameObject();
    bool show = label.age < kLabelTime && camera != nullptr;
    Vec3 screen(0.0f);
    if (show) {
      const Vec3 over = player != nullptr ? player->transform().position() + Vec3(0.0f, kLabelLift, 0.0f) : label.anchor;
      screen = camera->WorldToScreenPoint(over);
      // A point without positive depth hides the label for the moment; its age runs on, so it can
      // return before its time is up.
      show = screen.z > 0.0f;
    }
    if (!show) {
      label.age = label.age >= kLabelTime ? -1.0f : label.age;
      if (object->activeSelf()) object->SetActive(false);
      continue;
    }
    const float t = label.age / kLabelTime;
    if (!object->activeSelf()) object->SetActive(true);
    // A canvas object's world position is its screen point; screen y grows upwards.
    object->transform().SetPosition(Vec3(screen.x, screen.y + kLabelRise * t, 0.0f));
    // Full opacity for the first half of the life, then a straight fade: t of 0.75 gives 0.5.
    text->color.a = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
  }
}

void GameplayFeedback::UpdateFlashes(float inDelta) {
  for (Flash& f : flashes_) {
    if (f.age < 0.0f) continue;
    MeshRenderer* renderer = f.renderer.get();
    f.age += inDelta;
    // With the renderer gone there is no material to restore, so only the slot is freed.
    if (renderer == nullptr) {
      f.age = -1.0f;
      continue;
    }
    if (f.age >= kFlashTime) {
      renderer->sharedMaterial = f.saved;
      f.age = -1.0f;
      f.renderer = Ref<MeshRenderer>();
      continue;
    }
    // Spans of 0.05 s alternate, starting lit: age 0.03 gives 0 and the flash, 0.07 gives 1 and
    // the saved material, 0.12 gives 2 and the flash again.
    const bool lit = static_cast<int>(f.age / kFlashBlink) % 2 == 0;
    renderer->sharedMaterial = lit ? flashMaterial : f.saved;
  }
}

void GameplayFeedback::Describe(FieldWriter& ioOut) const {
  ioOut.Field("popClip", popClip);
  ioOut.Field("swishClip", swishClip);
  ioOut.Field("knockClip", knockClip);
  ioOut.Field("loadClip", loadClip);
  ioOut.Field("putMaskClip", putMaskClip);
  ioOut.Field("pickupBursts", static_cast<int>(pickupBursts.size()));
  ioOut.Field("moneyLabels", static_cast<int>(moneyLabels.size()));
}

}  // namespace rs
