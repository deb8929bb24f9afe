/* stb's implementation for builds without Debian's libstb (the browser build): the
   truetype rasteriser of the font and the PNG writer of screenshots. */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
