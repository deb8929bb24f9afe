// The camera never flies into scenery on the bundled levels: played by the autopilot from
// the start screen to two seconds after the end, every frame the eye stays out of every
// arch, banner and finish character, and an arch or banner that the eye comes close to, or
// that stands between the eye and the runner, is faded out of the picture.
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/OccluderFade.h"
#include "platform/render/MeshRenderer.h"
#include "player/Autopilot.h"

namespace rs::test {
namespace {

void Collect(GameObject* inRoot, std::vector<GameObject*>& outPieces, std::vector<GameObject*>& outCharacters) {
  // Scenery arches and banners, and the finish entry's arch (a gate's arch is where the
  // runner runs through: it is meant to be seen).
  const GameObject* parent = inRoot->transform().parent() != nullptr ? inRoot->transform().parent()->gameObject() : nullptr;
  const bool sceneryArch = inRoot->name() == "arch" && inRoot->FindChild("frame") != nullptr;
  const bool finishArch = inRoot->name() == "arch" && parent != nullptr && parent->name() == "FinishEntry";
  if (sceneryArch || finishArch || inRoot->name() == "banner") {
    outPieces.push_back(inRoot);
    return;
  }
  if (inRoot->name() == "Characters") {
    for (int i = 0; i < inRoot->childCount(); ++i) outCharacters.push_back(inRoot->child(i));
    return;
  }
  for (int i = 0; i < inRoot->childCount(); ++i) Collect(inRoot->child(i), outPieces, outCharacters);
}

// Nothing of the piece is drawn more than faintly.
bool Faded(const GameObject& inPiece) {
  std::vector<MeshRenderer*> renderers;
  inPiece.GetComponentsInChildren(renderers, false);
  for (const MeshRenderer* r : renderers) {
    if (!r->ShouldDraw()) continue;
    if (r->EffectiveMaterial().shading != Material::Shading::Translucent || r->EffectiveColor().a > 0.3f) return false;
  }
  return true;
}

class CameraClearance : public ControlsWorld, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override { EndEngine(); }
};

TEST_P(CameraClearance, TheEyeKeepsOutOfArchesBannersAndCharactersOrTheyGiveWay) {
  BuildRunner(GetParam());
  Frames(2);
  std::vector<GameObject*> pieces, characters;
  for (GameObject* root : scene().Roots()) Collect(root, pieces, characters);
  ASSERT_FALSE(characters.empty()) << "the level has a finish";
  GameObject* body = scene().Find("Player")->FindChild("Body");
  ASSERT_NE(body, nullptr);
  scene().CreateObject("Autopilot")->AddComponent<Autopilot>();

  int afterEnd = -1;
  for (int frame = 0; frame < 60 * 60 && afterEnd < 120; ++frame) {
    Step();
    if (afterEnd >= 0 || gameState() == 2 || gameState() == 3) ++afterEnd;
    const Vec3 eye = Camera::main()->transform().position();
    const Vec3 runner = body->transform().position() + Vec3(0, 1, 0);
    for (const GameObject* c : characters) {
      const float gap = OccluderFade::DistanceToBox(eye, OccluderFade::BoundsOf(*c));
      ASSERT_GT(gap, 0.5f) << "frame " << frame << ": the eye in " << c->name();
    }
    for (const GameObject* p : pieces) {
      const MeshBounds box = OccluderFade::BoundsOf(*p);
      const bool near = OccluderFade::DistanceToBox(eye, box) < 1.0f;
      const bool hiding = OccluderFade::SegmentMeetsBox(eye, runner, box);
      if (near || hiding) {
        ASSERT_TRUE(Faded(*p)) << "frame " << frame << ": a " << p->name() << (near ? " at the eye" : " over the runner")
                               << " at z " << box.min.z << ".." << box.max.z << ", eye " << eye.x << ", " << eye.y
                               << ", " << eye.z << " state " << gameState() << " camera " << Camera::main()->GetComponent<CameraBrain>()->liveCamera()->gameObject()->name() << " blending " << Camera::main()->GetComponent<CameraBrain>()->isBlending();
      }
    }
  }
  EXPECT_GE(afterEnd, 0) << "the level ended";
}

// Saved levels 0..9: the ten bundled levels in their order.
INSTANTIATE_TEST_SUITE_P(BundledLevels, CameraClearance, ::testing::Range(0, 10));

}  // namespace
}  // namespace rs::test
