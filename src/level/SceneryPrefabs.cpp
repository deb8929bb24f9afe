/*
 * Builds the decorative objects that level and environment files name, and tells the registry
 * which settings each kind accepts. RegisterLevelPrefabs registers the belt image first and then
 * one builder per kind; the registry later runs a builder, which makes a fresh tree under the
 * given parent and returns its root unplaced. A builder reads its settings by name and falls back
 * to its own default, so a name has to be spelled the same in the builder and in its field list.
 * Most parts share one white material and differ only in their renderer's colour. Where a kind has
 * a "Pivot" child, movement goes there and leaves the root's placement alone.
 */
#include "level/SceneryPrefabs.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "level/AnimationReference.h"
#include "level/BlendShapeAnimator.h"
#include "level/MpbController.h"
#include "level/ObjectMove.h"
#include "level/ObjectRotate.h"
#include "level/ObjectScale.h"
#include "level/ObstacleRotation.h"
#include "level/ObstacleTween.h"
#include "level/Paintpink.h"
#include "level/SimAnimation.h"
#include "level/SwingTween.h"
#include "platform/camera/OccluderFade.h"
#include "platform/render/Canvas2D.h"
#include "platform/render/Material.h"
#include "platform/render/MeshDef.h"
#include "platform/render/ParticleDef.h"
#include "platform/scene/ObjectDef.h"

namespace rs {

namespace {

using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;
using Shading = Material::Shading;

// ---- palette (ART.md: soft pastels; hazards red and orange) ---------------------------

constexpr Color kLeaf{0.46f, 0.75f, 0.45f, 1.0f};
// Also the soil of the flowerbed, so a change here shows on more than trees.
constexpr Color kTrunk{0.55f, 0.40f, 0.30f, 1.0f};
// Default of the rock, and the fixed colour of the conveyor's rollers and the cart's rail.
constexpr Color kStone{0.72f, 0.72f, 0.76f, 1.0f};
constexpr Color kCream{0.98f, 0.94f, 0.86f, 1.0f};
// Shared by every post and pole, and also by the conveyor's frame, the balloon's string and the
// confetti cannon.
constexpr Color kPole{0.36f, 0.36f, 0.44f, 1.0f};
constexpr Color kCoral{0.96f, 0.49f, 0.47f, 1.0f};
constexpr Color kPink{1.0f, 0.62f, 0.78f, 1.0f};
constexpr Color kSky{0.55f, 0.75f, 1.0f, 1.0f};
// Read by position, so the order matters: entry 0 is the default of the lowest block, 1 to 5
// colour the blocks above it, 3 is the cart's default and 4 the confetti's.
constexpr Color kPalette[] = {{0.96f, 0.55f, 0.52f, 1.0f}, {0.56f, 0.86f, 0.74f, 1.0f}, {0.58f, 0.74f, 0.98f, 1.0f},
                              {0.99f, 0.88f, 0.50f, 1.0f}, {0.78f, 0.66f, 0.95f, 1.0f}, {1.0f, 0.74f, 0.58f, 1.0f}};

// The library finds a material by its name, so keep one colour and one shading per name; a second
// look under another name is the way to get a different material.
Material* Mat(const char* inName, Color inColor, Shading inShading = Shading::Lit) {
  return MaterialLibrary::Get().GetOrCreate(inName, inColor, inShading);
}

// The white material of all scenery: parts get their colour from a property block, so
// every tree trunk in a level shares one batch.
Material* Scenery() { return Mat("scenery", Color(1, 1, 1, 1)); }

// A scenery mesh coloured through its renderer's property block.
MeshDef Painted(std::string_view inMesh, Color inColor) {
  // The colour belongs to this one renderer. Setting it on the shared material instead would
  // recolour all the scenery at once.
  return {.mesh = inMesh, .material = Scenery(), .color = inColor};
}

// Kinds that come as one or a mirrored pair: the root holds one unit at its origin, or
// two at +-spread (a lamp on each side of the road).
template <class BuildUnit>
GameObject* Paired(Scene& ioScene, GameObject* inParent, const char* inName, const PrefabParams& inP,
                   float inDefaultSpread, BuildUnit inUnit) {
  // The unit builder runs before this function returns, which is why the callers' lambdas may
  // capture their locals by reference. Its second argument is true only for the right-hand unit; a
  // single unit gets false, like a left one.
  GameObject* root = ioScene.CreateObject(inName, inParent);
  if (inP.Bool("pair")) {
    // Read only for a pair; a single unit ignores "spread". It is half the distance between the
    // two: the tree's default of 9 puts them at x = -9 and x = 9, 18 apart.
    const float spread = inP.Float("spread", inDefaultSpread);
    GameObject* left = CreateChild(root, {.name = "Left", .position = {-spread, 0, 0}});
    GameObject* right = CreateChild(root, {.name = "Right", .position = {spread, 0, 0}});
    inUnit(left, false);
    inUnit(right, true);
  } else {
    // A single unit is built straight on the root, so its parts sit one level higher in the tree
    // than those of a pair, which lie under "Left" and "Right".
    inUnit(root, false);
  }
  return root;
}

// Goes with every kind built through Paired. The default spread is not stated here because it
// differs by kind and is given by each builder.
std::vector<Field> PairFields() { return {Field("pair", Type::Bool), Field("spread", Type::Number).Range(0, 30)}; }

// Takes the first list by value, so the caller's own list stays as it was and can be used for
// further kinds.
std::vector<Field> With(std::vector<Field> inA, const std::vector<Field>& inB) {
  inA.insert(inA.end(), inB.begin(), inB.end());
  return inA;
}

// ---- scenery ----------------------------------------------------------------------------

GameObject* BuildTree(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // The scale multiplies the heights of the parts as well as their sizes, so the tree grows from
  // the ground up: at 2 the trunk's centre is at 1.2 and its height factor 2.4, again twice the
  // centre. The spread of a pair is not scaled.
  const float s = inP.Float("scale", 1.0f);
  const Color leaf = inP.ColorValue("color", kLeaf);
  return Paired(ioScene, inParent, "tree", inP, 9.0f, [&](GameObject* inAt, bool) {
    CreateMeshChild(inAt, {.name = "trunk", .position = Vec3(0, 0.6f * s, 0), .scale = Vec3(0.35f, 1.2f, 0.35f) * s},
                    Painted("cylinder", kTrunk));
    CreateMeshChild(inAt, {.name = "leaves", .position = Vec3(0, 2.1f * s, 0), .scale = Vec3(1.9f, 2.2f, 1.9f) * s},
                    Painted("cone", leaf));
    CreateMeshChild(inAt, {.name = "top", .position = Vec3(0, 3.0f * s, 0), .scale = Vec3(1.3f, 1.6f, 1.3f) * s},
                    Painted("cone", leaf));
  });
}

// Scales about the ground like the tree, with a smaller default spread of 6.
GameObject* BuildBush(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float s = inP.Float("scale", 1.0f);
  const Color c = inP.ColorValue("color", Color(0.52f, 0.80f, 0.52f, 1));
  return Paired(ioScene, inParent, "bush", inP, 6.0f, [&](GameObject* inAt, bool) {
    CreateMeshChild(inAt, {.name = "ball", .position = Vec3(0, 0.45f * s, 0), .scale = Vec3(1.4f, 1.0f, 1.3f) * s},
                    Painted("sphere", c));
  });
}

// The centre height of 0.3 is less than half the height factor of 0.8, so with a mesh one unit
// high the stone is sunk by 0.1 times the scale. The turn of 25 degrees keeps its long side off
// the path's axes.
GameObject* BuildRock(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float s = inP.Float("scale", 1.0f);
  GameObject* root = ioScene.CreateObject("rock", inParent);
  CreateMeshChild(
      root,
      {.name = "stone", .position = Vec3(0, 0.3f * s, 0), .euler = {0, 25, 0}, .scale = Vec3(1.3f, 0.8f, 1.0f) * s},
      Painted("sphere", inP.ColorValue("color", kStone)));
  return root;
}

// The centre lies below the ground so that only a flat cap shows: with a sphere one unit across,
// the top is at -1.0 + 3.5 = 2.5 times the scale.
GameObject* BuildHill(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float s = inP.Float("scale", 1.0f);
  GameObject* root = ioScene.CreateObject("hill", inParent);
  CreateMeshChild(root, {.name = "mound", .position = Vec3(0, -1.0f * s, 0), .scale = Vec3(14.0f, 7.0f, 12.0f) * s},
                  Painted("sphere", inP.ColorValue("color", Color(0.56f, 0.80f, 0.55f, 1))));
  return root;
}

// The Pivot has no animation of its own. It is there so that an animator from the file moves the
// three puffs together while the root stays where it was placed.
GameObject* BuildCloud(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float s = inP.Float("scale", 1.0f);
  GameObject* root = ioScene.CreateObject("cloud", inParent);
  GameObject* pivot = CreateChild(root, {.name = "Pivot"});
  const MeshDef puff{.mesh = "sphere", .material = Mat("cloud", Color(1, 1, 1, 1), Shading::Unlit)};
  CreateMeshChild(pivot, {.name = "puff_0", .scale = Vec3(4.0f, 2.2f, 2.6f) * s}, puff);
  CreateMeshChild(pivot, {.name = "puff_1", .position = Vec3(1.9f, -0.3f, 0) * s, .scale = Vec3(3.0f, 1.8f, 2.2f) * s},
                  puff);
  CreateMeshChild(
      pivot, {.name = "puff_2", .position = Vec3(-1.8f, -0.4f, 0.2f) * s, .scale = Vec3(2.6f, 1.6f, 2.0f) * s}, puff);
  return root;
}

// Takes only the pair settings; size and colours are fixed. The unlit glow material is one library
// entry that all lamps share.
GameObject* BuildLamp(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  Material* glow = Mat("lamp_glow", Color(1.0f, 0.90f, 0.62f, 1), Shading::Unlit);
  return Paired(ioScene, inParent, "lamp", inP, 4.6f, [&](GameObject* inAt, bool) {
    CreateMeshChild(inAt, {.name = "post", .position = {0, 1.5f, 0}, .scale = {0.15f, 3.0f, 0.15f}},
                    Painted("cylinder", kPole));
    CreateMeshChild(inAt, {.name = "light", .position = {0, 3.1f, 0}, .scale = Vec3(0.5f)},
                    {.mesh = "sphere", .material = glow});
  });
}

GameObject* BuildFlag(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const Color cloth = inP.ColorValue("color", kCoral);
  return Paired(ioScene, inParent, "flag", inP, 4.8f, [&](GameObject* inAt, bool inRight) {
    CreateMeshChild(inAt, {.name = "pole", .position = {0, 1.6f, 0}, .scale = {0.1f, 3.2f, 0.1f}},
                    Painted("cylinder", kPole));
    // The cloth's centre is 0.6 from the Pivot, half its width of 1.2, so its inner edge stays at
    // the pole while the Pivot turns about y.
    GameObject* pivot = CreateChild(inAt, {.name = "Pivot", .position = {0, 2.85f, 0}});
    // The cloth flies away from the road.
    CreateMeshChild(pivot, {.name = "cloth", .position = {inRight ? 0.6f : -0.6f, 0, 0}, .scale = {1.2f, 0.7f, 0.05f}},
                    Painted("box", cloth));
    auto* wave = pivot->AddComponent<ObjectRotate>();
    wave->isRotating = true;
    wave->rotateMode = RotateMode::Fast;
    wave->valueY = 25.0f;
    wave->time = 0.9f;
    wave->ease = Ease::InOutSine;
    wave->loopType = LoopType::Yoyo;
    wave->loopCount = -1;
  });
}

// Only the x scale follows the width, so height and depth stay the same for narrow and wide
// arches. Dividing by 6 treats the mesh as 6 wide at scale 1: the default width of 8 gives a
// factor of 1.33.
GameObject* BuildArch(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float width = inP.Float("width", 8.0f);
  GameObject* root = ioScene.CreateObject("arch", inParent);
  CreateMeshChild(root, {.name = "frame", .scale = {width / 6.0f, 1.1f, 0.8f}},
                  Painted("arch", inP.ColorValue("color", kPink)));
  root->AddComponent<OccluderFade>();  // the camera passes just over it
  return root;
}

GameObject* BuildWindmill(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  GameObject* root = ioScene.CreateObject("windmill", inParent);
  CreateMeshChild(root, {.name = "tower", .position = {0, 3.0f, 0}, .scale = {2.4f, 6.0f, 2.4f}},
                  Painted("cone", inP.ColorValue("color", kCream)));
  CreateMeshChild(root, {.name = "cap", .position = {0, 5.6f, 0}, .scale = Vec3(1.2f)}, Painted("sphere", kCoral));
  // Set off along -z so that the sails turn in front of the tower instead of inside it, at the
  // same height as the cap.
  GameObject* pivot = CreateChild(root, {.name = "Pivot", .position = {0, 5.6f, -0.8f}});
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "blade_%d", i);
    // Each arm is an unscaled node at the hub, turned by 0, 90, 180 or 270 degrees. The sail is
    // moved out along the arm's own y, so the arm's turn carries it round to its place.
    GameObject* arm = CreateChild(pivot, {.name = name, .euler = {0, 0, 90.0f * static_cast<float>(i)}});
    CreateMeshChild(arm, {.name = "sail", .position = {0, 1.7f, 0}, .scale = {0.55f, 3.0f, 0.06f}},
                    Painted("box", Color(0.98f, 0.97f, 0.95f, 1)));
  }
  // The component sits on the Pivot, so the four arms turn as one and the tower stands still.
  pivot->AddComponent<ObstacleRotation>()->speed = inP.Float("speed", 60.0f);
  return root;
}

GameObject* BuildBanner(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // Half the distance between the poles. The beam spans the full 8.4 at the default of 4.2, and
  // the cloth is 0.5 shorter, 7.9, which leaves a gap of 0.25 at each pole. The accepted minimum
  // of 1 still gives a cloth 1.5 wide.
  const float spread = inP.Float("spread", 4.2f);
  GameObject* root = ioScene.CreateObject("banner", inParent);
  CreateMeshChild(root, {.name = "pole_left", .position = {-spread, 2.3f, 0}, .scale = {0.16f, 4.6f, 0.16f}},
                  Painted("cylinder", kPole));
  CreateMeshChild(root, {.name = "pole_right", .position = {spread, 2.3f, 0}, .scale = {0.16f, 4.6f, 0.16f}},
                  Painted("cylinder", kPole));
  CreateMeshChild(root, {.name = "beam", .position = {0, 4.5f, 0}, .scale = {spread * 2.0f, 0.12f, 0.12f}},
                  Painted("box", kPole));
  // Placed just under the beam with the cloth hanging below it, so a turn about x swings the cloth
  // from its upper edge instead of about its middle.
  GameObject* pivot = CreateChild(root, {.name = "Pivot", .position = {0, 4.45f, 0}});
  CreateMeshChild(pivot, {.name = "cloth", .position = {0, -0.55f, 0}, .scale = {spread * 2.0f - 0.5f, 0.9f, 0.06f}},
                  Painted("box", inP.ColorValue("color", kSky)));
  auto* swing = pivot->AddComponent<SwingTween>();
  swing->rotAxis = inP.Vector("swing", Vec3(14.0f, 0.0f, 0.0f));
  swing->time = 1.2f;
  root->AddComponent<OccluderFade>();  // the camera passes just over it
  return root;
}

GameObject* BuildBalloon(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  GameObject* root = ioScene.CreateObject("balloon", inParent);
  CreateMeshChild(root, {.name = "string", .position = {0, 1.3f, 0}, .scale = {0.03f, 2.6f, 0.03f}},
                  Painted("cylinder", kPole));
  // Here the Pivot is itself the balloon's body, not an empty node. The string hangs on the root
  // and so does not move with the body.
  GameObject* pivot = CreateMeshChild(root, {.name = "Pivot", .position = {0, 3.0f, 0}, .scale = {1.2f, 1.4f, 1.2f}},
                                      Painted("sphere", inP.ColorValue("color", kPink)));
  pivot->AddComponent<BlendShapeAnimator>();
  auto* bob = pivot->AddComponent<ObjectMove>();
  bob->isMoving = true;
  // The 3.0 is the Pivot's own starting height and has to change together with it. The default bob
  // of 0.8 gives 3.8.
  bob->valueY = 3.0f + inP.Float("bob", 0.8f);
  bob->time = 1.6f;
  bob->ease = Ease::InOutSine;
  bob->loopType = LoopType::Yoyo;
  bob->loopCount = -1;
  bob->delayTime = 1.5f;
  bob->randomDelay = true;
  return root;
}

GameObject* BuildConveyor(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float length = inP.Float("length", 8.0f);
  GameObject* root = ioScene.CreateObject("conveyor", inParent);
  // The frame's top is at 0.15 + 0.15 = 0.3, which is where the underside of the belt lies: 0.33
  // less half of 0.06. Changing one height means changing the other.
  CreateMeshChild(root, {.name = "frame", .position = {0, 0.15f, 0}, .scale = {1.9f, 0.3f, length + 0.3f}},
                  Painted("box", kPole));
  Material* belt = Mat("conveyor", Color(1, 1, 1, 1));
  // Has to match the name that RegisterStripes gives the image. All conveyors share this material,
  // so each build sets the same value again.
  belt->baseMap = "conveyor_stripes";
  GameObject* top = CreateMeshChild(root, {.name = "belt", .position = {0, 0.33f, 0}, .scale = {1.6f, 0.06f, length}},
                                    {.mesh = "box", .material = belt});
  auto* scroll = top->AddComponent<SimAnimation>();
  scroll->mat = belt;
  scroll->scrollSpeed = inP.Float("scrollSpeed", 0.5f);
  for (int end = 0; end < 2; ++end) {
    // Turned 90 degrees about z so that the cylinder lies across the belt; its y scale of 1.8 is
    // therefore its width. The rollers are centred on the belt's ends, at z = -4 and z = 4 for the
    // default length of 8.
    CreateMeshChild(root,
                    {.name = end == 0 ? "roller_near" : "roller_far",
                     .position = {0, 0.2f, (end == 0 ? -0.5f : 0.5f) * length},
                     .euler = {0, 0, 90},
                     .scale = {0.4f, 1.8f, 0.4f}},
                    Painted("cylinder", kStone));
  }
  return root;
}

GameObject* BuildBlocks(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // The accepted range of 1 to 6 keeps the formulas below valid: block i has size 1 - 0.15 i, so
  // the sixth is still 0.25, while an eighth would come out negative.
  const int count = inP.Int("stack", 3);
  GameObject* root = ioScene.CreateObject("blocks", inParent);
  Material* block = Mat("block", Color(1, 1, 1, 1));
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "block_%d", i);
    const float fi = static_cast<float>(i);
    // The height sums the shrinking blocks below and lets each sink 0.05 into the one under it.
    // Block 0 is centred at 0.5 and ends at 1.0; block 1 has size 0.85 and centre 1.375, so it
    // starts at 0.95. The factors 0.95 and 0.075 depend on the shrink of 0.15 per block and must
    // change with it.
    GameObject* b = CreateMeshChild(root,
                                    {.name = name,
                                     .position = {0, 0.5f + fi * 0.95f - 0.075f * static_cast<float>(i * i), 0},
                                     .euler = {0, 17.0f * fi, 0},
                                     .scale = Vec3(1.0f - 0.15f * fi)},
                                    {.mesh = "box", .material = block});
    auto* tint = b->AddComponent<MpbController>();
    const Color first = inP.ColorValue("color", kPalette[0]);
    // The "color" setting reaches only the lowest block. The others take the palette entry of
    // their own index, and the remainder keeps that index inside the table.
    tint->color = i == 0 ? first : kPalette[static_cast<size_t>(i) % std::size(kPalette)];
  }
  return root;
}

GameObject* BuildBeacon(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  GameObject* root = ioScene.CreateObject("beacon", inParent);
  CreateMeshChild(root, {.name = "post", .position = {0, 0.9f, 0}, .scale = {0.2f, 1.8f, 0.2f}},
                  Painted("cylinder", kPole));
  // The colour setting goes to this renderer, not to the shared glow material, so beacons of
  // different colours can stand in one level.
  GameObject* pivot = CreateMeshChild(root, {.name = "Pivot", .position = {0, 2.1f, 0}, .scale = Vec3(0.6f)},
                                      {.mesh = "sphere",
                                       .material = Mat("beacon_glow", Color(1.0f, 0.80f, 0.45f, 1), Shading::Unlit),
                                       .color = inP.ColorValue("color", Color(1.0f, 0.80f, 0.45f, 1))});
  auto* pulse = pivot->AddComponent<ObjectScale>();
  pulse->isScaling = true;
  pulse->valueX = pulse->valueY = pulse->valueZ = 0.85f;
  pulse->time = 0.7f;
  pulse->ease = Ease::InOutSine;
  pulse->loopType = LoopType::Yoyo;
  pulse->loopCount = -1;
  return root;
}

GameObject* BuildCart(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // May be negative, which sends the cart towards -x.
  const float travel = inP.Float("travel", 3.0f);
  GameObject* root = ioScene.CreateObject("cart", inParent);
  // Reaches 0.8 past both ends of the run: a travel of 3 gives centre 1.5 and length 4.6, so -0.8
  // to 3.8. The absolute value keeps the length positive for a negative travel, while the centre
  // follows the sign.
  CreateMeshChild(
      root, {.name = "rail", .position = {travel * 0.5f, 0.05f, 0}, .scale = {std::fabs(travel) + 1.6f, 0.1f, 0.8f}},
      Painted("box", kStone));
  GameObject* pivot = CreateMeshChild(root, {.name = "Pivot", .position = {0, 0.5f, 0}, .scale = {1.2f, 0.8f, 0.9f}},
                                      Painted("box", inP.ColorValue("color", kPalette[3])));
  // A child of the root and not of the Pivot, because the target must not move along with the
  // cart. It has the Pivot's height of 0.5, so the run is level.
  GameObject* marker = CreateChild(root, {.name = "goPos", .position = {travel, 0.5f, 0}});
  // Sits on the root and moves the Pivot through tweenObj. Both pointers lead to transforms inside
  // this same tree.
  auto* go = root->AddComponent<ObstacleTween>();
  go->goPos = &marker->transform();
  go->tweenObj = &pivot->transform();
  go->time = inP.Float("time", 1.5f);
  return root;
}

// Further parts have to be created after "Burst", or it would no longer be child 0.
GameObject* BuildConfetti(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  GameObject* root = ioScene.CreateObject("confetti", inParent);
  // Child 0 carries the effect the animation event plays.
  GameObject* burst = CreateChild(root, {.name = "Burst", .position = {0, 2.2f, 0}});
  AddParticles(burst, {.color = inP.ColorValue("color", kPalette[4]), .burstCount = 30, .speed = 5.0f});
  CreateMeshChild(root, {.name = "cannon", .position = {0, 1.0f, 0}, .euler = {10, 0, 0}, .scale = {0.5f, 2.0f, 0.5f}},
                  Painted("cylinder", kPole));
  root->AddComponent<AnimationReference>();
  return root;
}

// Takes no settings, so the parameters are left unnamed. The Paintpink marker goes on the root,
// not on the single blooms.
GameObject* BuildFlowerbed(Scene& ioScene, GameObject* inParent, const PrefabParams&) {
  GameObject* root = ioScene.CreateObject("flowerbed", inParent);
  root->AddComponent<Paintpink>();
  CreateMeshChild(root, {.name = "soil", .position = {0, 0.1f, 0}, .scale = {2.4f, 0.2f, 1.2f}},
                  Painted("box", kTrunk));
  for (int i = 0; i < 5; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bloom_%d", i);
    // Spreads the blooms from x = -0.9 to 0.9 in steps of 0.45 and zigzags them in z: even ones at
    // -0.25, odd ones at 0.25.
    CreateMeshChild(root,
                    {.name = name,
                     .position = {-0.9f + 0.45f * static_cast<float>(i), 0.35f, (i % 2) ? 0.25f : -0.25f},
                     .scale = Vec3(0.38f)},
                    Painted("sphere", kPink));
  }
  return root;
}

void RegisterStripes() {
  // A soft two-tone stripe for the conveyor belt; scrolled along u by SimAnimation.
  constexpr int kW = 32, kH = 4;
  // Four bytes per pixel, red, green, blue and alpha: 32 * 4 * 4 = 512 bytes, row after row.
  std::vector<uint8_t> rgba(static_cast<size_t>(kW * kH * 4));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Stripes 8 pixels wide: x / 8 runs from 0 to 3, giving dark, light, dark, light. The width
      // holds two whole pairs, so the pattern continues without a seam when the texture repeats. A
      // new width should stay a multiple of 16.
      const bool dark = (x / 8) % 2 == 0;
      uint8_t* p = &rgba[static_cast<size_t>((y * kW + x) * 4)];
      p[0] = dark ? 90 : 200;
      p[1] = dark ? 92 : 204;
      p[2] = dark ? 110 : 220;
      p[3] = 255;
    }
  }
  Canvas2D::Get().RegisterImage("conveyor_stripes", kW, kH, rgba);
}

}  // namespace

// Fills in the kinds and builds no objects. The registry given must be the one that the level
// files are checked against and built from.
void RegisterLevelPrefabs(PrefabRegistry& ioRegistry) {
  // Done here so that the image is known by name before any conveyor can be built.
  RegisterStripes();
  using K = PrefabRegistry::Kind;
  // No call below passes inOnRoad and the extent is left null, so every kind here counts as
  // scenery: it may stand in an environment, is not held to the road's width, and reaches 0 path
  // units ahead.
  auto reg = [&](const char* inName, PrefabRegistry::Builder inBuild, std::vector<Field> inFields, const char* inText,
                 bool inOnRoad = false) {
    K kind;
    kind.build = std::move(inBuild);
    kind.fields = std::move(inFields);
    kind.description = inText;
    kind.onRoad = inOnRoad;
    ioRegistry.Register(inName, std::move(kind));
  };

  // Scenery.
  const std::vector<Field> scaleColor = {Field("scale", Type::Number).Range(0.1, 10), Field("color", Type::Color)};
  // The lists give types and limits only. A default lives in the builder, so changing one does not
  // touch these lines.
  reg("tree", BuildTree, With(scaleColor, PairFields()), "a low-poly fir tree");
  reg("bush", BuildBush, With(scaleColor, PairFields()), "a round bush");
  reg("rock", BuildRock, scaleColor, "a flat grey stone");
  reg("hill", BuildHill, scaleColor, "a big grassy mound for the horizon");
  // Has no colour field because the builder uses a fixed white material.
  reg("cloud", BuildCloud, {Field("scale", Type::Number).Range(0.1, 10)}, "a white cloud; its Pivot may drift");
  reg("lamp", BuildLamp, PairFields(), "a street lamp");
  reg("flag", BuildFlag, With({Field("color", Type::Color)}, PairFields()), "a waving flag on a pole");
  reg("arch", BuildArch, {Field("width", Type::Number).Range(2, 30), Field("color", Type::Color)},
      "a decorative arch over the road");
  // The speed has no range, so zero and negative values are accepted too.
  reg("windmill", BuildWindmill, {Field("speed", Type::Number), Field("color", Type::Color)},
      "a windmill whose sails turn (ObstacleRotation)");
  reg("banner", BuildBanner,
      {Field("spread", Type::Number).Range(1, 20), Field("color", Type::Color), Field("swing", Type::Vector3)},
      "a banner between two poles swinging in the wind (SwingTween)");
  reg("balloon", BuildBalloon, {Field("color", Type::Color), Field("bob", Type::Number).Range(0, 10)},
      "a balloon bobbing up and down (ObjectMove)");
  reg("conveyor", BuildConveyor, {Field("length", Type::Number).Range(1, 60), Field("scrollSpeed", Type::Number)},
      "a conveyor belt whose texture scrolls (SimAnimation)");
  reg("blocks", BuildBlocks, {Field("stack", Type::Integer).Range(1, 6), Field("color", Type::Color)},
      "a stack of coloured blocks sharing one material (MpbController)");
  reg("beacon", BuildBeacon, {Field("color", Type::Color)}, "a pulsing light (ObjectScale)");
  // The lower limit of 0.05 keeps the time above zero.
  reg("cart", BuildCart,
      {Field("travel", Type::Number).Range(-30, 30), Field("time", Type::Number).Range(0.05, 60),
       Field("color", Type::Color)},
      "a cart shuttling along a rail (ObstacleTween)");
  reg("confetti", BuildConfetti, {Field("color", Type::Color)},
      "a confetti cannon whose burst an animation event fires (AnimationReference)");
  // The empty list matches a builder that reads nothing.
  reg("flowerbed", BuildFlowerbed, {}, "a bed of pink flowers");
}

}  // namespace rs
