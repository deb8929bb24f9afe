// The object-building definitions: each field lands in the matching component field (a
// position never becomes a scale), a definition left at its defaults builds what the bare
// component is, and an object defined inactive wakes nothing until it is shown.
#include <gtest/gtest.h>

#include "platform/physics/BodyDef.h"
#include "platform/physics/ColliderDef.h"
#include "platform/render/MeshDef.h"
#include "platform/render/ParticleDef.h"
#include "platform/scene/ObjectDef.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ImageDef.h"
#include "platform/ui/TextDef.h"
#include "platform/ui/UiElement.h"

namespace rs {
namespace {

// Builds objects and components from definition structs and compares them with the values given or
// with components built without one. Values set on purpose differ from field to field, so that a
// mix-up shows. Definitions left empty are held against a bare object or component with exact
// equality, while ExpectNear allows 1e-4 for explicit transform values, since angles are rounded
// on their way through a rotation. Activation is followed separately by counting how often a probe
// component is enabled.
void ExpectNear(const Vec3& inA, const Vec3& inB) {
  EXPECT_NEAR(inA.x, inB.x, 1e-4f);
  EXPECT_NEAR(inA.y, inB.y, 1e-4f);
  EXPECT_NEAR(inA.z, inB.z, 1e-4f);
}

TEST(ObjectDefTest, EveryFieldLandsInItsOwnPlace) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  // Position and scale share no number, so a field written to the wrong place cannot pass by
  // chance.
  GameObject* o = CreateChild(
      root,
      {.name = "Arch", .position = {1, 2, 3}, .euler = {0, 90, 0}, .scale = {4, 5, 6}, .layer = 11, .tag = "Player"});
  EXPECT_EQ(o->name(), "Arch");
  EXPECT_EQ(o->transform().parent(), &root->transform());
  ExpectNear(o->transform().localPosition(), Vec3(1, 2, 3));
  ExpectNear(o->transform().localEulerAngles(), Vec3(0, 90, 0));
  ExpectNear(o->transform().localScale(), Vec3(4, 5, 6));
  EXPECT_EQ(o->layer(), 11);
  EXPECT_EQ(o->tag(), "Player");
  EXPECT_TRUE(o->activeSelf());

  // The defaults are those of a bare object, bit for bit.
  GameObject* plain = CreateChild(root, {.name = "plain"});
  GameObject* bare = scene.CreateObject("bare", root);
  EXPECT_EQ(plain->transform().localPosition(), bare->transform().localPosition());
  EXPECT_EQ(plain->transform().localRotation(), bare->transform().localRotation());
  EXPECT_EQ(plain->transform().localScale(), bare->transform().localScale());
  EXPECT_EQ(plain->tag(), bare->tag());
  EXPECT_EQ(plain->layer(), bare->layer());

  // With a null parent the object becomes a root of the scene passed in, where CreateChild above
  // placed it under the given object.
  GameObject* top = CreateObject(scene, nullptr, {.name = "top", .position = {0, 1, 0}});
  EXPECT_EQ(top->transform().parent(), nullptr);
}

// Counts its hooks, to see when a component wakes.
class Probe : public Component {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// An object defined inactive still gets its renderer. Adding the probe to it calls no OnEnable;
// the first and only call comes with SetActive(true), so the count goes from 0 to 1.
TEST(ObjectDefTest, InactiveIsAppliedAfterTheMeshAndWakesNothingBeforeShown) {
  Scene scene;
  GameObject* root = scene.CreateObject("root");
  GameObject* hidden = CreateMeshChild(root, {.name = "hidden", .active = false}, {.mesh = "box"});
  EXPECT_FALSE(hidden->activeSelf());
  ASSERT_NE(hidden->GetComponent<MeshRenderer>(), nullptr);
  auto* probe = hidden->AddComponent<Probe>();
  EXPECT_EQ(probe->enables, 0);
  hidden->SetActive(true);
  EXPECT_EQ(probe->enables, 1);
}

TEST(ObjectDefTest, MeshColourGoesToThePropertyBlockOnly) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");
  MeshRenderer* plain = AddMesh(o, {.mesh = "sphere"});
  // Leaving the colour out must leave the block empty, which is different from storing a default
  // colour in it.
  EXPECT_TRUE(plain->propertyBlock().isEmpty());
  GameObject* p = scene.CreateObject("p");
  MeshRenderer* tinted = AddMesh(p, {.mesh = "sphere", .color = Color(0.5f, 0.25f, 1, 1)});
  // The colour's parts are all exact in a float, so plain equality is enough after it is stored
  // and read back.
  EXPECT_EQ(tinted->propertyBlock().GetColor("_BaseColor"), Color(0.5f, 0.25f, 1, 1));
}

// A definition at its defaults must build the bare component: the defaults are copies of
// the components' own and would otherwise drift apart unseen.
TEST(ObjectDefTest, DefaultDefinitionsBuildBareComponents) {
  Scene scene;
  GameObject* o = scene.CreateObject("o");

  // The empty braces leave each field of the definition at its default. The comparisons go field
  // by field, so a field added to a component and its definition is covered only once it has a
  // line of its own here.
  const Collider* c = AddCollider(o, {});
  // The reference component is built directly and belongs to no object, so it shows the class's
  // own initial values.
  const Collider bareCollider;
  EXPECT_EQ(c->shape, bareCollider.shape);
  EXPECT_EQ(c->center, bareCollider.center);
  EXPECT_EQ(c->size, bareCollider.size);
  EXPECT_EQ(c->isTrigger, bareCollider.isTrigger);

  // The body joins the collider on the same object, and the particles follow, so the three are
  // also built side by side.
  const Rigidbody* b = AddBody(o, {});
  const Rigidbody bareBody;
  EXPECT_EQ(b->mass, bareBody.mass);
  EXPECT_EQ(b->isKinematic, bareBody.isKinematic);
  EXPECT_EQ(b->useGravity, bareBody.useGravity);
  EXPECT_EQ(b->linearDamping, bareBody.linearDamping);
  EXPECT_EQ(b->angularDamping, bareBody.angularDamping);

  const ParticleSystem* ps = AddParticles(o, {});
  const ParticleSystem bareParticles;
  EXPECT_EQ(ps->color, bareParticles.color);
  EXPECT_EQ(ps->burstCount, bareParticles.burstCount);
  EXPECT_EQ(ps->lifetime, bareParticles.lifetime);
  EXPECT_EQ(ps->speed, bareParticles.speed);
  EXPECT_EQ(ps->size, bareParticles.size);
  EXPECT_EQ(ps->gravity, bareParticles.gravity);
  EXPECT_EQ(ps->playOnAwake, bareParticles.playOnAwake);

  GameObject* u = scene.CreateObject("u");
  const Image* image = AddImage(u, {});
  const Image bareImage;
  const UiElement bareElement;
  // AddImage is given no element, yet the object has a UiElement afterwards. Its size, pivot and
  // stretch must match a bare one as well.
  const UiElement* element = u->GetComponent<UiElement>();
  EXPECT_EQ(element->size, bareElement.size);
  EXPECT_EQ(element->pivot, bareElement.pivot);
  EXPECT_EQ(element->stretch, bareElement.stretch);
  EXPECT_EQ(image->sprite, bareImage.sprite);
  EXPECT_EQ(image->color, bareImage.color);
  EXPECT_EQ(image->fillMethod, bareImage.fillMethod);
  EXPECT_EQ(image->fillAmount, bareImage.fillAmount);
  EXPECT_EQ(image->raycastTarget, bareImage.raycastTarget);

  // The text goes onto the object that already carries the image and its element.
  const Text* text = AddText(u, {});
  const Text bareText;
  EXPECT_EQ(text->text, bareText.text);
  EXPECT_EQ(text->fontSize, bareText.fontSize);
  EXPECT_EQ(text->color, bareText.color);
  EXPECT_EQ(text->alignment, bareText.alignment);
  EXPECT_EQ(text->outline, bareText.outline);
}

}  // namespace
}  // namespace rs
