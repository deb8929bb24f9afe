#include "player/PlayerFactory.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "platform/time/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/input/LateralDrag.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/SplineFollower.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElement.h"
#include "player/AnimationManager.h"
#include "player/FinishController.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerChildController.h"
#include "player/PlayerCollision.h"
#include "player/PlayerController.h"
#include "player/PlayerLooks.h"
#include "player/WorldLabel.h"

namespace rs {

namespace {

GameObject* Node(Scene& ioScene, GameObject* inParent, const char* inName, Vec3 inPosition = Vec3(0.0f),
                 Vec3 inScale = Vec3(1.0f), Vec3 inEuler = Vec3(0.0f)) {
  GameObject* o = ioScene.CreateObject(inName, inParent);
  o->transform().SetLocalPosition(inPosition);
  o->transform().SetLocalScale(inScale);
  o->transform().SetLocalEulerAngles(inEuler);
  return o;
}

void Mesh(Scene& ioScene, GameObject* inParent, const char* inName, const char* inMesh, Material* inMaterial,
          Vec3 inPosition, Vec3 inScale, Vec3 inEuler = Vec3(0.0f)) {
  GameObject* o = Node(ioScene, inParent, inName, inPosition, inScale, inEuler);
  o->AddComponent<MeshRenderer>(MeshLibrary::Get().Builtin(inMesh), inMaterial);
}

ParticleSystem* Effect(Scene& ioScene, GameObject* inParent, const char* inName, Vec3 inPosition, Color inColor,
                       int inCount, float inGravity) {
  GameObject* o = Node(ioScene, inParent, inName, inPosition);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->color = inColor;
  ps->burstCount = inCount;
  ps->gravity = inGravity;
  ps->lifetime = 0.9f;
  return ps;
}

// The runner: a friendly primitive figure facing +z, 1.8 units tall.
GameObject* BuildFigure(Scene& ioScene, GameObject* inBody) {
  Material* suit = PlayerLooks::Get("runner_suit", Color(0.36f, 0.56f, 0.98f, 1));
  Material* skin = PlayerLooks::Get("figure_skin", Color(0.98f, 0.86f, 0.74f, 1));
  Material* shoes = PlayerLooks::Get("runner_shoes", Color(0.98f, 0.97f, 0.95f, 1));
  GameObject* figure = Node(ioScene, inBody, "Figure");
  Mesh(ioScene, figure, "torso", "capsule", suit, Vec3(0, 1.0f, 0), Vec3(0.62f, 0.42f, 0.5f));
  Mesh(ioScene, figure, "head", "sphere", skin, Vec3(0, 1.68f, 0), Vec3(0.52f));
  Mesh(ioScene, figure, "arm_left", "capsule", suit, Vec3(-0.42f, 1.08f, 0), Vec3(0.16f, 0.3f, 0.16f), Vec3(0, 0, -18));
  Mesh(ioScene, figure, "arm_right", "capsule", suit, Vec3(0.42f, 1.08f, 0), Vec3(0.16f, 0.3f, 0.16f), Vec3(0, 0, 18));
  Mesh(ioScene, figure, "leg_left", "capsule", suit, Vec3(-0.15f, 0.35f, 0), Vec3(0.18f, 0.3f, 0.18f));
  Mesh(ioScene, figure, "leg_right", "capsule", suit, Vec3(0.15f, 0.35f, 0), Vec3(0.18f, 0.3f, 0.18f));
  Mesh(ioScene, figure, "shoe_left", "box", shoes, Vec3(-0.15f, 0.06f, 0.06f), Vec3(0.18f, 0.12f, 0.3f));
  Mesh(ioScene, figure, "shoe_right", "box", shoes, Vec3(0.15f, 0.06f, 0.06f), Vec3(0.18f, 0.12f, 0.3f));
  return figure;
}

GameObject* BuildPlayerTree(Scene& ioScene) {
  PlayerLooks::CreateMaterials();
  GameObject* root = ioScene.CreateObject("Player");
  auto* controller = root->AddComponent<PlayerController>();
  root->AddComponent<PlayerCollision>();
  auto* body = root->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  auto* follower = root->AddComponent<SplineFollower>();
  follower->applyRotation = true;
  auto* animations = root->AddComponent<AnimationManager>();

  GameObject* character = Node(ioScene, root, "Body");
  character->SetTag("Player");
  auto* volume = character->AddComponent<Collider>();
  volume->shape = Collider::Box;
  volume->size = Vec3(0.8f, 1.8f, 0.6f);
  volume->center = Vec3(0, 0.9f, 0);
  volume->isTrigger = true;
  auto* drag = character->AddComponent<LateralDrag>();
  drag->SetEnabled(false);  // the level's start switches it on
  GameObject* figure = BuildFigure(ioScene, character);
  auto* run = character->AddComponent<Animator>();
  run->motionTarget = figure;
  run->AddState("Idle", 2.0f, true, Animator::Motion::Bob, 0.02f);
  run->AddState("Run", 0.4f, true, Animator::Motion::Bob, 0.08f);
  run->AddState("Cheer", 0.6f, true, Animator::Motion::Hop, 0.4f);
  run->defaultState = "Run";
  auto* offer = character->AddComponent<PlayerAnimator>();
  offer->playerAnimator = run;
  animations->playerAnimator = run;
  character->AddComponent<PlayerChildController>();

  GameObject* head = Node(ioScene, character, "StackHead", Vec3(0, PlayerLooks::kItemMaskHeight, 0.45f));
  GameObject* first = Node(ioScene, character, "FirstPos", Vec3(0, 0, 1.3f));
  GameObject* anchor = Node(ioScene, character, "LabelAnchor", Vec3(0, 2.35f, 0));
  ParticleSystem* sad =
      Effect(ioScene, character, "SadParticle", Vec3(0, 2.1f, 0), Color(0.55f, 0.62f, 0.80f, 1), 22, 9.0f);

  controller->stackObjects.emplace_back(&head->transform());
  controller->firstPos = &first->transform();
  controller->LateralDrag = drag;
  controller->sadParticle = sad;
  const Color bursts[] = {
      {1.0f, 0.85f, 0.35f, 1}, {1.0f, 0.55f, 0.78f, 1}, {0.45f, 0.70f, 1.0f, 1}, {0.60f, 0.90f, 0.60f, 1}};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "MaskBurst_" + std::to_string(i);
    controller->particles.emplace_back(Effect(ioScene, root, name.c_str(), Vec3(0.0f), bursts[i], 28, 4.0f));
  }

  // The money label, a canvas text placed over the runner every frame.
  GameObject* labelObject = ioScene.CreateObject("PlayerMoneyText");
  labelObject->AddComponent<UiElement>()->size = Vec2(240.0f, 70.0f);
  auto* text = labelObject->AddComponent<Text>();
  text->fontSize = 46.0f;
  text->color = Color(1.0f, 0.92f, 0.35f, 1);
  text->outline = true;
  text->text.reserve(24);
  text->SetText("0$");
  labelObject->SetActive(false);
  controller->playerText = text;
  anchor->AddComponent<WorldLabel>()->label = text;

  ioScene.CreateObject("FinishController")->AddComponent<FinishController>();
  return root;
}

}  // namespace

GameObject* BuildPlayer(Scene& ioScene) {
  // Built as one recipe, so every component wakes with its whole tree in place.
  GameObject* root = ioScene.Instantiate([](Scene& s, GameObject*) { return BuildPlayerTree(s); });
  if (DataManager* data = DataManager::Instance(); data && data->ShimmerMaterials.empty()) {
    for (Material* m : PlayerLooks::ShimmerMaterials()) data->ShimmerMaterials.push_back(m);
  }
  if (GameManager* game = GameManager::Instance()) {
    game->PlayerObject = root;
    game->PlayerChildObject = root->child(0);
  }
  return root;
}

}  // namespace rs
