// The one instance of the image decoder's implementation. Images come from memory only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>
