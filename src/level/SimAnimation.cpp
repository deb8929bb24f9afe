#include "level/SimAnimation.h"

#include "platform/base/FieldWriter.h"
#include "platform/render/Material.h"
#include "platform/time/Time.h"

namespace rs {

void SimAnimation::Update() {
  offset = offset + Time::deltaTime() * scrollSpeed;
  // Without a material there is nothing to scroll (a set-up error the loader names).
  if (mat != nullptr) mat->SetTextureOffset("_BaseMap", Vec2(offset, 0.0f));
}

namespace {

constexpr AnimatorField<SimAnimation> kSettings[] = {{.name = "scrollSpeed", .member = &SimAnimation::scrollSpeed}};

}  // namespace

std::span<const AnimatorField<SimAnimation>> SimAnimation::Settings() { return kSettings; }

void SimAnimation::Describe(FieldWriter& ioOut) const {
  ioOut.Field("mat", mat ? std::string_view(mat->name) : std::string_view());
  DescribeAnimatorFields(Settings(), *this, ioOut);
  ioOut.Field("offset", offset);
}

}  // namespace rs
