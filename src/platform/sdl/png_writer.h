#pragma once

#include <string>

#include "platform/render/image.h"

namespace platform::sdl {

// Writes an RGBA image as a PNG file. False when the image is empty or the file cannot be written.
bool write_png(const std::string& path, const platform::Image& image);

}  // namespace platform::sdl
