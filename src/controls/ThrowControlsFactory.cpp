/*
 * Assembles a playable throwing range from static blocks, dynamic targets, kinematic balls, a
 * dotted flight preview, a score board and a fixed view. BuildThrowScene checks its two
 * requirements, then creates the pieces in dependency order, and the helpers above it each make
 * one kind of object. ThrowScore on the "ThrowRange" object is the hub: targets, board and reset
 * button hold it, and it holds the target and ball holders, the manager and the recipe that fills
 * the holders. Positions share one frame in which the ground's surface is y = 0 and throws go
 * towards positive z.
 */
#include "controls/ThrowControlsFactory.h"

#include <string>

#include "controls/AutoStart.h"
#include "controls/CameraRig.h"
#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowScore.h"
#include "controls/ThrowTarget.h"
#include "controls/ThrowTrajectory.h"
#include "core/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/ColliderDef.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshDef.h"
#include "platform/scene/ObjectDef.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ImageDef.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiAnchor.h"

namespace rs {

namespace {

constexpr Vec3 kThrowPosition(0.0f, 1.3f, 0.0f);
constexpr float kBallDiameter = 0.36f;
constexpr float kBenchTop = 0.3f;

Material* Mat(const char* inName, Color inColor, Material::Shading inShading = Material::Shading::Lit) {
  return MaterialLibrary::Get().GetOrCreate(inName, inColor, inShading);
}

// A solid, static block: a box volume with the same box drawn, placed and sized by the
// object's position and scale.
GameObject* Block(GameObject* inParent, const ObjectDef& inObject, Material* inMaterial) {
  // No body is added, so physics never moves the block. The collider gets no size of its own, so
  // the object's scale has to carry the dimensions.
  GameObject* o = CreateMeshChild(inParent, inObject, {.mesh = "box", .material = inMaterial});
  AddCollider(o, {.isTrigger = false});
  return o;
}

// A throwable ball, built as a recipe so that its ThrowObject wakes with the whole object
// (its start position and its body in place).
GameObject* Throwable(Scene& ioScene, GameObject* inParent, int inIndex, Vec3 inAt, Material* inMaterial) {
  return ioScene.Instantiate(
      [&](Scene&, GameObject* inInnerParent) {
        const std::string name = "Ball_" + std::to_string(inIndex);
        GameObject* ball = CreateMeshChild(
            inInnerParent, {.name = name, .position = inAt, .scale = Vec3(kBallDiameter), .tag = "tag_ThrowObject"},
            {.mesh = "sphere", .material = inMaterial});
        AddCollider(ball, {.shape = Collider::Sphere, .isTrigger = false});
        // The dots predict the flight of a mass of 1 without drag.
        AddBody(ball, {.mass = 1.0f, .isKinematic = true, .linearDamping = 0.0f, .angularDamping = 0.2f});
        ball->AddComponent<ThrowObject>();
        return ball;
      },
      inParent);
}

// A target that topples when hit: a dynamic box body of inSize with its look inside; it
// reports to inScore when knocked out of its place.
void Target(GameObject* inParent, const ObjectDef& inObject, Vec3 inSize, const MeshDef& inLook, ThrowScore* inScore) {
  // The root keeps a scale of 1 and only the "look" child is stretched. The collider on the root
  // therefore needs inSize stated explicitly; scaling the root as Block does would apply the size
  // twice.
  GameObject* o = CreateChild(inParent, inObject);
  CreateMeshChild(o, {.name = "look", .scale = inSize}, inLook);
  AddCollider(o, {.size = inSize, .isTrigger = false});
  // Lighter than a ball (0.4 against 1.0), so that a hit moves the target readily.
  AddBody(o, {.mass = 0.4f, .linearDamping = 0.05f, .angularDamping = 0.1f});
  o->AddComponent<ThrowTarget>()->score = inScore;
}

constexpr float kTableHeight = 0.8f;
// Table positions are points on the ground, with y = 0. Whatever stands on a table must add
// kTableHeight itself, as BuildTables and BuildTargets do.
constexpr Vec3 kLeftTable(-1.5f, 0.0f, 7.5f);
constexpr Vec3 kRightTable(1.7f, 0.0f, 9.0f);

// A block's position is its centre, hence the half height: centred at 0.4, a table spans 0 to 0.8,
// and its top matches the level where BuildTargets starts stacking.
void BuildTables(GameObject* inParent) {
  Material* tableTop = Mat("throw_table", Color(0.80f, 0.62f, 0.48f, 1));
  Block(inParent,
        {.name = "TableLeft", .position = kLeftTable + Vec3(0, kTableHeight * 0.5f, 0), .scale = {2.4f, kTableHeight, 1.2f}},
        tableTop);
  Block(inParent,
        {.name = "TableRight", .position = kRightTable + Vec3(0, kTableHeight * 0.5f, 0), .scale = {2.0f, kTableHeight, 1.0f}},
        tableTop);
}

// A crate pyramid (3, 2, 1) on the left table and a can tower (3, 2, 1) on the right one,
// a little further away.
void BuildTargets(GameObject* inParent, ThrowScore* inScore) {
  Material* crate = Mat("throw_crate", Color(0.98f, 0.80f, 0.52f, 1));
  Material* canA = Mat("throw_can_red", Color(0.93f, 0.36f, 0.34f, 1));
  Material* canB = Mat("throw_can_blue", Color(0.40f, 0.62f, 0.98f, 1));
  constexpr float kCrate = 0.5f;
  constexpr float kGap = 0.04f;
  int n = 0;
  for (int row = 0; row < 3; ++row) {
    const int count = 3 - row;
    for (int i = 0; i < count; ++i) {
      // Centres each row on the table. With a step of 0.54, the row of three sits at -0.54, 0 and
      // 0.54, the row of two at -0.27 and 0.27, and the last crate at 0, so each upper crate rests
      // across the two below it.
      const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * (kCrate + kGap);
      // Crate centres come out at 1.05, 1.552 and 2.054. The extra 0.002 per row keeps stacked
      // boxes from starting in overlap, which the physics would resolve by pushing them apart.
      const float y = kTableHeight + kCrate * 0.5f + static_cast<float>(row) * (kCrate + 0.002f);
      Target(inParent, {.name = "Crate_" + std::to_string(n++), .position = kLeftTable + Vec3(x, y, 0)}, Vec3(kCrate),
             {.mesh = "box", .material = crate}, inScore);
    }
  }
  const Vec3 can(0.3f, 0.44f, 0.3f);
  // The counter runs across rows, not within them, and restarts here so that the cans are named
  // Can_0 to Can_5 like the crates.
  n = 0;
  for (int row = 0; row < 3; ++row) {
    const int count = 3 - row;
    for (int i = 0; i < count; ++i) {
      const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * (can.x + 0.06f);
      // Same stacking as the crates with the can's own height: centres at 1.02, 1.462 and 1.904.
      const float y = kTableHeight + can.y * 0.5f + static_cast<float>(row) * (can.y + 0.002f);
      // The colours alternate along and between rows: red, blue, red at the bottom, then blue,
      // red, then red. Only the look is a cylinder; the collider made by Target is still a box.
      Target(inParent, {.name = "Can_" + std::to_string(n++), .position = kRightTable + Vec3(x, y, 0)}, can,
             {.mesh = "cylinder", .material = (row + i) % 2 == 0 ? canA : canB}, inScore);
    }
  }
}

void BuildBalls(Scene& ioScene, GameObject* inParent) {
  const Color ballColors[4] = {Color(1.0f, 0.55f, 0.70f, 1), Color(0.45f, 0.72f, 1.0f, 1), Color(1.0f, 0.84f, 0.35f, 1),
                               Color(0.55f, 0.88f, 0.60f, 1)};
  // The bound must match the size of ballColors, which is indexed by i.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "throw_ball_" + std::to_string(i);
    // Balls stand at x = -0.9, -0.3, 0.3 and 0.9, which leaves 0.24 between neighbours. Their
    // centres are one radius above the bench, at 0.3 + 0.18 = 0.48, so they touch it without
    // sinking in.
    const Vec3 at(-0.9f + 0.6f * static_cast<float>(i), kBenchTop + kBallDiameter * 0.5f, 0.9f);
    Throwable(ioScene, inParent, i, at, Mat(name.c_str(), ballColors[i]));
  }
}

// ---- the score board: hits top left, Reset top right, the instruction below them ---------

constexpr Color kBoard{0.1f, 0.1f, 0.18f, 0.45f};
constexpr Color kResetColor{1.0f, 0.55f, 0.45f, 1};

// The offset is counted from the chosen screen anchor, with y pointing up: elements at the top
// need a negative y, and those at the right edge a negative x.
GameObject* Anchored(GameObject* inCanvas, const ObjectDef& inObject, ScreenAnchor inAnchor, Vec2 inOffset) {
  GameObject* o = CreateChild(inCanvas, inObject);
  auto* anchor = o->AddComponent<UiAnchor>();
  anchor->anchor = inAnchor;
  anchor->offset = inOffset;
  return o;
}

void BuildBoard(Scene& ioScene, ThrowScore* ioScore) {
  GameObject* canvasObject = ioScene.CreateObject("ThrowCanvas");
  canvasObject->AddComponent<Canvas>();
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  // The offsets, image sizes and font sizes below are chosen for this portrait layout.
  scaler->referenceResolution = Vec2(720.0f, 1280.0f);

  GameObject* hits = Anchored(canvasObject, {.name = "ImgHits"}, ScreenAnchor::TopLeft, {150.0f, -75.0f});
  AddImage(hits, {.sprite = "button_wide", .size = {250.0f, 84.0f}, .color = kBoard});
  ioScore->textHits = AddText(CreateChild(hits, {.name = "TextHits"}), {.text = "Hits: 0", .fontSize = 48.0f});

  GameObject* reset = Anchored(canvasObject, {.name = "BtnReset"}, ScreenAnchor::TopRight, {-130.0f, -75.0f});
  AddImage(reset, {.sprite = "button_wide", .size = {210.0f, 84.0f}, .color = kResetColor});
  // The button lives under the canvas, not under the score's object, so the score may be gone when
  // a click arrives. The listener keeps a Ref and checks it on each click instead of holding the
  // bare pointer.
  const Ref<ThrowScore> score(ioScore);
  reset->AddComponent<Button>()->AddListener([score](Button&) {
    if (ThrowScore* s = score.get()) s->Reset();
  });
  AddText(CreateChild(reset, {.name = "TextReset"}), {.text = "Reset", .fontSize = 44.0f});

  // The opening text is taken from ThrowScore's own prompts, so its wording is kept in one place.
  ioScore->textInstruction =
      AddText(Anchored(canvasObject, {.name = "TextInstruction"}, ScreenAnchor::Top, {0.0f, -185.0f}),
              {.text = ThrowScore::PromptText(ThrowScore::Prompt::PickBall), .fontSize = 40.0f});
  scaler->Refresh();
}

}  // namespace

// Both checks run before anything is created, so a false return leaves the scene as it was.
// outReport may be null; it is written only on failure.
bool BuildThrowScene(Scene& ioScene, std::string* outReport) {
  if (GameManager::Instance() == nullptr) {
    if (outReport) *outReport = "the throw scene needs the game core (GameManager) built first";
    return false;
  }
  if (PhysicsWorld::Get() == nullptr) {
    if (outReport) *outReport = "the throw scene needs a physics world";
    return false;
  }
  GameObject* range = ioScene.CreateObject("ThrowRange");
  // One unit thick and centred at -0.5, which puts the surface at y = 0, the level that all other
  // heights build on.
  Block(range, {.name = "Ground", .position = {0.0f, -0.5f, 14.0f}, .scale = {40.0f, 1.0f, 60.0f}},
        Mat("throw_ground", Color(0.72f, 0.86f, 0.64f, 1)));
  Block(range, {.name = "Bench", .position = {0.0f, kBenchTop * 0.5f, 0.9f}, .scale = {2.6f, kBenchTop, 0.7f}},
        Mat("throw_bench", Color(0.66f, 0.58f, 0.78f, 1)));
  // Stands behind both tables: its front face is at z = 12.8, while the right table ends at z =
  // 9.5.
  Block(range, {.name = "Backstop", .position = {0.0f, 1.5f, 13.0f}, .scale = {12.0f, 3.0f, 0.4f}},
        Mat("throw_backstop", Color(0.98f, 0.90f, 0.78f, 1)));
  BuildTables(range);
  auto* score = range->AddComponent<ThrowScore>();
  // The movable pieces get holders of their own, apart from the static blocks, and both must be
  // assigned before setOut runs because it builds into them.
  score->targets = CreateChild(range, {.name = "Targets"});
  score->throwables = CreateChild(range, {.name = "Throwables"});
  // Captures nothing and receives the scene and score as arguments, so the stored recipe can be
  // run later without depending on this function's locals.
  score->setOut = [](Scene& ioInner, ThrowScore& ioScore) {
    BuildTargets(ioScore.targets.get(), &ioScore);
    BuildBalls(ioInner, ioScore.throwables.get());
  };
  // First filling of the range. At this point score->manager and the board's texts are not yet
  // assigned, so nothing that runs during this call may count on them.
  score->setOut(ioScene, *score);

  GameObject* throwPoint = CreateChild(range, {.name = "ThrowPosition", .position = kThrowPosition});

  // The dots: one template, copied once by the trajectory before its first frame.
  GameObject* dots = CreateChild(range, {.name = "Dots"});
  GameObject* trajectoryObject = CreateChild(range, {.name = "Trajectory"});
  auto* trajectory = trajectoryObject->AddComponent<ThrowTrajectory>();
  trajectory->dotsNumber = 24;
  trajectory->dotsParent = dots;
  trajectory->dotSpacing = 0.06f;
  trajectory->dotMinScale = 0.05f;
  trajectory->dotMaxScale = 0.16f;
  Material* dotLook = Mat("throw_dot", Color(1.0f, 1.0f, 1.0f, 1), Material::Shading::Unlit);
  // dotLook is captured by value because the recipe runs after this function's local is gone. A
  // dot gets a mesh but no collider or body, so it cannot get in a ball's way.
  trajectory->dotTemplate = [dotLook](Scene& ioInner, GameObject* inParent) {
    GameObject* dot = CreateObject(ioInner, inParent, {.name = "Dot", .layer = PhysicsWorld::kIgnoreRaycastLayer});
    AddMesh(dot, {.mesh = "sphere", .material = dotLook});
    return dot;
  };

  auto* manager = ioScene.CreateObject("ThrowManager")->AddComponent<ThrowManager>();
  manager->trajectory = trajectory;
  manager->throwPosition = &throwPoint->transform();
  // A fast, flat throw whose height follows the pull gently: pulls of 80 to 140 px drawn
  // back from a target all reach it (a steep lob made the distance swing with every pixel).
  manager->pushForce = 18.0f;
  manager->throwControlSpeed = 0.875f;
  score->manager = manager;
  BuildBoard(ioScene, score);

  // One fixed framing for every camera state: behind and above the throw position, the
  // bench below the picture's middle and both tables ahead.
  CameraRig rig = BuildCameraRig(ioScene, {"ShotCam00", "ShotCam01", "ShotCam02"});
  // Every shot gets the same pose and lens, so switching between them leaves the picture
  // unchanged. Tilted 12 degrees down from a height of 2.5, the line of sight is about 1.5 high
  // above the bench, well over its top at 0.3.
  for (VirtualCamera* shot : rig.shots) {
    Transform& t = shot->transform();
    t.SetPosition(Vec3(0.0f, 2.5f, -3.6f));
    t.SetEulerAngles(Vec3(12.0f, 0.0f, 0.0f));
    shot->fieldOfView = 60.0f;
  }
  ioScene.CreateObject("AutoStart")->AddComponent<AutoStart>();
  return true;
}

}  // namespace rs
