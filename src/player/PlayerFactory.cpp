/*
 * Assembles the runner's object tree, wires its components to one another and hands the result to
 * the managers. BuildPlayer instantiates BuildPlayerTree as one recipe; that function makes the
 * root, the body and, through BuildFigure, the visible runner, then fills the controller's
 * references with the objects it has just made. Child order matters: the body has to be the root's
 * first child, because both BuildPlayer and the collision handler fetch it as child 0. The data
 * and game managers are filled last, and a null one is skipped.
 */
#include "player/PlayerFactory.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/base/Assert.h"
#include "platform/input/LateralDrag.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/ColliderDef.h"
#include "platform/render/MeshDef.h"
#include "platform/render/ParticleDef.h"
#include "platform/scene/ObjectDef.h"
#include "platform/spline/SplineFollower.h"
#include "platform/time/Animator.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiElement.h"
#include "player/AnimationManager.h"
#include "player/FigurePose.h"
#include "player/FinishController.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerChildController.h"
#include "player/PlayerCollision.h"
#include "player/PlayerController.h"
#include "player/PlayerLooks.h"
#include "player/WorldLabel.h"

namespace rs {

namespace {

// A one-shot effect child: bursts that fall back under gravity.
ParticleSystem* Effect(GameObject* inParent, const ObjectDef& inObject, Color inColor, int inCount, float inGravity) {
  return AddParticles(CreateChild(inParent, inObject),
                      {.color = inColor, .burstCount = inCount, .lifetime = 0.9f, .gravity = inGravity});
}

// The runner: a friendly primitive figure facing +z, 1.8 units tall, with a face, and arms
// and legs hung from shoulder and hip pivots so that FigurePose can swing them.
GameObject* BuildFigure(GameObject* inBody, FigurePose& ioPose) {
  const MeshDef suit{.mesh = "capsule", .material = PlayerLooks::Get("runner_suit", Color(0.36f, 0.56f, 0.98f, 1))};
  // The finish figures ask for the same name with the same colour. Get creates a material only
  // when the name is new, so a different colour in one place would depend on which caller ran
  // first.
  Material* skin = PlayerLooks::Get("figure_skin", Color(0.98f, 0.86f, 0.74f, 1));
  const MeshDef shoe{.mesh = "box", .material = PlayerLooks::Get("runner_shoes", Color(0.98f, 0.97f, 0.95f, 1))};
  GameObject* figure = CreateChild(inBody, {.name = "Figure"});
  CreateMeshChild(figure, {.name = "torso", .position = {0, 1.0f, 0}, .scale = {0.62f, 0.42f, 0.5f}}, suit);
  GameObject* head = CreateMeshChild(figure, {.name = "head", .position = {0, 1.68f, 0}, .scale = Vec3(0.52f)},
                                     {.mesh = "sphere", .material = skin});
  CreateMeshChild(head, {.name = "face"}, {.mesh = "face", .material = PlayerLooks::FaceMaterial()});
  for (int side = 0; side < 2; ++side) {
    // Mirror sign for the pair of limbs: side 0 puts the arm at x = -0.42 tilted by -18 degrees,
    // side 1 at +0.42 tilted by +18.
    const float x = side == 0 ? -1.0f : 1.0f;
    GameObject* shoulder = CreateChild(
        figure,
        {.name = side == 0 ? "arm_left" : "arm_right", .position = {0.42f * x, 1.34f, 0}, .euler = {0, 0, 18 * x}});
    CreateMeshChild(shoulder, {.name = "sleeve", .position = {0, -0.26f, 0}, .scale = {0.16f, 0.3f, 0.16f}}, suit);
    GameObject* hip =
        CreateChild(figure, {.name = side == 0 ? "leg_left" : "leg_right", .position = {0.15f * x, 0.62f, 0}});
    CreateMeshChild(hip, {.name = "trouser", .position = {0, -0.27f, 0}, .scale = {0.18f, 0.3f, 0.18f}}, suit);
    // The shoe's centre sits at 0.62 - 0.56 = 0.06, half its 0.12 height, so the sole rests on y =
    // 0.
    CreateMeshChild(hip, {.name = "shoe", .position = {0, -0.56f, 0.06f}, .scale = {0.18f, 0.12f, 0.3f}}, shoe);
    (side == 0 ? ioPose.armLeft : ioPose.armRight) = shoulder;
    (side == 0 ? ioPose.legLeft : ioPose.legRight) = hip;
  }
  // The outfits' extra pieces, hidden until an outfit with one is worn (MarketLooks): a cap
  // and a cape in the shoes' colour, a golden crown.
  GameObject* extras = CreateChild(figure, {.name = "Extras"});
  // Position and scale repeat those of the head, so the dome and brim are laid out in head units:
  // the dome's 0.3 becomes 0.3 * 0.52 = 0.156 above the head's centre. The cap is not a child of
  // the head, so a change to one has to be made to the other.
  GameObject* cap =
      CreateChild(extras, {.name = "Extra_cap", .position = {0, 1.68f, 0}, .scale = Vec3(0.52f), .active = false});
  CreateMeshChild(cap, {.name = "dome", .position = {0, 0.3f, -0.02f}, .scale = {1.06f, 0.62f, 1.06f}},
                  {.mesh = "sphere", .material = shoe.material});
  CreateMeshChild(
      cap, {.name = "brim", .position = {0, 0.24f, 0.5f}, .euler = {-12, 0, 0}, .scale = {0.62f, 0.06f, 0.46f}}, shoe);
  GameObject* cape = CreateChild(extras, {.name = "Extra_cape", .active = false});
  CreateMeshChild(cape, {.name = "cloth", .position = {0, 1.36f, -0.2f}, .scale = {0.85f, 0.95f, 1.0f}},
                  {.mesh = "cape", .material = shoe.material});
  GameObject* crown = CreateChild(
      extras,
      {.name = "Extra_crown", .position = {0, 1.9f, 0}, .euler = {-8, 0, 0}, .scale = Vec3(0.3f), .active = false});
  CreateMeshChild(
      crown, {.name = "band"},
      {.mesh = "crown",
       .material = PlayerLooks::Get("crown_gold", Color(1.0f, 0.82f, 0.30f, 1), Material::Shading::Shimmer)});
  return figure;
}

GameObject* BuildPlayerTree(Scene& ioScene) {
  PlayerLooks::CreateMaterials();
  GameObject* root = ioScene.CreateObject("Player");
  auto* controller = root->AddComponent<PlayerController>();
  root->AddComponent<PlayerCollision>();
  AddBody(root, {.isKinematic = true, .useGravity = false});
  auto* follower = root->AddComponent<SplineFollower>();
  follower->applyRotation = true;
  auto* animations = root->AddComponent<AnimationManager>();

  // Created before the mask bursts so that it becomes child 0 of the root. The collider goes here
  // and the body on the root, which is how its touches reach PlayerCollision.
  GameObject* character = CreateChild(root, {.name = "Body", .tag = "Player"});
  AddCollider(character, {.center = {0, 0.9f, 0}, .size = {0.8f, 1.8f, 0.6f}});
  auto* drag = character->AddComponent<LateralDrag>();
  drag->SetEnabled(false);  // the level's start switches it on
  auto* pose = character->AddComponent<FigurePose>();
  GameObject* figure = BuildFigure(character, *pose);
  auto* run = character->AddComponent<Animator>();
  // The animator moves the figure and not the body, so the bob leaves the collider, the stack head
  // and the label anchor, which hang from the body, where they are.
  run->motionTarget = figure;
  run->AddState("Idle", 2.0f, true, Animator::Motion::Bob, 0.02f);
  run->AddState("Run", 0.4f, true, Animator::Motion::Bob, 0.08f);
  run->AddState("Cheer", 0.6f, true, Animator::Motion::Hop, 0.4f);
  run->defaultState = "Run";
  pose->stateAnimator = run;
  auto* offer = character->AddComponent<PlayerAnimator>();
  offer->playerAnimator = run;
  animations->playerAnimator = run;
  character->AddComponent<PlayerChildController>();

  // The head sits at mask height, while the first position stays at height 0: an item's root is on
  // the ground and its mask is already raised by kItemMaskHeight inside the item.
  GameObject* head =
      CreateChild(character, {.name = "StackHead", .position = {0, PlayerLooks::kItemMaskHeight, 0.45f}});
  GameObject* first = CreateChild(character, {.name = "FirstPos", .position = {0, 0, 1.3f}});
  GameObject* anchor = CreateChild(character, {.name = "LabelAnchor", .position = {0, 2.35f, 0}});
  ParticleSystem* sad =
      Effect(character, {.name = "SadParticle", .position = {0, 2.1f, 0}}, Color(0.55f, 0.62f, 0.80f, 1), 22, 9.0f);

  // Has to be in place before an item is collected: a list of one entry is what ReturnIndex and
  // the finish check read as an empty stack.
  controller->stackObjects.emplace_back(&head->transform());
  controller->firstPos = &first->transform();
  controller->LateralDrag = drag;
  controller->sadParticle = sad;
  const Color bursts[] = {
      {1.0f, 0.85f, 0.35f, 1}, {1.0f, 0.55f, 0.78f, 1}, {0.45f, 0.70f, 1.0f, 1}, {0.60f, 0.90f, 0.60f, 1}};
  // The bursts hang from the root, after the body, as children 1 to 4, and enter the controller's
  // list in colour order.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "MaskBurst_" + std::to_string(i);
    controller->particles.emplace_back(Effect(root, {.name = name}, bursts[i], 28, 4.0f));
  }

  // The money label, a canvas text placed over the runner every frame.
  GameObject* labelObject = ioScene.CreateObject("PlayerMoneyText");
  labelObject->AddComponent<UiElement>()->size = Vec2(240.0f, 70.0f);
  Text* text = AddText(labelObject, {.text = "0$", .fontSize = 46.0f, .color = Color(1.0f, 0.92f, 0.35f, 1)});
  text->text.reserve(24);  // room for the longest amount, so counting up allocates nothing
  labelObject->SetActive(false);
  controller->playerText = text;
  // The label object lies outside the player's tree, so this anchor, 2.35 above the body's origin,
  // is what ties it to the runner.
  anchor->AddComponent<WorldLabel>()->label = text;

  ioScene.CreateObject("FinishController")->AddComponent<FinishController>();
  return root;
}

}  // namespace

GameObject* BuildPlayer(Scene& ioScene) {
  // Built as one recipe, so every component wakes with its whole tree in place.
  GameObject* root = ioScene.Instantiate([](Scene& s, GameObject*) { return BuildPlayerTree(s); });
  // Filled only while empty, so a list that is already there is neither replaced nor doubled. The
  // order of ShimmerMaterials must be kept, because items index into it.
  if (DataManager* data = DataManager::Instance(); data && data->ShimmerMaterials.empty()) {
    for (Material* m : PlayerLooks::ShimmerMaterials()) data->ShimmerMaterials.push_back(m);
  }
  RS_ASSERT(root->childCount() > 0, "the player tree has no body under its root");
  if (GameManager* game = GameManager::Instance()) {
    game->PlayerObject = root;
    game->PlayerChildObject = root->child(0);
  }
  return root;
}

}  // namespace rs
