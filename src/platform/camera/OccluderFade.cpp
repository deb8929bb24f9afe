/*
 * Fades the meshes under an object according to where the main camera's eye stands. Start records
 * the look of each renderer and prepares a faded one; Update rebuilds the world bounds, tests the
 * eye and then the sight line, and moves one shared alpha towards 0 or 1. Apply puts that alpha on
 * the recorded pieces, and at 1 it restores what Start recorded, which is also how OnDisable
 * undoes a fade.
 */
#include "platform/camera/OccluderFade.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/FieldWriter.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace rs {

namespace {

// Depth first, parent before children: a tagged object wins over tagged ones below it.
GameObject* FindTagged(GameObject* inRoot, std::string_view inTag) {
  if (inRoot->CompareTag(inTag)) return inRoot;
  for (int i = 0; i < inRoot->childCount(); ++i) {
    if (GameObject* found = FindTagged(inRoot->child(i), inTag)) return found;
  }
  return nullptr;
}

MeshBounds Grown(const MeshBounds& inBox, float inBy) { return {inBox.min - Vec3(inBy), inBox.max + Vec3(inBy)}; }

// Bounds that any point grows.
MeshBounds Empty() {
  // The limits are swapped, so the first point replaces both. lowest() is needed because min() of
  // a float is the smallest positive value.
  return {Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
}

// inBox, or the point inAt when nothing grew it.
MeshBounds Settled(const MeshBounds& inBox, const Vec3& inAt) {
  // Testing x is enough, since Grow changes the three axes together.
  return inBox.min.x <= inBox.max.x ? inBox : MeshBounds{inAt, inAt};
}


}  // namespace

// All eight corners are transformed because a rotation can make any of them the outermost. The
// result encloses the turned local box, so it can be larger than the mesh itself.
void OccluderFade::Grow(MeshBounds& ioBox, const MeshRenderer& inRenderer) {
  if (inRenderer.mesh == kNoMesh) return;
  const MeshBounds& local = MeshLibrary::Get().Bounds(inRenderer.mesh);
  const Mat4 toWorld = inRenderer.transform().localToWorld();
  for (int c = 0; c < 8; ++c) {
    // The bits of c pick the side per axis: c = 5 takes max x, min y, max z.
    const Vec3 corner((c & 1) ? local.max.x : local.min.x, (c & 2) ? local.max.y : local.min.y,
                      (c & 4) ? local.max.z : local.min.z);
    const Vec3 p(toWorld * Vec4(corner, 1.0f));
    ioBox.min = glm::min(ioBox.min, p);
    ioBox.max = glm::max(ioBox.max, p);
  }
}

MeshBounds OccluderFade::BoundsOf(const GameObject& inRoot) {
  std::vector<MeshRenderer*> renderers;
  inRoot.GetComponentsInChildren(renderers, true);
  MeshBounds box = Empty();
  for (const MeshRenderer* r : renderers) Grow(box, *r);
  return Settled(box, inRoot.transform().position());
}

// For a segment from x = 0 to x = 10 along the axis, a box at x 4..6 gives 0.4..0.6 and is met if
// y and z lie inside; a box at 12..14 gives enter 1.2 above leave 1 and is missed. Touching counts
// as meeting.
bool OccluderFade::SegmentMeetsBox(const Vec3& inA, const Vec3& inB, const MeshBounds& inBox) {
  // Slabs: the part of the segment (0..1) inside each pair of planes, intersected.
  float enter = 0.0f, leave = 1.0f;
  const Vec3 d = inB - inA;
  for (int axis = 0; axis < 3; ++axis) {
    // Nearly parallel to these planes: dividing would blow up, so the start point alone decides.
    if (std::abs(d[axis]) < 1e-6f) {
      if (inA[axis] < inBox.min[axis] || inA[axis] > inBox.max[axis]) return false;
      continue;
    }
    float t0 = (inBox.min[axis] - inA[axis]) / d[axis];
    float t1 = (inBox.max[axis] - inA[axis]) / d[axis];
    // A segment running towards the negative side reaches the max plane first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

float OccluderFade::DistanceToBox(const Vec3& inPoint, const MeshBounds& inBox) {
  const Vec3 nearest = glm::clamp(inPoint, inBox.min, inBox.max);
  return glm::distance(inPoint, nearest);
}

void OccluderFade::Start() {
  std::vector<MeshRenderer*> renderers;
  gameObject()->GetComponentsInChildren(renderers, true);
  pieces_.clear();
  for (MeshRenderer* r : renderers) {
    Piece p;
    p.renderer = r;
    p.own = r->sharedMaterial;
    r->GetPropertyBlock(p.block);
    p.color = r->EffectiveColor();
    p.visible = r->visible;
    const Material& drawn = r->EffectiveMaterial();
    if (drawn.shading != Material::Shading::Translucent) {
      p.twin = MaterialLibrary::Get().GetOrCreate(drawn.name + "~faded", drawn.color, Material::Shading::Translucent);
      // GetOrCreate is given only name, colour and shading, so the texture is set separately.
      p.twin->baseMap = drawn.baseMap;
    }
    // The faded look: the same overrides with the colour's alpha driven.
    p.faded = p.block;
    p.faded.SetColor("_BaseColor", p.color);
    pieces_.push_back(std::move(p));
  }
  // The subject is looked up only here; Update uses the sight line only while this reference is
  // alive.
  for (GameObject* root : gameObject()->scene().Roots()) {
    if (GameObject* found = FindTagged(root, subjectTag)) {
      subject_ = found;
      break;
    }
  }
}

void OccluderFade::Update() {
  MeshBounds box = Empty();
  for (const Piece& p : pieces_) {
    if (const MeshRenderer* r = p.renderer.get()) Grow(box, *r);
  }
  bounds_ = Settled(box, transform().position());
  inTheWay_ = false;
  if (const Camera* camera = Camera::main()) {
    const Vec3 eye = camera->transform().position();
    inTheWay_ = DistanceToBox(eye, bounds_) < clearance;
    // The sight line matters only when the eye itself is far enough away.
    if (!inTheWay_) {
      if (const GameObject* subject = subject_.get()) {
        const Vec3 target = subject->transform().position() + Vec3(0.0f, subjectLift, 0.0f);
        inTheWay_ = SegmentMeetsBox(eye, target, Grown(bounds_, sightMargin));
      }
    }
  }
  // The first look takes its answer at once: a piece that starts in the way (a level built
  // with the camera behind a banner) is never seen fading out over the first frames.
  const float step = !looked_ ? 1.0f : fadeTime > 0.0f ? Time::deltaTime() / fadeTime : 1.0f;
  looked_ = true;
  const float before = alpha_;
  // With fadeTime 0.1 and a 0.016 s frame the step is 0.16, so a full fade takes 7 frames; the
  // clamp absorbs the overshoot.
  alpha_ = std::clamp(alpha_ + (inTheWay_ ? -step : step), 0.0f, 1.0f);
  // At rest at 0 or 1 the alpha does not change, and the renderers are left alone.
  if (alpha_ != before) Apply();
}

void OccluderFade::OnDisable() {
  alpha_ = 1.0f;
  Apply();
}

void OccluderFade::Apply() {
  for (Piece& p : pieces_) {
    MeshRenderer* r = p.renderer.get();
    if (r == nullptr) continue;
    if (alpha_ >= 1.0f) {
      r->sharedMaterial = p.own;
      r->SetPropertyBlock(p.block);
      r->visible = p.visible;
      continue;
    }
    // No twin means the material was already translucent and stays in use.
    if (p.twin != nullptr) r->sharedMaterial = p.twin;
    // Scaled from the recorded colour, so repeated calls do not compound: an own alpha of 0.5 at
    // fade 0.4 gives 0.2.
    p.faded.SetColor("_BaseColor", Color(p.color.r, p.color.g, p.color.b, p.color.a * alpha_));
    r->SetPropertyBlock(p.faded);
    // A renderer that was hidden at Start stays hidden throughout the fade.
    r->visible = p.visible && alpha_ > 0.0f;
  }
}

void OccluderFade::Describe(FieldWriter& ioOut) const {
  ioOut.Field("alpha", alpha_);
  ioOut.Field("inTheWay", inTheWay_);
}

}  // namespace rs
