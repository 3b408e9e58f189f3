// The browser build compiles the stb functions the game calls (fonts, screenshots, the window
// icon); the desktop build links the system's libstb, which has them compiled in.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
