// Item looks and values: shapes, paint, shimmer and feathers, through the gates that give
// them, on one stacked item.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/render/MeshRenderer.h"
#include "player/FeatherMachine.h"
#include "player/ObjectChanger.h"
#include "player/PaintBlue.h"
#include "player/ShimmerCollision.h"

namespace rs::test {
namespace {

// Sends one collected item through gates and checks its shape, colour look, value, haptics and
// money events. SetUp collects the item, waits out its pulse and clears both records, so that
// counts start from zero with the item worth 1. Pass spawns a gate and calls its trigger callbacks
// directly, and the tests then read the item's ObjectFormations. Shapes are the entries of
// objectFormations, and the children of each shape are its colour looks.
class ItemLooks : public PlayerScene {
 protected:
  GameObject* item = nullptr;
  ObjectFormations* f = nullptr;
  void SetUp() override {
    PlayerScene::SetUp();
    item = Collect();
    f = Formations(item);
    Frames(30);  // the pickup pulse is over
    Haptics::Get().ClearRecord();
    bus->events.clear();
  }
  // A gate's reaction to the item entering it, as the physics step reports it.
  void Pass(const char* inKind, PrefabParams inParams = {}) {
    // The gate stands far from the item, so the only contact is the one reported by hand below.
    // Each component gets the enter call before any gets the exit call.
    GameObject* gate = Spawn(inKind, Vec3(40, 0, 300), inParams);
    for (const auto& c : gate->components()) c->OnTriggerEnter(*item);
    for (const auto& c : gate->components()) c->OnTriggerExit(*item);
  }
  PrefabParams Param(const char* inName, bool inValue) {
    PrefabParams p;
    p.Set(inName, inValue);
    return p;
  }
  int Haptic() const { return static_cast<int>(Haptics::Get().requests().size()); }
  // Looks are numbered like lastColor: 0 is unpainted, 1 blue and 2 pink. Look(2, 2) is therefore
  // the pink diamond.
  GameObject* Look(int inFormation, int inLook) const {
    return f->objectFormations[static_cast<size_t>(inFormation)]->child(inLook);
  }
  bool Hopping(GameObject* o) const { return Tweens::Get().IsTweening(o); }
  Material* MaterialOf(GameObject* o) const { return o->GetComponent<MeshRenderer>()->sharedMaterial; }
};

TEST_F(ItemLooks, ShapeGatesGiveTheirShapeOnceAndAlwaysAddOne) {
  struct Case {
    bool diamond;
    int shape;
  };
  for (const Case c : {Case{true, 2}, Case{false, 1}}) {
    // Puts the item back to the base shape with a value of 1, so that the second case is again a
    // first shape change and not a repeat.
    f->objectFormations[0]->SetActive(true);
    for (int i = 1; i < 3; ++i) f->objectFormations[static_cast<size_t>(i)]->SetActive(false);
    f->Money = 1;
    Pass("gate_shape", Param("isDiamond", c.diamond));
    EXPECT_EQ(f->ReturnIndex(), c.shape);
    EXPECT_EQ(f->currentObj.get(), f->objectFormations[static_cast<size_t>(c.shape)].get());
    EXPECT_FLOAT_EQ(f->Money, 2.0f);
  }
}

TEST_F(ItemLooks, ASecondShapeGateAddsOneWithoutAChange) {
  Pass("gate_shape", Param("isDiamond", true));
  // Lets the hop from the first gate finish. Otherwise the item would still be tweening when the
  // test checks that the second gate starts no hop.
  Frames(30);
  const float total = data().Money;
  Haptics::Get().ClearRecord();
  Pass("gate_shape", Param("isDiamond", false));
  EXPECT_EQ(f->ReturnIndex(), 2);
  EXPECT_FLOAT_EQ(f->Money, 2.0f);           // the item's value is unchanged
  EXPECT_FLOAT_EQ(data().Money, total + 1);  // the gate still pays 1
  EXPECT_EQ(Haptic(), 0);
  EXPECT_FALSE(Hopping(item));
}

TEST_F(ItemLooks, ADiamondGateOnAFreshItemShowsTheDiamondAndItsPlainEffect) {
  // The effect has to be looked up before the gate, because the gate moves it from the item to the
  // garbage object and it is no longer child 3 afterwards.
  GameObject* effect = item->child(3);
  ASSERT_FALSE(effect->activeSelf());
  Pass("gate_shape", Param("isDiamond", true));
  EXPECT_TRUE(effect->activeSelf());
  EXPECT_EQ(effect->transform().parent(), &GameManager::Instance()->garbage->transform());
  EXPECT_TRUE(Look(2, 0)->activeSelf());
  EXPECT_TRUE(Hopping(item));
  EXPECT_EQ(Haptic(), 1);
}

TEST_F(ItemLooks, ADiamondGateOnAPinkItemShowsThePinkDiamondAndThePinkEffect) {
  Pass("gate_paint", Param("isBlue", false));
  GameObject* pinkEffect = item->child(5);
  Pass("gate_shape", Param("isDiamond", true));
  EXPECT_FALSE(Look(2, 0)->activeSelf());
  EXPECT_TRUE(Look(2, 2)->activeSelf());
  EXPECT_EQ(f->childObj.get(), Look(2, 2));
  EXPECT_TRUE(pinkEffect->activeSelf());
  EXPECT_EQ(pinkEffect->transform().parent(), &GameManager::Instance()->garbage->transform());
  // The pink effect left from position 5, behind this one, so child 3 is still the plain effect
  // and must have stayed hidden.
  EXPECT_FALSE(item->child(3)->activeSelf());
}

TEST_F(ItemLooks, TheFirstPaintPaysTwoAndARepaintOnlySwapsTheLook) {
  Pass("gate_paint", Param("isBlue", true));
  EXPECT_EQ(f->lastColor, 1);
  // The starting value 1 plus 2 for the first paint. The repaint below leaves it at 3 and raises
  // no money event.
  EXPECT_FLOAT_EQ(f->Money, 3.0f);
  EXPECT_EQ(bus->events, std::vector<std::string>{"OnAddMoney 2"});
  EXPECT_TRUE(Look(0, 1)->activeSelf());
  EXPECT_FALSE(Look(0, 0)->activeSelf());
  bus->events.clear();
  Pass("gate_paint", Param("isBlue", false));
  EXPECT_EQ(f->lastColor, 2);
  EXPECT_FLOAT_EQ(f->Money, 3.0f);
  EXPECT_TRUE(bus->events.empty());
  EXPECT_TRUE(Look(0, 2)->activeSelf());
  EXPECT_FALSE(Look(0, 1)->activeSelf());
  // Both paints give a haptic, even though only the first one pays.
  EXPECT_EQ(Haptic(), 2);
}

TEST_F(ItemLooks, ShimmerOnAnUnpaintedItemDoesNothing) {
  Material* before = MaterialOf(Look(0, 0));
  Pass("gate_shimmer");
  EXPECT_FALSE(f->simmerActivated);
  EXPECT_EQ(MaterialOf(Look(0, 0)), before);
  EXPECT_EQ(Haptic(), 0);
  EXPECT_TRUE(bus->events.empty());
}

TEST_F(ItemLooks, ShimmerMaterialFollowsColourAndShape) {
  struct Case {
    bool blue;
    bool diamond;
    int material;
  };
  // The expected index is 0 for blue and 1 for pink, plus 2 when the item is a diamond: a pink
  // diamond gives 1 + 2 = 3.
  const Case cases[] = {{true, false, 0}, {false, false, 1}, {true, true, 2}, {false, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "blue " << c.blue << " diamond " << c.diamond);
    // Each case needs an item of its own, since shape, paint and shimmer would carry over from the
    // case before. The frame that follows lets the item settle on its base shape before it is
    // changed.
    GameObject* fresh = Collect(Vec3(20, 0, 90));
    Frames(1);
    auto* formations = Formations(fresh);
    if (c.diamond) formations->ChangeObjectShape(2);
    formations->ChangeColor(c.blue ? 1 : 2);
    // Read after the shape and the paint, so that the difference of 2 comes from the shimmer
    // alone.
    const float before = formations->Money;
    formations->ActivateSimmer();
    EXPECT_EQ(MaterialOf(formations->childObj.get()), data().ShimmerMaterials[static_cast<size_t>(c.material)]);
    EXPECT_FLOAT_EQ(formations->Money, before + 2.0f);
  }
}

TEST_F(ItemLooks, RepaintingAShimmeringItemCarriesTheShimmerWithoutMoney) {
  Pass("gate_paint", Param("isBlue", true));
  Pass("gate_shimmer");
  // 1 at the start, 2 for the paint and 2 for the shimmer.
  EXPECT_FLOAT_EQ(f->Money, 5.0f);
  bus->events.clear();
  Pass("gate_paint", Param("isBlue", false));
  // Material 1 belongs to pink in a shape other than the diamond, so the repaint chose a new
  // shimmer material and did not keep the blue one.
  EXPECT_EQ(MaterialOf(Look(0, 2)), data().ShimmerMaterials[1]);
  EXPECT_FLOAT_EQ(f->Money, 5.0f);
  EXPECT_TRUE(bus->events.empty());
}

TEST_F(ItemLooks, FeathersPayOnceAndShowAgainOnTheNextGate) {
  Pass("gate_feather");  // no look shown yet: nothing
  EXPECT_FALSE(f->isFeatherOpened);
  Pass("gate_paint", Param("isBlue", true));
  bus->events.clear();
  Haptics::Get().ClearRecord();
  Pass("gate_feather");
  GameObject* plume = Look(0, 1)->child(0);
  EXPECT_TRUE(plume->activeSelf());
  EXPECT_FLOAT_EQ(f->Money, 5.0f);
  EXPECT_EQ(bus->events, std::vector<std::string>{"OnAddMoney 2"});
  EXPECT_EQ(Haptic(), 1);
  // Hides the feathers by hand while isFeatherOpened stays set. The next gate then has something
  // to show but nothing left to pay for, so the value stays at 1 + 2 + 2 = 5.
  plume->SetActive(false);
  bus->events.clear();
  Haptics::Get().ClearRecord();
  Pass("gate_feather");
  EXPECT_TRUE(plume->activeSelf());
  EXPECT_FLOAT_EQ(f->Money, 5.0f);
  EXPECT_TRUE(bus->events.empty());
  EXPECT_EQ(Haptic(), 0);
}

TEST_F(ItemLooks, ValuesReachEightAndALoadResetsAllButShimmer) {
  Pass("gate_shape", Param("isDiamond", false));
  Pass("gate_paint", Param("isBlue", true));
  Pass("gate_shimmer");
  Pass("gate_feather");
  // 1 at the start, 1 for the shape and 2 each for paint, shimmer and feathers.
  EXPECT_FLOAT_EQ(f->Money, 8.0f);
  events().LoadLevel();
  EXPECT_FLOAT_EQ(f->Money, 1.0f);
  EXPECT_EQ(f->lastColor, 0);
  EXPECT_FALSE(f->isPainted);
  EXPECT_FALSE(f->isFeatherOpened);
  // The shimmer flag outlives the load although the paint it needed is reset, and the shape stays
  // as well: ReturnIndex still gives 1.
  EXPECT_TRUE(f->simmerActivated);
  EXPECT_EQ(f->ReturnIndex(), 1);
}

TEST_F(ItemLooks, ReturnIndexNamesTheFirstActiveShapeOrZero) {
  EXPECT_EQ(f->ReturnIndex(), 0);
  f->objectFormations[0]->SetActive(false);
  // No shape is active here, so 0 stands for both the base shape and none at all. A caller can't
  // tell the two apart by the index.
  EXPECT_EQ(f->ReturnIndex(), 0);
  f->objectFormations[2]->SetActive(true);
  EXPECT_EQ(f->ReturnIndex(), 2);
  f->objectFormations[1]->SetActive(true);
  // Shapes 1 and 2 are both active, and the lower index wins.
  EXPECT_EQ(f->ReturnIndex(), 1);
}

TEST_F(ItemLooks, TheFirstFrameShowsTheBaseShapeWhateverTheTemplateSaid) {
  GameObject* odd = Spawn("item", Vec3(30, 0, 90));
  auto* formations = Formations(odd);
  // Set before the item has run a frame, as if the template had been saved with the diamond
  // showing. The first frame has to hide it and go back to shape 0.
  formations->currentObj = formations->objectFormations[2];
  formations->objectFormations[2]->SetActive(true);
  Frames(1);
  EXPECT_EQ(formations->ReturnIndex(), 0);
  EXPECT_FALSE(formations->objectFormations[2]->activeSelf());
  EXPECT_FLOAT_EQ(formations->Money, 1.0f);
}

}  // namespace
}  // namespace rs::test
