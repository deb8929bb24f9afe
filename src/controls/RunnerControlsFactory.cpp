#include "controls/RunnerControlsFactory.h"

#include <array>
#include <string>

#include "controls/CameraManager.h"
#include "controls/CameraRig.h"
#include "controls/ControllerManager.h"
#include "controls/HintSwing.h"
#include "controls/IdleController.h"
#include "controls/IdleModeSwitch.h"
#include "controls/IdleTutorial.h"
#include "controls/PlazaGoal.h"
#include "controls/SwerveTutorial.h"
#include "level/LevelManager.h"
#include "level/PrefabRegistry.h"
#include "platform/base/Assert.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/Material.h"
#include "platform/render/MeshDef.h"
#include "platform/scene/ObjectDef.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/time/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ImageDef.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiAnchor.h"

namespace rs {

namespace {

Material* Mat(const char* inName, Color inColor) { return MaterialLibrary::Get().GetOrCreate(inName, inColor); }

// ---- cameras ---------------------------------------------------------------------------------

// What a shot keeps its offsets from and looks at.
enum class ShotTarget {
  Runner,  // the runner's root: it runs the middle of the track, so the road stays put on screen
  Finish,  // the level's finish (aimed at it when the finish is built; see AimFinishCamera)
};

struct ShotSpec {
  const char* name;
  ShotTarget target;
  Vec3 followOffset;  // in the target's heading frame: x right, y up, z ahead
  Vec3 lookAtOffset;
  float fieldOfView;
  float damping;
  float blendIn;  // seconds of the blend into this shot from the one before it; 0 cuts
};

// Start: behind the runner, a little lower than the run and looking less far ahead, so the
// runner stands above PLAY and the road ahead with its first pickups fills the picture up
// to the level label.
// Running: behind and above, looking well down the track (the next gates in view).
// Finish: behind the finish entry and high, looking along the finish at the six characters,
// who face it; a won run goes on down the mask points away from it, a lost one stands at the
// entry in front of it. The start shot is cut to (every load puts the runner back at the
// start of a new level: nothing to fly over); the others blend from a camera on the same
// side of the runner, so no blend passes through it.
constexpr std::array<ShotSpec, 3> kRunnerShots = {{
    {"ShotCam00", ShotTarget::Runner, Vec3(0.0f, 5.8f, -8.2f), Vec3(0.0f, 0.3f, 4.5f), 55.0f, 0.0f, 0.0f},
    {"ShotCam01", ShotTarget::Runner, Vec3(0.0f, 6.8f, -7.6f), Vec3(0.0f, 0.0f, 9.0f), 60.0f, 0.12f, 0.8f},
    {"ShotCam02", ShotTarget::Finish, Vec3(0.0f, 5.2f, -6.5f), Vec3(0.0f, 1.9f, 10.0f), 55.0f, 0.0f, 1.0f},
}};

// A blend that would pass within this of the runner cuts instead (world units).
constexpr float kBlendClearance = 2.5f;

GameObject* PlayerBody(const Scene& inScene) {
  GameObject* player = inScene.Find("Player");
  if (player == nullptr) return nullptr;
  if (GameObject* body = player->FindChild("Body")) return body;
  return player->childCount() > 0 ? player->child(0) : nullptr;
}

LateralDrag* PlayerDrag(const Scene& inScene) {
  if (GameObject* body = PlayerBody(inScene)) {
    if (auto* drag = body->GetComponent<LateralDrag>()) return drag;
  }
  return inScene.FindComponent<LateralDrag>();
}

// ---- the free-roam zone ------------------------------------------------------------------

constexpr float kJoystickRadius = 110.0f;  // canvas pixels
constexpr int kPlazaCoins = 5;
constexpr float kPlazaWalkRadius = 3.1f;  // world units from the plaza's middle (its rim at 3.8)
constexpr Vec2 kJoystickRest(0.0f, -440.0f);

// Canvas units from the anchor point, y up (see UiAnchor).
constexpr Vec2 kExploreAt(-112.0f, -300.0f);  // under the market button, 17 in from the right edge
constexpr Vec2 kExploreSize(190.0f, 84.0f);
constexpr Vec2 kBackAt(0.0f, -190.0f);  // under the level label
constexpr Vec2 kBackSize(300.0f, 92.0f);

// A wide button with its caption, pinned to an edge or corner of the safe area.
GameObject* AnchoredButton(GameObject* inCanvas, const char* inName, ScreenAnchor inAnchor, Vec2 inOffset, Vec2 inSize,
                           Color inColor, const char* inCaption) {
  GameObject* o = CreateChild(inCanvas, {.name = inName});
  auto* anchor = o->AddComponent<UiAnchor>();
  anchor->anchor = inAnchor;
  anchor->offset = inOffset;
  AddImage(o, {.sprite = "button_wide", .size = inSize, .color = inColor});
  o->AddComponent<Button>();
  AddText(CreateChild(o, {.name = std::string("Text") + inName}), {.text = inCaption, .fontSize = 40.0f});
  return o;
}

// The saved level number of the level being built when it is one of the ordinary levels,
// played in order: the hint of a plaza shows where a player meets it on the way through
// the levels, never on a level drawn at random later.
int HintLevel() {
  const LevelManager* levels = LevelManager::Instance();
  if (levels == nullptr) return 0;
  return levels->currentFromProList() || levels->_level != PreferenceStore::Get().GetInt("level", 0) ? -1
                                                                                                      : levels->_level;
}

GameObject* BuildRoamerFigure(GameObject* inParent) {
  const MeshDef coat{.mesh = "capsule", .material = Mat("roamer_coat", Color(0.99f, 0.72f, 0.42f, 1))};
  Material* skin = Mat("figure_skin", Color(0.98f, 0.86f, 0.74f, 1));
  Material* dark = Mat("roamer_dark", Color(0.25f, 0.22f, 0.30f, 1));
  const MeshDef eye{.mesh = "sphere", .material = dark};
  const MeshDef leg{.mesh = "capsule", .material = dark};
  GameObject* visual = CreateChild(inParent, {.name = "Visual"});
  CreateMeshChild(visual, {.name = "torso", .position = {0, 0.75f, 0}, .scale = {0.5f, 0.36f, 0.42f}}, coat);
  CreateMeshChild(visual, {.name = "head", .position = {0, 1.32f, 0}, .scale = Vec3(0.44f)},
                  {.mesh = "sphere", .material = skin});
  // A little peaked cap: the peak shows where the buddy faces.
  CreateMeshChild(visual, {.name = "cap", .position = {0, 1.46f, -0.02f}, .scale = {0.42f, 0.2f, 0.42f}},
                  {.mesh = "sphere", .material = coat.material});
  CreateMeshChild(visual, {.name = "peak", .position = {0, 1.44f, 0.24f}, .scale = {0.3f, 0.04f, 0.2f}},
                  {.mesh = "box", .material = coat.material});
  CreateMeshChild(visual, {.name = "eyeL", .position = {-0.08f, 1.36f, 0.2f}, .scale = Vec3(0.06f)}, eye);
  CreateMeshChild(visual, {.name = "eyeR", .position = {0.08f, 1.36f, 0.2f}, .scale = Vec3(0.06f)}, eye);
  CreateMeshChild(visual, {.name = "legL", .position = {-0.12f, 0.25f, 0}, .scale = {0.16f, 0.15f, 0.16f}}, leg);
  CreateMeshChild(visual, {.name = "legR", .position = {0.12f, 0.25f, 0}, .scale = {0.16f, 0.15f, 0.16f}}, leg);
  return visual;
}

GameObject* BuildIdleZone(Scene& ioScene, GameObject* inParent, const PrefabParams& inParams) {
  GameObject* root = ioScene.CreateObject("idle_zone", inParent);
  CreateMeshChild(root, {.name = "Plaza", .position = {0, 0.02f, 0}, .scale = {7.0f, 0.04f, 7.0f}},
                  {.mesh = "cylinder", .material = Mat("idle_plaza", Color(0.86f, 0.93f, 0.80f, 1))});
  CreateMeshChild(root, {.name = "PlazaRim", .position = {0, 0.01f, 0}, .scale = {7.6f, 0.02f, 7.6f}},
                  {.mesh = "cylinder", .material = Mat("idle_plaza_rim", Color(0.99f, 0.84f, 0.62f, 1))});

  // The joystick first: it brings its values up to date when first read anyway.
  GameObject* canvasObject = CreateChild(root, {.name = "IdleCanvas"});
  canvasObject->AddComponent<Canvas>()->sortingOrder = -1;  // under the main user interface
  // Laid out for 720 x 1280 like the main user interface, and scaled with it.
  canvasObject->AddComponent<CanvasScaler>()->referenceResolution = Vec2(720.0f, 1280.0f);
  // Shown by the idle mode.
  GameObject* stickObject = CreateChild(canvasObject, {.name = "Joystick", .active = false});
  auto* stick = stickObject->AddComponent<Joystick>();
  stick->radius = kJoystickRadius;
  stick->deadZone = 0.1f;
  stick->restPosition = kJoystickRest;
  GameObject* base = CreateChild(stickObject, {.name = "Background", .position = Vec3(kJoystickRest, 0.0f)});
  // Dark under a white knob: it reads on the pale plaza as on the grass.
  stick->background = AddImage(
      base, {.sprite = "circle", .size = Vec2(kJoystickRadius * 2.0f), .color = Color(0.1f, 0.1f, 0.18f, 0.4f)});
  stick->handle = AddImage(CreateChild(base, {.name = "Handle"}),
                           {.sprite = "circle", .size = Vec2(96.0f), .color = Color(1, 1, 1, 0.9f)});

  GameObject* roamer = CreateChild(root, {.name = "Roamer", .position = {0.0f, 0.04f, 0.0f}});
  BuildRoamerFigure(roamer);
  auto* idle = roamer->AddComponent<IdleController>();
  idle->dragControl = PlayerDrag(ioScene);
  idle->joystickControl = stick;
  idle->joyStickMoveSpeed = inParams.Int("speed", 4);

  // Something to do on the plaza: coins around its middle to walk over, counted at the top
  // of the screen while the mode is on; and its edge, which the buddy cannot cross.
  auto* goal = roamer->AddComponent<PlazaGoal>();
  goal->plaza = root;
  goal->radius = kPlazaWalkRadius;
  Material* gold = Mat("plaza_coin", Color(1.0f, 0.80f, 0.25f, 1));
  for (int i = 0; i < kPlazaCoins; ++i) {
    const float a = glm::radians(360.0f * static_cast<float>(i) / kPlazaCoins + 18.0f);
    GameObject* coin = CreateMeshChild(
        root, {.name = "PlazaCoin_" + std::to_string(i), .position = {2.2f * std::sin(a), 0.6f, 2.2f * std::cos(a)},
               .scale = Vec3(0.6f)},
        {.mesh = "coin", .material = gold});
    coin->AddComponent<Animator>()->AddState("Spin", 1.6f, true, Animator::Motion::Spin);
    goal->coins.emplace_back(coin);
  }

  // The camera of the mode lives with the joystick: showing the joystick makes it the most
  // recently enabled camera, hence the live one, until a later camera takes over.
  auto* cam = CreateChild(stickObject, {.name = "IdleCam"})->AddComponent<VirtualCamera>();
  cam->follow = roamer;
  cam->lookAt = roamer;
  cam->worldSpaceOffset = true;
  cam->followOffset = Vec3(0.0f, 5.5f, -6.5f);
  cam->lookAtOffset = Vec3(0.0f, 0.8f, 0.0f);
  cam->positionDamping = 0.2f;

  // The hint: a hand swinging over the stick's rest and the words above it, clear of the knob
  // wherever the finger lands near the rest.
  GameObject* hint = CreateChild(canvasObject, {.name = "IdleTutorial"});
  auto* tutorial = hint->AddComponent<IdleTutorial>();
  tutorial->tutorialAnimationPlayTime = 3.0f;
  tutorial->tutorialLevel = HintLevel();
  GameObject* hand =
      CreateChild(hint, {.name = "Hand", .position = {kJoystickRest.x + 30.0f, kJoystickRest.y - 60.0f, 0.0f}});
  AddImage(hand, {.sprite = "hand", .size = {128.0f, 160.0f}});
  hand->AddComponent<HintSwing>()->amplitude = 70.0f;
  hand->SetActive(false);
  GameObject* label =
      CreateChild(hint, {.name = "TextWalk", .position = {kJoystickRest.x, kJoystickRest.y + 250.0f, 0.0f}});
  AddText(label, {.text = "Drag to walk", .fontSize = 44.0f});
  label->SetActive(false);

  GameObject* count = CreateChild(stickObject, {.name = "TextPlazaCoins"});
  auto* countAnchor = count->AddComponent<UiAnchor>();
  countAnchor->anchor = ScreenAnchor::Top;
  countAnchor->offset = Vec2(0.0f, -275.0f);  // under "Back to run"
  goal->label = AddText(count, {.text = "", .fontSize = 40.0f, .color = Color(1.0f, 0.86f, 0.35f, 1)});

  // The way in and out, on a canvas above the main user interface (the start panel's dim
  // would lie over them otherwise), at the top of the screen, away from PLAY and the
  // thumb's steering zone: Explore under the market button, the way back under the level
  // label.
  GameObject* buttons = CreateChild(root, {.name = "IdleButtons"});
  buttons->AddComponent<Canvas>()->sortingOrder = 1;
  auto* buttonScaler = buttons->AddComponent<CanvasScaler>();
  buttonScaler->referenceResolution = Vec2(720.0f, 1280.0f);
  auto* modeSwitch = root->AddComponent<IdleModeSwitch>();
  modeSwitch->idle = idle;
  modeSwitch->hint = hint;
  const Ref<IdleModeSwitch> switchRef(modeSwitch);
  GameObject* explore = AnchoredButton(buttons, "ExploreButton", ScreenAnchor::TopRight, kExploreAt, kExploreSize,
                                       Color(0.99f, 0.72f, 0.42f, 1), "Explore");
  explore->GetComponent<Button>()->AddListener([switchRef](Button&) {
    if (IdleModeSwitch* s = switchRef.get()) s->Explore();
  });
  modeSwitch->exploreButton = explore;
  GameObject* back = AnchoredButton(buttons, "BackButton", ScreenAnchor::Top, kBackAt, kBackSize,
                                    Color(0.45f, 0.7f, 1.0f, 1), "Back to run");
  back->GetComponent<Button>()->AddListener([switchRef](Button&) {
    if (IdleModeSwitch* s = switchRef.get()) s->Back();
  });
  back->SetActive(false);
  modeSwitch->backButton = back;
  buttonScaler->Refresh();

  if (ControllerManager* controllers = ControllerManager::Instance()) controllers->ControllerJoystick = stick;
  return root;
}

}  // namespace

GameObject* BuildCameras(Scene& ioScene) {
  CameraRig rig = BuildCameraRig(ioScene, {kRunnerShots[0].name, kRunnerShots[1].name, kRunnerShots[2].name});
  GameObject* player = ioScene.Find("Player");
  RS_ASSERT(player != nullptr, "the cameras are built after the player: the run shots follow it");
  rig.brain->blendClearance = kBlendClearance;
  for (size_t i = 0; i < rig.shots.size(); ++i) {
    VirtualCamera* shot = rig.shots[i];
    const ShotSpec& spec = kRunnerShots[i];
    if (spec.target == ShotTarget::Runner) {
      shot->follow = player;
      shot->lookAt = player;
    }
    shot->followOffset = spec.followOffset;
    shot->lookAtOffset = spec.lookAtOffset;
    shot->fieldOfView = spec.fieldOfView;
    shot->positionDamping = spec.damping;
    rig.brain->customBlends.push_back({.from = "", .to = spec.name, .time = spec.blendIn});
  }
  auto* controllers = rig.manager->AddComponent<ControllerManager>();
  controllers->ControllerLateralDrag = PlayerDrag(ioScene);
  controllers->ControllerJoystick = ioScene.FindComponent<Joystick>();
  return rig.manager;
}

GameObject* BuildTutorials(Scene& ioScene) {
  GameObject* canvas = ioScene.Find("Canvas");
  if (canvas == nullptr || canvas->GetComponent<Canvas>() == nullptr) {
    canvas = ioScene.CreateObject("TutorialCanvas");
    canvas->AddComponent<Canvas>();
  }
  GameObject* tutorial = CreateChild(canvas, {.name = "SwerveTutorial"});
  tutorial->AddComponent<SwerveTutorial>()->tutorialAnimationPlayTime = 2.5f;
  // Over the road ahead of the runner, above its head: the arrows, and a hand swinging
  // across them; the runner's body stays in view under them, PLAY below its feet.
  GameObject* arrows = CreateChild(tutorial, {.name = "Arrows", .position = {0.0f, 120.0f, 0.0f}});
  AddImage(arrows, {.sprite = "swipe", .size = {320.0f, 112.0f}, .color = Color(1, 1, 1, 0.9f)});
  arrows->SetActive(false);
  GameObject* hand = CreateChild(tutorial, {.name = "Hand", .position = {20.0f, 100.0f, 0.0f}});
  AddImage(hand, {.sprite = "hand", .size = {128.0f, 160.0f}});
  hand->AddComponent<HintSwing>()->amplitude = 140.0f;
  hand->SetActive(false);
  return tutorial;
}

void RegisterControlsPrefabs(PrefabRegistry& ioRegistry) {
  using Field = PrefabRegistry::FieldSpec;
  PrefabRegistry::Kind kind;
  kind.build = BuildIdleZone;
  kind.fields = {Field("speed", Field::Type::Integer).Range(1, 20)};
  kind.description =
      "a free-roam plaza beside the start: Explore on the start screen walks a buddy with a "
      "joystick until Back to run";
  kind.onRoad = false;
  ioRegistry.Register("idle_zone", std::move(kind));
}

}  // namespace rs
