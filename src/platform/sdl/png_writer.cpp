/*
 * Encodes an image's RGBA bytes with stb_image_write, as four channels in rows of width times four
 * bytes.
 */
#include "platform/sdl/png_writer.h"

#include <stb_image_write.h>

namespace platform::sdl {

bool write_png(const std::string& path, const platform::Image& image) {
  if (image.empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace platform::sdl
