// The party when a level is won: confetti rains over the finish and everyone cheers.
//
// On OnGameWin the confetti bursts go off over the finish characters (one burst of its own
// colour above each, then the rest over the runner), and the runner and every finish
// character put their arms up and hop (FigurePose::Cheer), the characters a moment apart
// down the row. A level load puts the runner's arms down again; the characters are built
// anew with the level. A lost level has no party.
//
// The bursts are made with the scene, so a win allocates nothing; their random numbers
// are their own (ParticleSystem), so the celebration changes nothing the game traces.
#pragma once

#include <vector>

#include "core/BusListener.h"
#include "platform/scene/Scene.h"

namespace rs {

class ParticleSystem;

class WinCelebration : public BusListener {
 public:
  static constexpr float kCheerStagger = 0.09f;   // seconds between the characters' first hops
  static constexpr float kConfettiHeight = 3.6f;  // world units over a character's feet

  std::vector<Ref<ParticleSystem>> confetti;  // one colour each (scene value)

  // Bursts played at the last win (tests read it).
  int burstsPlayed() const { return burstsPlayed_; }

  void Describe(FieldWriter& ioOut) const override;
  const char* TypeName() const override { return "WinCelebration"; }

 private:
  void Connect(EventManager& ioBus, bool inOn) override;
  void GameWin(int32_t inCoins);
  void LoadLevel();

  int burstsPlayed_ = 0;
};

}  // namespace rs
