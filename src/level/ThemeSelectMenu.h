// One visual theme: the sky material that the theme puts on the scene. The theme's fog
// colours live in ThemeManager's parallel lists (theme i uses entry i of each list).
#pragma once

namespace rs {

class Material;

struct ThemeSelectMenu {
  Material* SkyboxMaterialItem = nullptr;  // library-owned, lives for the run
};

}  // namespace rs
