/*
 * Builds the control scenes in code: the runner's cameras and swerve tutorial, a free-roam zone
 * and a throw range. Small helpers at the top make objects and components, and the larger builders
 * nest them and wire the references between components as they go. References are looked up while
 * building, so the order of calls counts: BuildCameras and BuildIdleZone take the Player and its
 * drag control as they find them at that moment. The throw range is independent of the runner and
 * checks what it needs before it creates anything.
 */
#include "controls/ControlsFactory.h"

#include <array>
#include <string>

#include "controls/AutoStart.h"
#include "controls/CameraManager.h"
#include "controls/ControllerManager.h"
#include "controls/HintSwing.h"
#include "controls/IdleController.h"
#include "controls/IdleTutorial.h"
#include "controls/SwerveTutorial.h"
#include "controls/ThrowManager.h"
#include "controls/ThrowObject.h"
#include "controls/ThrowTrajectory.h"
#include "core/GameManager.h"
#include "level/PrefabRegistry.h"
#include "platform/ui/Button.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/ui/Canvas.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/input/Joystick.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/StateMachine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "platform/camera/VirtualCamera.h"

namespace rs {

namespace {

// ---- small builders ----------------------------------------------------------------------

GameObject* Node(Scene& ioScene, const char* inName, GameObject* inParent, Vec3 inPosition = Vec3(0.0f),
                 Vec3 inScale = Vec3(1.0f)) {
  // Position and scale are local, so children shrink or stretch with a scaled parent. Objects that
  // carry parts, such as the targets and the roamer, therefore keep scale 1 and leave the sizes to
  // the parts.
  GameObject* o = ioScene.CreateObject(inName, inParent);
  o->transform().SetLocalPosition(inPosition);
  o->transform().SetLocalScale(inScale);
  return o;
}

// The name is the key in the shared library, so a different look needs a different name, as the
// four balls have with throw_ball_0 to throw_ball_3.
Material* Mat(const char* inName, Color inColor, Material::Shading inShading = Material::Shading::Lit) {
  return MaterialLibrary::Get().GetOrCreate(inName, inColor, inShading);
}

// Adds the drawn mesh only. Whatever has to collide gets its Collider separately, as in Block and
// Throwable.
MeshRenderer* Shape(GameObject* ioObject, const char* inMesh, Material* inMaterial) {
  return ioObject->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin(inMesh), inMaterial);
}

// A visual part: a child with a mesh, no volume.
GameObject* Part(Scene& ioScene, GameObject* inParent, const char* inName, const char* inMesh, Material* inMaterial,
                 Vec3 inPosition, Vec3 inScale, Vec3 inEuler = Vec3(0.0f)) {
  GameObject* o = Node(ioScene, inName, inParent, inPosition, inScale);
  o->transform().SetLocalEulerAngles(inEuler);
  Shape(o, inMesh, inMaterial);
  return o;
}

// Adds both the element that holds the size and the image, so call it once for an object.
Image* UiImage(GameObject* ioObject, const char* inSprite, Vec2 inSize, Color inColor = Color(1, 1, 1, 1)) {
  ioObject->AddComponent<UiElement>()->size = inSize;
  auto* image = ioObject->AddComponent<Image>();
  image->SetSprite(inSprite);
  image->color = inColor;
  return image;
}

Text* UiText(GameObject* ioObject, const char* inText, float inSize) {
  auto* text = ioObject->AddComponent<Text>();
  text->SetText(inText);
  text->fontSize = inSize;
  text->outline = true;
  return text;
}

// ---- cameras ---------------------------------------------------------------------------------

struct ShotSpec {
  const char* name;
  Vec3 followOffset;  // in the runner's heading frame
  Vec3 lookAtOffset;
  float fieldOfView;
  float damping;
};

// Start: low and in front, beside the character, looking at it over the start panel.
// Running: behind and above, looking well down the track (the next gates in view).
// Finish: ahead of the runner and above, turned back over it to the two rows of characters
// it has just passed.
constexpr std::array<ShotSpec, 3> kRunnerShots = {{
    {"ShotCam00", Vec3(1.7f, 1.9f, 4.6f), Vec3(0.0f, 1.2f, 0.0f), 50.0f, 0.0f},
    {"ShotCam01", Vec3(0.0f, 6.8f, -7.6f), Vec3(0.0f, 0.0f, 9.0f), 60.0f, 0.12f},
    {"ShotCam02", Vec3(0.0f, 5.0f, 8.5f), Vec3(0.0f, 0.8f, -6.0f), 60.0f, 0.25f},
}};

// Handles for the builders, which go on to aim the shots and add components. The scene creates the
// objects; nothing is deleted through these pointers.
struct CameraRig {
  GameObject* manager = nullptr;
  CameraManager* cameras = nullptr;
  // The index equals the machine state: 0 start, 1 running, 2 finish.
  std::array<VirtualCamera*, 3> shots{};
};

// "Main Camera" and "CameraManager" with its three-state machine; the states are the
// virtual cameras. The manager components come after the machine, so that their Start
// runs after the machine's own start-up (see CameraManager::Start).
CameraRig BuildCameraRig(Scene& ioScene, const std::array<const char*, 3>& inNames) {
  CameraRig rig;
  GameObject* cameraObject = ioScene.CreateObject("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;
  camera->farClip = 600.0f;
  auto* brain = cameraObject->AddComponent<CameraBrain>();
  brain->blendTime = 0.6f;
  brain->blendEase = Ease::InOutQuad;

  rig.manager = ioScene.CreateObject("CameraManager");
  GameObject* machineObject = ioScene.CreateObject("cameraStateMachine", rig.manager);
  auto* machine = machineObject->AddComponent<StateMachine>();
  machine->machineName = "cameraStateMachine";
  // The shots must be the machine's children in this order, since CameraManager names its states
  // by child index. The second shot created, for example, is the one that kRunState (1) selects.
  for (size_t i = 0; i < rig.shots.size(); ++i) {
    GameObject* shot = ioScene.CreateObject(inNames[i], machineObject);
    shot->SetActive(false);  // the machine enters the states
    rig.shots[i] = shot->AddComponent<VirtualCamera>();
  }
  rig.cameras = rig.manager->AddComponent<CameraManager>();
  rig.cameras->MainCamera = camera;
  rig.cameras->cameraStateMachine = machine;
  rig.cameras->ShotCam00 = rig.shots[0];
  rig.cameras->ShotCam01 = rig.shots[1];
  rig.cameras->ShotCam02 = rig.shots[2];
  return rig;
}

// Looks for the child named "Body" first and falls back to the first child. The result is null
// when there is no Player or it has no children, so callers have to allow for that.
GameObject* PlayerBody(const Scene& inScene) {
  GameObject* player = inScene.Find("Player");
  if (player == nullptr) return nullptr;
  if (GameObject* body = player->FindChild("Body")) return body;
  return player->childCount() > 0 ? player->child(0) : nullptr;
}

// Prefers the drag control on the player's body, so that another one elsewhere in the scene is
// taken only when the body has none. The result may be null; IdleController and ControllerManager
// both test their reference before using it.
LateralDrag* PlayerDrag(const Scene& inScene) {
  if (GameObject* body = PlayerBody(inScene)) {
    if (auto* drag = body->GetComponent<LateralDrag>()) return drag;
  }
  return inScene.FindComponent<LateralDrag>();
}

// ---- the free-roam zone ------------------------------------------------------------------

constexpr float kJoystickRadius = 110.0f;  // canvas pixels
// The joystick's background, the tutorial hand and its label are all placed from this point, so
// changing it moves them together. The Explore button has a position of its own.
constexpr Vec2 kJoystickRest(0.0f, -440.0f);

// All parts hang under one node because IdleController turns the roamer's first child; this node
// must be created before any other child of the roamer. The figure faces +z, where the peak (z
// 0.24) and the eyes (z 0.2) sit, and that matches a heading of 0 in the controller.
GameObject* BuildRoamerFigure(Scene& ioScene, GameObject* inParent) {
  Material* coat = Mat("roamer_coat", Color(0.99f, 0.72f, 0.42f, 1));
  Material* skin = Mat("figure_skin", Color(0.98f, 0.86f, 0.74f, 1));
  Material* dark = Mat("roamer_dark", Color(0.25f, 0.22f, 0.30f, 1));
  GameObject* visual = Node(ioScene, "Visual", inParent);
  Part(ioScene, visual, "torso", "capsule", coat, Vec3(0, 0.75f, 0), Vec3(0.5f, 0.36f, 0.42f));
  Part(ioScene, visual, "head", "sphere", skin, Vec3(0, 1.32f, 0), Vec3(0.44f));
  // A little peaked cap: the peak shows where the buddy faces.
  Part(ioScene, visual, "cap", "sphere", coat, Vec3(0, 1.46f, -0.02f), Vec3(0.42f, 0.2f, 0.42f));
  Part(ioScene, visual, "peak", "box", coat, Vec3(0, 1.44f, 0.24f), Vec3(0.3f, 0.04f, 0.2f));
  Part(ioScene, visual, "eyeL", "sphere", dark, Vec3(-0.08f, 1.36f, 0.2f), Vec3(0.06f));
  Part(ioScene, visual, "eyeR", "sphere", dark, Vec3(0.08f, 1.36f, 0.2f), Vec3(0.06f));
  Part(ioScene, visual, "legL", "capsule", dark, Vec3(-0.12f, 0.25f, 0), Vec3(0.16f, 0.15f, 0.16f));
  Part(ioScene, visual, "legR", "capsule", dark, Vec3(0.12f, 0.25f, 0), Vec3(0.16f, 0.15f, 0.16f));
  return visual;
}

// Build the player first: its drag control is looked up once, here. If none is found, dragControl
// stays empty and the idle mode works without switching the drag. Everything made here hangs under
// the returned root, the canvas included.
GameObject* BuildIdleZone(Scene& ioScene, GameObject* inParent, const PrefabParams& inParams) {
  GameObject* root = ioScene.CreateObject("idle_zone", inParent);
  // The disc is 0.04 thick and centred at 0.02, so its top lies at 0.04, the height at which the
  // roamer is placed. The rim is wider (7.6 against 7.0) and its top is at 0.02, which leaves a
  // lower ring showing around the plaza.
  Part(ioScene, root, "Plaza", "cylinder", Mat("idle_plaza", Color(0.86f, 0.93f, 0.80f, 1)), Vec3(0, 0.02f, 0),
       Vec3(7.0f, 0.04f, 7.0f));
  Part(ioScene, root, "PlazaRim", "cylinder", Mat("idle_plaza_rim", Color(0.99f, 0.84f, 0.62f, 1)),
       Vec3(0, 0.01f, 0), Vec3(7.6f, 0.02f, 7.6f));

  // The joystick first: it brings its values up to date when first read anyway.
  GameObject* canvasObject = ioScene.CreateObject("IdleCanvas", root);
  canvasObject->AddComponent<Canvas>()->sortingOrder = -1;  // under the main user interface
  GameObject* stickObject = Node(ioScene, "Joystick", canvasObject);
  // IdleController switches this whole object, on in IdleMode and off in LoadLevel. The stick's
  // images and the camera below it therefore appear and vanish together.
  stickObject->SetActive(false);  // shown by the idle mode
  auto* stick = stickObject->AddComponent<Joystick>();
  stick->radius = kJoystickRadius;
  stick->deadZone = 0.1f;
  stick->restPosition = kJoystickRest;
  GameObject* base = Node(ioScene, "Background", stickObject, Vec3(kJoystickRest, 0.0f));
  // Twice the radius makes the disc 220 pixels across, so its drawn edge matches the stick's
  // radius of 110. The handle is a child of the background and moves along with it.
  stick->background = UiImage(base, "circle", Vec2(kJoystickRadius * 2.0f), Color(1, 1, 1, 0.35f));
  stick->handle = UiImage(Node(ioScene, "Handle", base), "circle", Vec2(96.0f), Color(1, 1, 1, 0.85f));

  GameObject* roamer = Node(ioScene, "Roamer", root, Vec3(0.0f, 0.04f, 0.0f));
  BuildRoamerFigure(ioScene, roamer);
  auto* idle = roamer->AddComponent<IdleController>();
  idle->dragControl = PlayerDrag(ioScene);
  idle->joystickControl = stick;
  // The fallback of 4 applies when a level gives no speed. The key must stay the same as the field
  // name in RegisterControlsPrefabs, which allows 1 to 20.
  idle->joyStickMoveSpeed = inParams.Int("speed", 4);

  // The camera of the mode lives with the joystick: showing the joystick makes it the most
  // recently enabled camera, hence the live one, until a later camera takes over.
  auto* cam = Node(ioScene, "IdleCam", stickObject)->AddComponent<VirtualCamera>();
  cam->follow = roamer;
  cam->lookAt = roamer;
  // With the offset along the world axes the camera stays on the -z side of the roamer. In a zone
  // that is not turned, pushing the stick up then walks the figure away from the camera.
  cam->worldSpaceOffset = true;
  cam->followOffset = Vec3(0.0f, 5.5f, -6.5f);
  cam->lookAtOffset = Vec3(0.0f, 0.8f, 0.0f);
  cam->positionDamping = 0.2f;

  GameObject* explore = Node(ioScene, "ExploreButton", canvasObject, Vec3(-250.0f, -300.0f, 0.0f));
  UiImage(explore, "button_wide", Vec2(190.0f, 84.0f), Color(0.99f, 0.72f, 0.42f, 1));
  auto* button = explore->AddComponent<Button>();
  // The press raises the idle-mode event that IdleController listens to. The listener added next
  // hides the button, so it cannot be pressed again while the mode runs.
  button->onClickTarget = "EventManager.IdleMode";
  button->AddListener([](Button& ioPressed) { ioPressed.gameObject()->SetActive(false); });
  UiText(Node(ioScene, "TextExplore", explore), "Explore", 40.0f);

  GameObject* hint = Node(ioScene, "IdleTutorial", canvasObject);
  hint->AddComponent<IdleTutorial>()->tutorialAnimationPlayTime = 3.0f;
  // The hand rests 30 pixels right of the stick's centre. With an amplitude of 70 it swings from x
  // -40 to x 100, which stays within the 110 pixel radius.
  GameObject* hand = Node(ioScene, "Hand", hint, Vec3(kJoystickRest.x + 30.0f, kJoystickRest.y - 60.0f, 0.0f));
  UiImage(hand, "hand", Vec2(128.0f, 160.0f));
  hand->AddComponent<HintSwing>()->amplitude = 70.0f;
  hand->SetActive(false);
  GameObject* label = Node(ioScene, "TextWalk", hint, Vec3(kJoystickRest.x, kJoystickRest.y + 170.0f, 0.0f));
  UiText(label, "Drag to walk", 44.0f);
  label->SetActive(false);

  // Covers a zone built after BuildCameras. When the manager does not exist yet this is skipped,
  // and BuildCameras looks for a Joystick itself.
  if (ControllerManager* controllers = ControllerManager::Instance()) controllers->ControllerJoystick = stick;
  return root;
}

// ---- the throw scene ---------------------------------------------------------------------

constexpr Vec3 kThrowPosition(0.0f, 1.3f, 0.0f);
constexpr float kBallDiameter = 0.36f;
// Both the bench's height and the level the balls rest on. The bench is centred at half of it,
// 0.15, so its underside meets the ground at 0.
constexpr float kBenchTop = 0.3f;

// A solid, static block: a box volume with the same box drawn.
GameObject* Block(Scene& ioScene, const char* inName, GameObject* inParent, Vec3 inCentre, Vec3 inSize,
                  Material* inMaterial) {
  // The size goes into the node's scale, so mesh and collider both take it from there and the
  // collider's own size is left alone. Anything parented to a block would be scaled too.
  GameObject* o = Node(ioScene, inName, inParent, inCentre, inSize);
  Shape(o, "box", inMaterial);
  auto* volume = o->AddComponent<Collider>();
  volume->shape = Collider::Box;
  volume->isTrigger = false;
  return o;
}

// A throwable ball, built as a recipe so that its ThrowObject wakes with the whole object
// (its start position and its body in place).
GameObject* Throwable(Scene& ioScene, GameObject* inParent, int inIndex, Vec3 inAt, Material* inMaterial) {
  // The recipe captures the arguments by reference, so it is good only during this call and must
  // not be kept for later use.
  return ioScene.Instantiate(
      [&](Scene& ioInner, GameObject* inInnerParent) {
        GameObject* ball = Node(ioInner, ("Ball_" + std::to_string(inIndex)).c_str(), inInnerParent, inAt,
                                Vec3(kBallDiameter));
        ball->SetTag("tag_ThrowObject");
        Shape(ball, "sphere", inMaterial);
        auto* volume = ball->AddComponent<Collider>();
        volume->shape = Collider::Sphere;
        volume->isTrigger = false;
        auto* body = ball->AddComponent<Rigidbody>();
        body->mass = 1.0f;  // the dots predict the flight of a mass of 1 without drag
        body->linearDamping = 0.0f;
        body->angularDamping = 0.2f;
        // Gravity and hits do not move a kinematic body, so the ball stays where it was placed on
        // the bench for as long as this flag is set.
        body->isKinematic = true;
        ball->AddComponent<ThrowObject>();
        return ball;
      },
      inParent);
}

// A target that topples when hit: a dynamic box body.
void Target(Scene& ioScene, GameObject* inParent, const std::string& inName, Vec3 inAt, Vec3 inSize,
            const char* inMesh, Material* inMaterial) {
  // The node keeps scale 1 and the size goes to the drawn child and to the collider separately.
  // The two must be given the same size, or the target would be hit where nothing is drawn. inAt
  // is the centre of the box, not its foot.
  GameObject* o = Node(ioScene, inName.c_str(), inParent, inAt);
  Part(ioScene, o, "look", inMesh, inMaterial, Vec3(0.0f), inSize);
  auto* volume = o->AddComponent<Collider>();
  volume->shape = Collider::Box;
  volume->size = inSize;
  volume->isTrigger = false;
  auto* body = o->AddComponent<Rigidbody>();
  body->mass = 0.4f;
  body->linearDamping = 0.05f;
  body->angularDamping = 0.1f;
}

// Stacks both groups from the table top upwards, with positions relative to a point on the ground
// under each table. The targets are dynamic bodies, so they have to start at rest: pieces that
// overlapped would push each other apart.
void BuildTargets(Scene& ioScene, GameObject* inParent) {
  Material* tableTop = Mat("throw_table", Color(0.80f, 0.62f, 0.48f, 1));
  Material* crate = Mat("throw_crate", Color(0.98f, 0.80f, 0.52f, 1));
  Material* canA = Mat("throw_can_red", Color(0.93f, 0.36f, 0.34f, 1));
  Material* canB = Mat("throw_can_blue", Color(0.40f, 0.62f, 0.98f, 1));

  // A crate pyramid (3, 2, 1) on the left table.
  constexpr float kTableHeight = 0.8f;
  const Vec3 left(-1.5f, 0.0f, 7.5f);
  Block(ioScene, "TableLeft", inParent, left + Vec3(0, kTableHeight * 0.5f, 0), Vec3(2.4f, kTableHeight, 1.2f),
        tableTop);
  constexpr float kCrate = 0.5f;
  constexpr float kGap = 0.04f;
  int n = 0;
  for (int row = 0; row < 3; ++row) {
    const int count = 3 - row;
    for (int i = 0; i < count; ++i) {
      // Centres each row on the table. With a pitch of 0.54, three crates stand at -0.54, 0 and
      // 0.54 and two at -0.27 and 0.27, so each upper crate bridges the gap between two below.
      const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * (kCrate + kGap);
      // Half a crate above the table, then one crate and a gap of 0.002 for each row: centres at
      // 1.05, 1.552 and 2.054. The small gap keeps the boxes from starting in contact with
      // overlap.
      const float y = kTableHeight + kCrate * 0.5f + static_cast<float>(row) * (kCrate + 0.002f);
      Target(ioScene, inParent, "Crate_" + std::to_string(n++), left + Vec3(x, y, 0), Vec3(kCrate), "box", crate);
    }
  }
  // A can tower (3, 2, 1) on the right table, a little further away.
  const Vec3 right(1.7f, 0.0f, 9.0f);
  Block(ioScene, "TableRight", inParent, right + Vec3(0, kTableHeight * 0.5f, 0), Vec3(2.0f, kTableHeight, 1.0f),
        tableTop);
  const Vec3 can(0.3f, 0.44f, 0.3f);
  // The numbering starts again, which is fine because the cans have their own name prefix: Can_0
  // to Can_5.
  n = 0;
  for (int row = 0; row < 3; ++row) {
    const int count = 3 - row;
    for (int i = 0; i < count; ++i) {
      // The same centring with a pitch of 0.36: -0.36, 0 and 0.36 in the bottom row, then -0.18
      // and 0.18, then 0. The heights come to 1.02, 1.462 and 1.904.
      const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * (can.x + 0.06f);
      const float y = kTableHeight + can.y * 0.5f + static_cast<float>(row) * (can.y + 0.002f);
      Target(ioScene, inParent, "Can_" + std::to_string(n++), right + Vec3(x, y, 0), can, "cylinder",
             (row + i) % 2 == 0 ? canA : canB);
    }
  }
}

}  // namespace

// ---- public builders -----------------------------------------------------------------------

GameObject* BuildCameras(Scene& ioScene) {
  // Needs the player in the scene already, as the targets of the shots are set from what is found
  // now. The names come from the same table as the framings, so rig.shots[i] and kRunnerShots[i]
  // belong together.
  CameraRig rig = BuildCameraRig(ioScene, {kRunnerShots[0].name, kRunnerShots[1].name, kRunnerShots[2].name});
  GameObject* player = ioScene.Find("Player");
  GameObject* body = PlayerBody(ioScene);
  for (size_t i = 0; i < rig.shots.size(); ++i) {
    VirtualCamera* shot = rig.shots[i];
    const ShotSpec& spec = kRunnerShots[i];
    // The runner's root runs the middle of the track; its body swerves. Framing follows the
    // root (the road stays put on screen), the start shot looks at the body itself.
    shot->follow = player;
    // The condition groups as (i == 0 && body != nullptr) ? body : player. Without a body the
    // start shot looks at the root like the others; without a Player both follow and lookAt are
    // null.
    shot->lookAt = i == 0 && body != nullptr ? body : player;
    shot->followOffset = spec.followOffset;
    shot->lookAtOffset = spec.lookAtOffset;
    shot->fieldOfView = spec.fieldOfView;
    shot->positionDamping = spec.damping;
  }
  auto* controllers = rig.manager->AddComponent<ControllerManager>();
  controllers->ControllerLateralDrag = PlayerDrag(ioScene);
  // Picks up the joystick of a zone that was built earlier. For a zone built later, BuildIdleZone
  // sets this reference itself.
  controllers->ControllerJoystick = ioScene.FindComponent<Joystick>();
  return rig.manager;
}

GameObject* BuildTutorials(Scene& ioScene) {
  GameObject* canvas = ioScene.Find("Canvas");
  // The name alone is not enough: an object called "Canvas" without the component cannot carry the
  // tutorial, so a separate canvas is made in that case too.
  if (canvas == nullptr || canvas->GetComponent<Canvas>() == nullptr) {
    canvas = ioScene.CreateObject("TutorialCanvas");
    canvas->AddComponent<Canvas>();
  }
  GameObject* tutorial = Node(ioScene, "SwerveTutorial", canvas);
  tutorial->AddComponent<SwerveTutorial>()->tutorialAnimationPlayTime = 2.5f;
  // Over the road in front of the runner, above the start button: the arrows, and a hand
  // swinging across them.
  GameObject* arrows = Node(ioScene, "Arrows", tutorial, Vec3(0.0f, -40.0f, 0.0f));
  UiImage(arrows, "swipe", Vec2(360.0f, 135.0f), Color(1, 1, 1, 0.9f));
  arrows->SetActive(false);
  GameObject* hand = Node(ioScene, "Hand", tutorial, Vec3(20.0f, -120.0f, 0.0f));
  UiImage(hand, "hand", Vec2(128.0f, 160.0f));
  // From its rest at x 20 the hand swings between -120 and 160, inside the arrows, which are 360
  // pixels wide and reach from -180 to 180.
  hand->AddComponent<HintSwing>()->amplitude = 140.0f;
  hand->SetActive(false);
  return tutorial;
}

// Both checks come before the first object is created, so a call that returns false leaves the
// scene as it was. outReport may be null and is written only on failure.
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
  // Centred half its height below zero, so the surface lies at y 0, the level from which the
  // bench, the tables and the backstop are measured.
  Block(ioScene, "Ground", range, Vec3(0.0f, -0.5f, 14.0f), Vec3(40.0f, 1.0f, 60.0f),
        Mat("throw_ground", Color(0.72f, 0.86f, 0.64f, 1)));
  Block(ioScene, "Bench", range, Vec3(0.0f, kBenchTop * 0.5f, 0.9f), Vec3(2.6f, kBenchTop, 0.7f),
        Mat("throw_bench", Color(0.66f, 0.58f, 0.78f, 1)));
  Block(ioScene, "Backstop", range, Vec3(0.0f, 1.5f, 13.0f), Vec3(12.0f, 3.0f, 0.4f),
        Mat("throw_backstop", Color(0.98f, 0.90f, 0.78f, 1)));
  BuildTargets(ioScene, range);

  GameObject* throwPoint = Node(ioScene, "ThrowPosition", range, kThrowPosition);
  GameObject* balls = ioScene.CreateObject("Throwables", range);
  // One colour for each ball: the length of this array and the count of the loop below have to
  // agree.
  const Color ballColors[4] = {Color(1.0f, 0.55f, 0.70f, 1), Color(0.45f, 0.72f, 1.0f, 1),
                               Color(1.0f, 0.84f, 0.35f, 1), Color(0.55f, 0.88f, 0.60f, 1)};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "throw_ball_" + std::to_string(i);
    // Puts the balls at x -0.9, -0.3, 0.3 and 0.9, each with its centre one radius above the
    // bench: 0.3 + 0.18 = 0.48.
    const Vec3 at(-0.9f + 0.6f * static_cast<float>(i), kBenchTop + kBallDiameter * 0.5f, 0.9f);
    Throwable(ioScene, balls, i, at, Mat(name.c_str(), ballColors[i]));
  }

  // The dots: one template, copied once by the trajectory before its first frame.
  GameObject* dots = ioScene.CreateObject("Dots", range);
  GameObject* trajectoryObject = ioScene.CreateObject("Trajectory", range);
  auto* trajectory = trajectoryObject->AddComponent<ThrowTrajectory>();
  trajectory->dotsNumber = 24;
  trajectory->dotsParent = dots;
  trajectory->dotSpacing = 0.06f;
  trajectory->dotMinScale = 0.05f;
  trajectory->dotMaxScale = 0.16f;
  Material* dotLook = Mat("throw_dot", Color(1.0f, 1.0f, 1.0f, 1), Material::Shading::Unlit);
  // The trajectory keeps this recipe and runs it after this function has returned, so the material
  // pointer is captured by value. A dot gets a mesh but neither collider nor body, so it cannot
  // disturb the balls or targets.
  trajectory->dotTemplate = [dotLook](Scene& ioInner, GameObject* inParent) {
    GameObject* dot = ioInner.CreateObject("Dot", inParent);
    dot->SetLayer(PhysicsWorld::kIgnoreRaycastLayer);
    Shape(dot, "sphere", dotLook);
    return dot;
  };

  auto* manager = ioScene.CreateObject("ThrowManager")->AddComponent<ThrowManager>();
  manager->trajectory = trajectory;
  manager->throwPosition = &throwPoint->transform();
  manager->pushForce = 12.0f;
  manager->throwControlSpeed = 1.5f;

  // One fixed framing for every camera state: behind and above the throw position, the
  // bench below the picture's middle and both tables ahead.
  CameraRig rig = BuildCameraRig(ioScene, {"ShotCam00", "ShotCam01", "ShotCam02"});
  // No follow or lookAt is set, so the pose given here is the framing. All three shots share it,
  // and a change of state does not move the picture. The view's centre line passes over the bench
  // at about 2.5 - 4.5 * tan(12°) = 1.54, well above its top at 0.3.
  for (VirtualCamera* shot : rig.shots) {
    Transform& t = shot->transform();
    t.SetPosition(Vec3(0.0f, 2.5f, -3.6f));
    t.SetEulerAngles(Vec3(12.0f, 0.0f, 0.0f));
    shot->fieldOfView = 60.0f;
  }
  ioScene.CreateObject("AutoStart")->AddComponent<AutoStart>();
  return true;
}

void RegisterControlsPrefabs(PrefabRegistry& ioRegistry) {
  using Field = PrefabRegistry::FieldSpec;
  PrefabRegistry::Kind kind;
  kind.build = BuildIdleZone;
  kind.fields = {Field("speed", Field::Type::Integer).Range(1, 20)};
  kind.description = "a free-roam plaza beside the road: its Explore button swaps the drag for a joystick that "
                     "walks a buddy";
  // The zone lies beside the track rather than on it.
  kind.onRoad = false;
  // The registry takes over the description by move, so kind must not be read after this line.
  ioRegistry.Register("idle_zone", std::move(kind));
}

}  // namespace rs
