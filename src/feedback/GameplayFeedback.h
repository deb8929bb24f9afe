// The feedback of the core loop that the bus events alone do not give: a pop and a burst
// of dots at every pickup, a swish and a rising "+N" of the money gained at every gate, a
// knock and a white flash of the knocked-off items at every obstacle hit, a light haptic
// tick at every pickup, a sparkle and a soft haptic at every mask handed out at the finish,
// and the load clip at every level load. The runner's money label shows once the level
// has money (a "0$" over the runner means nothing), and a "+N" rises over the runner it
// was won by, not over the stretch of road where the gate stood.
//
// Sounds go through the scene hook `SoundManager.PlaySoundEffect`, with indexes into the
// sound manager's extra clips set when the scene is built (-1: that sound stays silent).
// Bursts, labels and flashes come from pools made at build time, so a frame after warm-up
// allocates nothing; when a pool is busy the oldest entry is reused. A flash swaps the
// renderer's material for a white one and back (a pointer, not a property block, so that
// it allocates nothing either).
//
// Telling a gate's money from a pickup's: a pickup raises OnCollectableHit and then
// OnAddMoney with the item's worth, so the money raise right after a pickup is not a gate.
// Losses (negative amounts, the knocked-off items) are not gates either. All gate money of
// one frame swishes once; money that follows within kMergeTime adds to the same label.
//
// The knock handler runs before the player's own (it is put first on the bus's public
// list), so it still sees the stack as it was and knows which items fall off.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/BusListener.h"
#include "platform/base/Math.h"
#include "platform/feedback/Haptics.h"
#include "platform/render/Material.h"

namespace rs {

class MeshRenderer;
class ParticleSystem;
class Text;
class Transform;

class GameplayFeedback : public BusListener {
 public:
  static constexpr int kFlashSlots = 48;
  static constexpr float kLabelTime = 0.8f;   // seconds a "+N" rises and fades
  static constexpr float kLabelRise = 160.0f; // canvas pixels over that time
  static constexpr float kFlashTime = 0.25f;  // seconds the knocked items glow
  static constexpr float kMergeTime = 0.35f;  // seconds a label keeps adding later gate money

  // Indexes into SoundManager::otherAudioClips; -1 plays nothing.
  int popClip = -1;
  int swishClip = -1;
  int knockClip = -1;
  int loadClip = -1;
  int putMaskClip = -1;

  std::vector<Ref<ParticleSystem>> pickupBursts;  // played in turn at the picked item
  std::vector<Ref<Text>> moneyLabels;              // canvas labels, inactive while unused
  Material* flashMaterial = nullptr;               // an unlit white the knocked items blink to

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void Describe(FieldWriter& ioOut) const override;
  const char* TypeName() const override { return "GameplayFeedback"; }

 private:
  struct Label {
    float age = -1.0f;  // < 0: free
    Vec3 anchor{0.0f};  // world point it rises from when there is no runner
  };
  struct Flash {
    Ref<MeshRenderer> renderer;
    Material* saved = nullptr;  // the renderer's own material, put back afterwards
    float age = -1.0f;          // < 0: free
  };

  void Connect(EventManager& ioBus, bool inOn) override;
  void ConnectKnock(bool inOn);
  void LoadLevel();
  void CollectableHit(Transform* inItem);
  void ObstacleHit(Transform* inItem);
  void AddMoney(float inMoney);
  void PutMask();
  void Feel(HapticType inType);
  void Play(int inSource, int inClip);
  void ShowLabel(int inMoney);
  void FlashItem(Transform* inItem);
  void UpdateLabels(float inDelta);
  void UpdateFlashes(float inDelta);

  std::array<std::vector<std::string>, 2> playArgs_;  // words of the hook call per source
  std::vector<Label> labels_;
  std::array<Flash, kFlashSlots> flashes_;
  std::vector<MeshRenderer*> renderersScratch_;
  int nextBurst_ = 0;
  int nextLabel_ = 0;
  int nextFlash_ = 0;
  bool afterPickup_ = false;  // the next money raise is the pickup's own
  int gateFrame_ = -1;        // the frame of the last gate money
  float gateMoney_ = 0.0f;    // the gate money the newest label shows
  bool knockListening_ = false;
};

}  // namespace rs
