// Bakes the interface's pictures for a platform that should not make them at start-up (the
// browser, where painting and rasterising would hold up the first frame on its one thread):
// every sprite of the game, painted as the game paints it, saved as SPRITE_DIR/<name>.sprite,
// and the font's glyph atlas, rasterised from FONT (the very file the game will load: the
// atlas names it) and saved as ATLAS. scripts/build-web.sh runs it.
//   bake_pictures SPRITE_DIR FONT ATLAS
#include <cstdio>
#include <string>

#include "art/GameSprites.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteLibrary.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bake_pictures SPRITE_DIR FONT ATLAS\n");
    return 2;
  }
  rs::GameSprites::Register();
  std::string error;
  if (!rs::SpriteLibrary::SaveBaked(argv[1], &error)) {
    std::fprintf(stderr, "bake_pictures: %s\n", error.c_str());
    return 1;
  }
  rs::Font font;
  if (!font.Load(argv[2])) {
    std::fprintf(stderr, "bake_pictures: cannot load the font %s\n", argv[2]);
    return 1;
  }
  if (!font.SaveAtlas(argv[3], &error)) {
    std::fprintf(stderr, "bake_pictures: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
