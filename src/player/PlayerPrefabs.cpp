/*
 * Builds the objects a level places on the road, namely items, coins, obstacles, gates and the
 * finish, and registers a builder for each under its kind name. RegisterPlayerPrefabs creates the
 * shared materials first, then passes each builder with its fields and description to Install,
 * which wraps them in a registry entry. When run, a builder reads its parameters with defaults,
 * creates a root, and adds the collider, the behaviour component and the primitive meshes. The
 * field names declared at registration must match the keys the builders read, and the layers set
 * here are what the player's collision handler switches on.
 */
#include "player/PlayerPrefabs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "level/ObstacleRotation.h"
#include "level/PrefabParams.h"
#include "level/PrefabRegistry.h"
#include "platform/camera/OccluderFade.h"
#include "platform/physics/BodyDef.h"
#include "platform/physics/ColliderDef.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshDef.h"
#include "platform/render/ParticleDef.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/ObjectDef.h"
#include "platform/time/Animator.h"
#include "player/CollectibleManager.h"
#include "player/FeatherMachine.h"
#include "player/FigurePose.h"
#include "player/LevelFinish.h"
#include "player/ObjectChanger.h"
#include "player/ObjectFollower.h"
#include "player/ObjectFormations.h"
#include "player/ObstacleHit.h"
#include "player/ObstacleManager.h"
#include "player/PaintBlue.h"
#include "player/PlayerLooks.h"
#include "player/ShimmerAnimation.h"
#include "player/ShimmerCollision.h"
#include "player/WornMaskShape.h"

namespace rs {

namespace {

using Field = PrefabRegistry::FieldSpec;
using Type = Field::Type;
using Shading = Material::Shading;

// These three repeat the layer values PlayerCollision reacts to, so a change has to be made in
// both places or the player stops noticing the objects.
constexpr int kItemLayer = 6;
constexpr int kFinishEntryLayer = 10;
constexpr int kMaskPointLayer = 11;

// Layout of the finish along its own +z (world units from the entry).
constexpr float kCharacterSide = 2.6f;    // figures line the road
constexpr float kFirstCharacterZ = 5.0f;  // then every 3.5 units, two abreast
constexpr float kCharacterStep = 3.5f;
constexpr float kFirstMaskPointZ = 14.0f;
constexpr float kStopRoom = 4.0f;

// A kinematic body: the object's volumes report to it, and it moves only by code.
constexpr BodyDef kMovedByCode{.isKinematic = true, .useGravity = false};

// Numbered("MaskPose", 2) gives "MaskPose_2". snprintf cuts a name at 47 characters instead of
// overrunning the buffer, and the returned string is a copy, so the local array may go out of
// scope.
std::string Numbered(const char* inBase, int inIndex) {
  char name[48];
  std::snprintf(name, sizeof name, "%s_%d", inBase, inIndex);
  return name;
}

// ---- item ---------------------------------------------------------------------------

// The shape of the undecorated mask: the one of the worn market mask look, else the oval.
std::string_view BaseMaskMesh() {
  // The look's shape is used only when the component exists and names a mesh; a missing instance
  // and an empty name both end at the oval. The result is a view and not a copy, so the name
  // behind it has to stay valid until the item's meshes are made.
  if (const WornMaskShape* worn = WornMaskShape::Instance()) {
    if (const std::string_view mesh = worn->wornMaskMesh(); !mesh.empty()) return mesh;
  }
  return "mask_oval";
}

// The base formation wears the shape of the worn mask look; the shape gates still give
// their own shapes (formation 1 the cat-eye, 2 the diamond) whatever the base looks like.
GameObject* BuildItem(Scene& ioScene, GameObject* inParent, const PrefabParams&) {
  // The position in these arrays is the index used elsewhere: formation 0 to 2 for the shape and
  // look 0 to 2 for white, blue and pink, as in PlayerLooks. Reordering one array alone would pair
  // names with the wrong mesh or material.
  static constexpr const char* kFormationNames[] = {"Formation_Oval", "Formation_CatEye", "Formation_Diamond"};
  const std::string_view formationMeshes[] = {BaseMaskMesh(), "mask_cateye", "mask_diamond"};
  static constexpr const char* kLookNames[] = {"Look_White", "Look_Blue", "Look_Pink"};
  static constexpr const char* kEffectNames[] = {"Effect_White", "Effect_Blue", "Effect_Pink"};
  const float maskHeight = PlayerLooks::kItemMaskHeight;

  // Layer 6 is what makes the item collectable; on pickup the player's handler moves it to layer
  // 7, the layer that gates and knock obstacles look for.
  GameObject* root = CreateObject(ioScene, inParent, {.name = "item", .layer = kItemLayer});
  // The volume is centred on the mask and not on the root: 0.7 plus and minus 0.4 covers heights
  // 0.3 to 1.1.
  AddCollider(root, {.center = {0, maskHeight, 0}, .size = {1.0f, 0.8f, 0.6f}});
  // Its own body makes the item's touches report to the item. Without it, an item carried under
  // the player's root would report to the player's body.
  AddBody(root, kMovedByCode);
  root->AddComponent<ObjectFollower>();
  auto* formations = root->AddComponent<ObjectFormations>();

  for (int f = 0; f < 3; ++f) {
    // The mask faces the runner, who comes from -z.
    GameObject* formation = CreateChild(
        root, {.name = kFormationNames[f], .position = {0, maskHeight, 0}, .euler = {0, 180, 0}, .active = f == 0});
    // Three looks in each of three formations make nine masks, of which just one shows at the
    // start: the white look of formation 0. Each look carries a hidden plume in its own colour, so
    // switching the look also switches to the matching plume.
    for (int l = 0; l < 3; ++l) {
      GameObject* look = CreateMeshChild(formation, {.name = kLookNames[l], .active = l == 0},
                                         {.mesh = formationMeshes[f], .material = PlayerLooks::MaskMaterial(l)});
      CreateMeshChild(look, {.name = "Feathers", .position = {0, 0.2f, 0.02f}, .scale = Vec3(0.55f), .active = false},
                      {.mesh = "plume", .material = PlayerLooks::FeatherMaterial(l)});
    }
    formations->objectFormations.emplace_back(formation);
  }
  // Must name the formation built active above, which is index 0, so that the component's state
  // agrees with what is visible.
  formations->currentObj = formations->objectFormations[0];
  // One burst per look, in look order and look colour, at mask height. Each is set to play on
  // awake but left inactive at the end of the build.
  for (int e = 0; e < 3; ++e) {
    GameObject* effect = CreateChild(root, {.name = kEffectNames[e], .position = {0, maskHeight, 0}});
    AddParticles(effect, {.color = PlayerLooks::LookColor(e),
                          .burstCount = 18,
                          .lifetime = 0.7f,
                          .speed = 3.0f,
                          .size = 0.16f,
                          .playOnAwake = true});
    effect->SetActive(false);
  }
  return root;
}

// ---- coin ---------------------------------------------------------------------------

GameObject* BuildCoin(Scene& ioScene, GameObject* inParent, const PrefabParams&) {
  GameObject* root = ioScene.CreateObject("coin", inParent);
  // The volume sits on the root at the height of the visible coin, while the spin animates the
  // pivot, so the turning does not touch the trigger.
  AddCollider(root, {.shape = Collider::Sphere, .center = {0, 1.0f, 0}});
  root->AddComponent<CollectibleManager>();
  GameObject* pivot =
      CreateMeshChild(root, {.name = "Pivot", .position = {0, 1.0f, 0}, .scale = Vec3(0.9f)},
                      {.mesh = "coin", .material = PlayerLooks::Get("coin_gold", Color(1.0f, 0.80f, 0.25f, 1))});
  auto* spin = pivot->AddComponent<Animator>();
  spin->AddState("Spin", 1.6f, true, Animator::Motion::Spin);
  return root;
}

// ---- obstacles ----------------------------------------------------------------------

// The hazard's main colour: the level's `color` where it gives one (a pattern of its own
// look), else inDefault. Materials are shared by colour.
Material* HazardPaint(const PrefabParams& inP, Material* inDefault) {
  // Without a colour in the level the caller's shared material is used and no new one is created.
  if (!inP.Has("color")) return inDefault;
  const Color c = inP.ColorValue("color");
  char name[48];
  // The name is the cache key: each channel is clamped to 0..1 and rounded to a byte, so (1, 0.5,
  // 0) becomes "hazard_ff8000". Two colours that round to the same bytes share one material, in
  // the colour that came first.
  std::snprintf(name, sizeof name, "hazard_%02x%02x%02x", static_cast<int>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f),
                static_cast<int>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f),
                static_cast<int>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f));
  // The level's alpha is dropped, so a hazard painted by the level is always opaque.
  return PlayerLooks::Get(name, Color(c.r, c.g, c.b, 1.0f));
}

GameObject* BuildObstacle(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const Vec3 size = inP.Vector("size", Vec3(1.6f, 1.2f, 1.0f));
  GameObject* root = ioScene.CreateObject("obstacle", inParent);
  // The body on the root collects the touches of the collider on the pivot below, which is how
  // they reach the component on the root.
  AddBody(root, kMovedByCode);
  root->AddComponent<ObstacleManager>();
  // Raised by half the height so that the block stands on the ground: the default height of 1.2
  // puts the centre at 0.6.
  GameObject* pivot = CreateChild(root, {.name = "Pivot", .position = {0, size.y * 0.5f, 0}});
  AddCollider(pivot, {.size = size});
  CreateMeshChild(pivot, {.name = "block", .scale = size},
                  {.mesh = "box", .material = HazardPaint(inP, PlayerLooks::HazardOrange())});
  // The stripe lies on the side that faces the approaching runner. With a depth of 1.0 its centre
  // is at z = -0.51 and it is 0.02 thick, so it sits just in front of the block's face and does
  // not share a plane with it, which would flicker.
  CreateMeshChild(
      pivot,
      {.name = "stripe", .position = {0, 0, -size.z * 0.5f - 0.01f}, .scale = {size.x * 1.01f, size.y * 0.3f, 0.02f}},
      {.mesh = "box", .material = PlayerLooks::HazardRed()});
  // A warning light turning on top.
  GameObject* beacon = CreateMeshChild(
      pivot, {.name = "Beacon", .position = {0, size.y * 0.5f + 0.25f, 0}, .scale = {0.35f, 0.5f, 0.35f}},
      {.mesh = "cone", .material = PlayerLooks::HazardRed()});
  // Only the beacon turns; the pivot that holds the collider stays still.
  beacon->AddComponent<Animator>()->AddState("Turn", 1.0f, true, Animator::Motion::Spin);
  return root;
}

GameObject* BuildKnockObstacle(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const Vec3 size = inP.Vector("size", Vec3(2.4f, 1.0f, 0.5f));
  GameObject* root = ioScene.CreateObject("knock_obstacle", inParent);
  AddBody(root, kMovedByCode);
  root->AddComponent<ObstacleHit>();
  // A bar spinning about the running direction around a hub at its middle: it sweeps the
  // width of the bar, at the height of the stacked masks.
  const float hub = std::max(size.y * 0.5f, 0.6f);
  // The post stands 0.35 behind the bar, on the side away from the oncoming runner, and hangs from
  // the root so that it does not turn with the bar.
  CreateMeshChild(root, {.name = "post", .position = {0, hub * 0.5f, 0.35f}, .scale = {0.25f, hub, 0.25f}},
                  {.mesh = "cylinder", .material = PlayerLooks::HazardDark()});
  // Half the bar's height, but at least 0.6: the default height of 1.0 would give 0.5 and is
  // lifted to 0.6, which keeps a thin bar near the masks at 0.7.
  GameObject* pivot = CreateChild(root, {.name = "Pivot", .position = {0, hub, 0}});
  // The collider belongs to the turning pivot, so the trigger follows the bar instead of filling
  // the whole circle it sweeps.
  AddCollider(pivot, {.size = size});
  CreateMeshChild(pivot, {.name = "bar", .scale = size},
                  {.mesh = "box", .material = HazardPaint(inP, PlayerLooks::HazardRed())});
  // Two percent larger than the bar in height and depth, so the bands stand out from its faces
  // instead of sharing them. On the default bar of 2.4 they are 0.288 wide and sit at x = -0.72
  // and 0.72.
  const Vec3 band(size.x * 0.12f, size.y * 1.02f, size.z * 1.02f);
  CreateMeshChild(pivot, {.name = "band_left", .position = {-size.x * 0.3f, 0, 0}, .scale = band},
                  {.mesh = "box", .material = PlayerLooks::HazardOrange()});
  CreateMeshChild(pivot, {.name = "band_right", .position = {size.x * 0.3f, 0, 0}, .scale = band},
                  {.mesh = "box", .material = PlayerLooks::HazardOrange()});
  CreateMeshChild(pivot, {.name = "hub", .position = {0, 0, 0.1f}, .euler = {90, 0, 0}, .scale = {0.45f, 0.3f, 0.45f}},
                  {.mesh = "cylinder", .material = PlayerLooks::HazardDark()});
  pivot->AddComponent<ObstacleRotation>()->speed = 120.0f;
  return root;
}

// ---- gates --------------------------------------------------------------------------

// A translucent arch spanning `width` with a trigger across its opening and a big icon.
GameObject* GateFrame(Scene& ioScene, GameObject* inParent, const PrefabParams& inP, const char* inName,
                      Material* inArch) {
  // The arch mesh is 6 units wide at scale 1, so a width of 3 scales it by 0.5 while its height
  // stays the same. The trigger takes the width directly and reaches from the ground to height 3.
  // The gate gets no body; the items that enter bring theirs.
  const float width = inP.Float("width", 6.0f);
  GameObject* root = ioScene.CreateObject(inName, inParent);
  AddCollider(root, {.center = {0, 1.5f, 0}, .size = {width, 3.0f, 0.6f}});
  CreateMeshChild(root, {.name = "arch", .scale = {width / 6.0f, 1.0f, 1.0f}}, {.mesh = "arch", .material = inArch});
  return root;
}

GameObject* BuildShapeGate(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // This one flag picks the object name, the component's setting and the icon, so the shape shown
  // is the shape given. The arch and icon materials are common to both variants.
  const bool diamond = inP.Bool("isDiamond", false);
  GameObject* root = GateFrame(ioScene, inParent, inP, diamond ? "gate_shape_diamond" : "gate_shape_cateye",
                               PlayerLooks::Get("gate_shape", Color(0.70f, 0.50f, 0.95f, 0.45f), Shading::Translucent));
  root->AddComponent<ObjectChanger>()->isDiamond = diamond;
  CreateMeshChild(root, {.name = "icon", .position = {0, 2.3f, 0}, .euler = {0, 180, 0}, .scale = Vec3(1.3f)},
                  {.mesh = diamond ? "mask_diamond" : "mask_cateye",
                   .material = PlayerLooks::Get("gate_shape_icon", Color(0.62f, 0.40f, 0.92f, 1))});
  return root;
}

GameObject* BuildPaintGate(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const bool blue = inP.Bool("isBlue", true);
  // Look index 1 is blue and 2 is pink, the same numbers the icon's paint uses below. The arch
  // takes the colour with alpha 0.45 so that the road stays visible through it.
  const Color c = PlayerLooks::LookColor(blue ? 1 : 2);
  GameObject* root =
      GateFrame(ioScene, inParent, inP, blue ? "gate_paint_blue" : "gate_paint_pink",
                blue ? PlayerLooks::Get("gate_paint_blue", Color(c.r, c.g, c.b, 0.45f), Shading::Translucent)
                     : PlayerLooks::Get("gate_paint_pink", Color(c.r, c.g, c.b, 0.45f), Shading::Translucent));
  root->AddComponent<PaintBlue>()->isBlue = blue;
  // A paint drop: a ball with a cone on top, and a mask in the gate's colour.
  Material* paint = PlayerLooks::MaskMaterial(blue ? 1 : 2);
  GameObject* icon = CreateChild(root, {.name = "icon", .position = {0, 2.3f, 0}});
  CreateMeshChild(icon, {.name = "drop", .position = {0, -0.1f, 0}, .scale = Vec3(0.8f)},
                  {.mesh = "sphere", .material = paint});
  CreateMeshChild(icon, {.name = "tip", .position = {0, 0.45f, 0}, .scale = {0.56f, 0.6f, 0.56f}},
                  {.mesh = "cone", .material = paint});
  return root;
}

GameObject* BuildShimmerGate(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  GameObject* root =
      GateFrame(ioScene, inParent, inP, "gate_shimmer",
                PlayerLooks::Get("gate_shimmer", Color(1.0f, 0.84f, 0.30f, 0.45f), Shading::Translucent));
  root->AddComponent<ShimmerCollision>();
  // The scale of 1.3 is on the icon object itself, which holds both the renderer and the animation
  // that works on it.
  GameObject* icon = CreateChild(root, {.name = "icon", .position = {0, 2.3f, 0}, .scale = Vec3(1.3f)});
  icon->AddComponent<SkinnedMeshRenderer>(
      MeshLibrary::Get().Builtin("diamond"),
      PlayerLooks::Get("gate_shimmer_icon", Color(1.0f, 0.86f, 0.40f, 1), Shading::Shimmer));
  auto* pulse = icon->AddComponent<ShimmerAnimation>();
  pulse->smoothTime = 40.0f;
  pulse->smoothTime2 = 40.0f;
  return root;
}

GameObject* BuildFeatherGate(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  const float width = inP.Float("width", 6.0f);
  GameObject* root =
      GateFrame(ioScene, inParent, inP, "gate_feather",
                PlayerLooks::Get("gate_feather", Color(0.45f, 0.85f, 0.50f, 0.45f), Shading::Translucent));
  // The machine on top of the arch: a housing whose lid opens to release feathers.
  Material* green = PlayerLooks::Get("gate_feather_machine", Color(0.40f, 0.78f, 0.46f, 1));
  GameObject* machine = CreateChild(root, {.name = "Machine", .position = {0, 4.75f, 0}});
  // Half the gate's width, at most 2.2: a width of 3 gives 1.5, while the default of 6 would give
  // 3 and is capped. The lid's panel repeats the expression and has to change with it.
  CreateMeshChild(machine, {.name = "housing", .scale = {std::min(width * 0.5f, 2.2f), 0.7f, 0.8f}},
                  {.mesh = "box", .material = green});
  // The lid's origin is the hinge, at the top rear edge of the housing (0.7 / 2 = 0.35 up, 0.8 / 2
  // = 0.4 back). The panel is shifted forward by 0.4 to cover the housing, so turning the lid
  // swings it about that edge and not about its middle.
  GameObject* lid = CreateChild(machine, {.name = "Lid", .position = {0, 0.35f, 0.4f}});
  CreateMeshChild(
      lid, {.name = "panel", .position = {0, 0.04f, -0.4f}, .scale = {std::min(width * 0.5f, 2.2f), 0.08f, 0.8f}},
      {.mesh = "box", .material = PlayerLooks::Get("gate_feather_lid", Color(0.70f, 0.95f, 0.72f, 1))});
  CreateMeshChild(machine, {.name = "icon", .position = {0, -0.2f, -0.5f}, .euler = {0, 180, 0}, .scale = Vec3(0.9f)},
                  {.mesh = "plume", .material = PlayerLooks::FeatherMaterial(0)});
  // The animator is on the root beside the gate component, but its motion goes to the lid, so the
  // arch and trigger do not move.
  auto* animator = root->AddComponent<Animator>();
  animator->motionTarget = lid;
  animator->AddParameter("open", false);
  animator->AddState("Closed", 1.0f, true, Animator::Motion::None);
  Animator::State& open = animator->AddState("Open", 1.0f, true, Animator::Motion::Open, 75.0f);
  // The lid is fully open at the middle of the clip: the machine holds there while items pass.
  open.events.push_back(Animator::ClipEvent{0.5f, FeatherMachine::kFreezeEvent, {}});
  // The lid stays closed until the "open" parameter becomes true; the parameter starts out false.
  animator->AddTransition("Closed", "Open", "open", true);
  auto* gate = root->AddComponent<FeatherMachine>();
  gate->_animator = animator;
  return root;
}

// ---- finish -------------------------------------------------------------------------

// A finish figure built from primitives, facing its local +z, with its reactions.
LevelEndCharacters BuildFigure(GameObject* inParent, int inIndex, Vec3 inPosition, float inYaw) {
  // The character object keeps position and yaw, the figure below it takes the animator's motion
  // and the rig below that the cheer's hop. With separate objects the motions add up instead of
  // overwriting each other.
  GameObject* c =
      CreateChild(inParent, {.name = Numbered("Character", inIndex), .position = inPosition, .euler = {0, inYaw, 0}});
  GameObject* figure = CreateChild(c, {.name = "Figure"});
  // The parts hang from a rig that the cheer lifts (the animator moves the figure itself).
  GameObject* rig = CreateChild(figure, {.name = "Rig"});
  const Color tint = PlayerLooks::FigureColor(inIndex);
  Material* skin = PlayerLooks::Get("figure_skin", Color(0.98f, 0.86f, 0.74f, 1));
  // Cloth is shared by index modulo 6: figure 7 gets "figure_1" again, in the colour that material
  // was created with. The tint still colours that figure's own burst.
  Material* cloth = PlayerLooks::Get(("figure_" + std::to_string(inIndex % 6)).c_str(), tint);
  const MeshDef capsule{.mesh = "capsule", .material = cloth};
  CreateMeshChild(rig, {.name = "body", .position = {0, 1.0f, 0}, .scale = {0.7f, 0.5f, 0.7f}}, capsule);
  GameObject* head = CreateMeshChild(rig, {.name = "head", .position = {0, 1.75f, 0}, .scale = Vec3(0.6f)},
                                     {.mesh = "sphere", .material = skin});
  CreateMeshChild(head, {.name = "face"}, {.mesh = "face", .material = PlayerLooks::FaceMaterial()});
  auto* pose = c->AddComponent<FigurePose>();
  pose->hopTarget = rig;
  pose->cheerHop = 0.45f;
  // Indices 0, 1 and 2 get 0.45, 0.49 and 0.53 seconds, then the cycle repeats.
  pose->cheerTime = 0.45f + 0.04f * static_cast<float>(inIndex % 3);  // not all in step
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.0f : 1.0f;
    GameObject* shoulder = CreateChild(
        rig,
        {.name = side == 0 ? "arm_left" : "arm_right", .position = {0.45f * x, 1.38f, 0}, .euler = {0, 0, 20 * x}});
    CreateMeshChild(shoulder, {.name = "sleeve", .position = {0, -0.28f, 0}, .scale = {0.18f, 0.3f, 0.18f}}, capsule);
    GameObject* hip =
        CreateChild(rig, {.name = side == 0 ? "leg_left" : "leg_right", .position = {0.16f * x, 0.56f, 0}});
    CreateMeshChild(hip, {.name = "trouser", .position = {0, -0.28f, 0}, .scale = {0.2f, 0.28f, 0.2f}}, capsule);
    (side == 0 ? pose->armLeft : pose->armRight) = shoulder;
    (side == 0 ? pose->legLeft : pose->legRight) = hip;
  }
  // Hung from the rig beside the head, so a mask placed here follows the hops and stays in front
  // of the face. The burst below hangs from the character and stays in place.
  GameObject* stick = CreateChild(rig, {.name = "stickPos", .position = {0, 1.78f, 0.32f}});
  GameObject* burstObject = CreateChild(c, {.name = "Burst", .position = {0, 2.0f, 0}});
  ParticleSystem* burst =
      AddParticles(burstObject, {.color = tint, .burstCount = 24, .lifetime = 0.7f, .speed = 3.0f, .size = 0.16f});

  auto* animator = c->AddComponent<Animator>();
  animator->motionTarget = figure;
  animator->AddState("Idle", 1.6f, true, Animator::Motion::Bob, 0.05f);
  animator->AddState("Cheer0", 0.55f, true, Animator::Motion::Hop, 0.55f);
  animator->AddState("Cheer1", 1.2f, true, Animator::Motion::Spin);
  // Reactions that keep the head, and so the mask just put on, upright: hops, a twirl, a
  // bounce (a sway or a nod would tilt the mask on the face).
  animator->AddState("Cheer2", 0.5f, true, Animator::Motion::Bob, 0.12f);
  animator->AddState("Cheer3", 0.38f, true, Animator::Motion::Hop, 0.28f);
  static constexpr const char* kParameters[] = {"0", "1", "2", "3"};
  // Parameter "2" leads from Idle to Cheer2, and so on for the four. No transition back to Idle is
  // added, so the names and the number of cheer states must match this loop.
  for (int r = 0; r < 4; ++r) {
    animator->AddParameter(kParameters[r], false);
    animator->AddTransition("Idle", "Cheer" + std::to_string(r), kParameters[r], true);
  }
  LevelEndCharacters record;
  record.Animator = animator;
  record.stickPos = &stick->transform();
  record.ParticleSystem = burst;
  return record;
}

// Path units a finish occupies from its distance on: entry and characters, the mask
// points and room to stop in.
float FinishLength(const PrefabParams& inP) {
  // Forty points at spacing 1 give 14 + 40 + 4 = 58. At least one point is counted, so the length
  // never drops below the first mask point, one spacing and the stopping room. It reads the same
  // keys and defaults as BuildFinish, and the two must stay in step.
  return kFirstMaskPointZ + static_cast<float>(std::max(1, inP.Int("maskPoints", 1))) * inP.Float("spacing", 1.0f) +
         kStopRoom;
}

GameObject* BuildFinish(Scene& ioScene, GameObject* inParent, const PrefabParams& inP) {
  // A negative count becomes 0, which leaves the loop below without a pass and the row empty.
  const int characters = std::max(inP.Int("characters", 6), 0);
  const int maskPoints = std::max(inP.Int("maskPoints", 1), 0);
  const float spacing = inP.Float("spacing", 1.0f);
  GameObject* root = ioScene.CreateObject("Finish", inParent);
  auto* finish = root->AddComponent<LevelFinish>();
  finish->maskPoints = maskPoints;

  GameObject* entry = CreateChild(root, {.name = "FinishEntry", .layer = kFinishEntryLayer});
  // Wider than the default gate: 8 units, with the 6-unit arch mesh scaled by 8 / 6 to match.
  AddCollider(entry, {.center = {0, 1.5f, 0}, .size = {8.0f, 3.0f, 0.5f}});
  GameObject* arch = CreateMeshChild(
      entry, {.name = "arch", .scale = {8.0f / 6.0f, 1.1f, 1.0f}},
      {.mesh = "arch",
       .material = PlayerLooks::Get("finish_arch", Color(1.0f, 0.97f, 0.90f, 0.55f), Shading::Translucent)});
  // The finish shot films the hand-out from behind the entry: the arch gives way.
  arch->AddComponent<OccluderFade>();

  GameObject* row = CreateChild(root, {.name = "Characters"});
  // Even indices stand left and odd ones right, and i / 2 is the row: figure 5 is on the right at
  // 5 + 2 * 3.5 = 12, just before the first mask point at 14. A seventh figure would stand at
  // 15.5, beside the points.
  for (int i = 0; i < characters; ++i) {
    const bool left = i % 2 == 0;
    const Vec3 at(left ? -kCharacterSide : kCharacterSide, 0.0f,
                  kFirstCharacterZ + static_cast<float>(i / 2) * kCharacterStep);
    // Turned back towards the entry and a little inwards: they face the finish camera, which
    // films them from behind the entry, and the runner coming down the road.
    finish->characters.push_back(BuildFigure(row, i, at, left ? 168.0f : -168.0f));
  }

  // Reference poses of a mask on a stick position: in front of the face, front outwards.
  GameObject* poses = CreateChild(root, {.name = "MaskPoses"});
  static constexpr float kPoseScale[] = {0.55f, 0.5f, 0.5f};
  // An item's mask hangs 0.7 above the item's root, so the pose moves the root down by that height
  // times the scale: 0.7 * 0.55 = 0.385 for formation 0. The mask's centre then lands on the stick
  // position. The half turn undoes the one inside the item. Poses are listed in formation order.
  for (int f = 0; f < 3; ++f) {
    GameObject* pose = CreateChild(poses, {.name = Numbered("MaskPose", f),
                                           .position = {0, -PlayerLooks::kItemMaskHeight * kPoseScale[f], 0.02f},
                                           .euler = {0, 180, 0},
                                           .scale = Vec3(kPoseScale[f])});
    finish->maskPoses.emplace_back(&pose->transform());
  }

  GameObject* points = CreateChild(root, {.name = "MaskPoints"});
  const MeshDef mark{.mesh = "box", .material = PlayerLooks::Get("finish_mark", Color(1.0f, 0.86f, 0.45f, 1))};
  for (int i = 0; i < maskPoints; ++i) {
    char name[32];
    // Padded to two digits, so point 7 is "MaskPoint_07"; from 100 on the number simply grows to
    // three.
    std::snprintf(name, sizeof name, "MaskPoint_%02d", i);
    GameObject* p = CreateChild(points, {.name = name,
                                         .position = {0, 0, kFirstMaskPointZ + static_cast<float>(i) * spacing},
                                         .layer = kMaskPointLayer});
    // Each point is 0.3 deep and the smallest registered spacing is 0.5, so neighbouring triggers
    // stay at least 0.2 apart and are entered separately.
    AddCollider(p, {.center = {0, 1.5f, 0}, .size = {6.0f, 3.0f, 0.3f}});
    CreateMeshChild(p, {.name = "mark", .position = {0, 0.01f, 0}, .scale = {5.6f, 0.02f, 0.22f}}, mark);
  }
  return root;
}

// ---- registration -------------------------------------------------------------------

std::vector<Field> GateFields() { return {Field("width", Type::Number).Range(1, 8)}; }

// The arguments taken by value are moved into the entry. The extent stays empty unless the caller
// gives one; the finish does, because its length depends on its parameters. Every kind installed
// here is marked as standing on the road.
void Install(PrefabRegistry& ioRegistry, const char* inKind, PrefabRegistry::Builder inBuild,
             std::vector<Field> inFields, const char* inDescription, PrefabRegistry::Extent inExtent = {}) {
  PrefabRegistry::Kind kind;
  kind.build = std::move(inBuild);
  kind.fields = std::move(inFields);
  kind.description = inDescription;
  kind.onRoad = true;
  kind.extent = std::move(inExtent);
  ioRegistry.Register(inKind, std::move(kind));
}

}  // namespace

void RegisterPlayerPrefabs(PrefabRegistry& ioRegistry) {
  // Done before the kinds are registered, so the shared materials are there when a builder first
  // runs. Calling it again after the player was built does no harm, as it is idempotent.
  PlayerLooks::CreateMaterials();
  const Field size("size", Type::Vector3);
  const Field color("color", Type::Color);
  // The gates share the width field; the two with a variant get a copy with their flag placed in
  // front.
  std::vector<Field> shape = GateFields();
  shape.insert(shape.begin(), Field("isDiamond", Type::Bool));
  std::vector<Field> paint = GateFields();
  paint.insert(paint.begin(), Field("isBlue", Type::Bool));
  Install(ioRegistry, "item", BuildItem, {}, "a loose item (a mask) the runner collects");
  Install(ioRegistry, "coin", BuildCoin, {}, "a coin pickup worth 5 coins");
  Install(ioRegistry, "obstacle", BuildObstacle, {size, color}, "a plain obstacle: a bump the runner feels");
  Install(ioRegistry, "knock_obstacle", BuildKnockObstacle, {size, color}, "a hazard that knocks stacked items off");
  Install(ioRegistry, "gate_shape", BuildShapeGate, shape, "a shape gate: cat-eye, or diamond with isDiamond");
  Install(ioRegistry, "gate_paint", BuildPaintGate, paint, "a paint gate: blue with isBlue, else pink");
  Install(ioRegistry, "gate_shimmer", BuildShimmerGate, GateFields(), "a shimmer gate: stacked items glitter");
  Install(ioRegistry, "gate_feather", BuildFeatherGate, GateFields(), "a feather gate: stacked items get a plume");
  Install(ioRegistry, "finish", BuildFinish,
          {Field("characters", Type::Integer).Range(6, 12), Field("maskPoints", Type::Integer, true).Range(1, 400),
           Field("spacing", Type::Number).Range(0.5, 5)},
          "the finish: entry, six characters and the mask points", FinishLength);
}

}  // namespace rs
