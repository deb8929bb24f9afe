// A typical pull hits: on the throw range, pulls of 80 to 140 px aimed at the crate pyramid
// or at the can tower (the finger drawn back from the target, through the ball, as with a
// slingshot) knock that target down at least seven times in ten.
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowTarget.h"

namespace rs::test {
namespace {

class ThrowAim : public ControlsWorld {
 protected:
  void TearDown() override { EndEngine(); }

  static Vec2 ScreenOf(const Vec3& inWorld) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(inWorld);
    return Vec2(p.x, p.y);
  }
  // The middle of the targets whose names start with inPrefix.
  Vec3 CentreOf(const std::string& inPrefix) {
    Vec3 sum(0.0f);
    int n = 0;
    for (ThrowTarget* t : Targets(inPrefix)) {
      sum += t->transform().position();
      ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : sum;
  }
  std::vector<ThrowTarget*> Targets(const std::string& inPrefix) {
    std::vector<ThrowTarget*> all, out;
    scene().FindComponents<ThrowTarget>(all, false);
    for (ThrowTarget* t : all) {
      if (t->gameObject()->name().rfind(inPrefix, 0) == 0) out.push_back(t);
    }
    return out;
  }
  // One throw on a fresh range: the second ball, pulled inLength px straight away from the
  // target on screen over ten frames, then three seconds of flight. True when a target of
  // that kind was knocked out of place.
  bool Throw(const std::string& inTarget, float inLength) {
    BuildThrow();
    auto* manager = scene().FindComponent<ThrowManager>();
    Step();
    GameObject* ball = scene().Find("Ball_1");
    const Vec2 at = ScreenOf(ball->transform().position());
    Press(at);
    Release(at);
    Frames(28);
    EXPECT_TRUE(manager->isCanThrow);
    const Vec2 away = glm::normalize(ScreenOf(manager->throwPosition->position()) - ScreenOf(CentreOf(inTarget)));
    Vec2 finger(360.0f, 1150.0f);  // an empty spot of the sky: a drag works from anywhere
    Press(finger);
    for (int i = 0; i < 10; ++i) {
      finger += away * (inLength / 10.0f);
      MoveTo(finger);
    }
    Step([finger] { Input::FeedPointerMove(finger); });
    Release(finger);
    Seconds(3.0f);
    for (ThrowTarget* t : Targets(inTarget)) {
      if (t->Knocked) return true;
    }
    return false;
  }
};

TEST_F(ThrowAim, PullsOf80To140PxTowardEachTargetMostlyHitIt) {
  const struct {
    const char* target;
    const char* what;
  } cases[] = {{"Crate_", "the crate pyramid"}, {"Can_", "the can tower"}};
  for (const auto& c : cases) {
    int hits = 0;
    std::string seen;
    for (int i = 0; i < 10; ++i) {
      const float length = 80.0f + 60.0f * static_cast<float>(i) / 9.0f;
      const bool hit = Throw(c.target, length);
      hits += hit ? 1 : 0;
      seen += hit ? 'x' : '.';
    }
    EXPECT_GE(hits, 7) << c.what << ": " << seen << " (80 px on the left, 140 px on the right)";
  }
}

}  // namespace
}  // namespace rs::test
