/*
 * Encodes RGB rows as a PNG through stb_image_write and turns an undersized buffer or a failed
 * write into a message.
 */
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "engine/render/gl/gl_renderer.h"

namespace engine {

std::string write_png(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3)
    return "cannot write '" + path + "': the picture is empty";
  // Cleared first, so an errno left by an earlier call is not reported as the reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    std::string why = errno ? std::strerror(errno) : "the file cannot be written";
    return "cannot write '" + path + "': " + why;
  }
  return {};
}

}  // namespace engine
