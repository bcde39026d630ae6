#include "tests/support/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

namespace testing_support {

render::Image ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    ADD_FAILURE() << path << ": " << png.message;
    return {};
  }
  png.format = PNG_FORMAT_RGB;
  render::Image image{static_cast<int>(png.width), static_cast<int>(png.height),
                      std::vector<uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << png.message;
    png_image_free(&png);
    return {};
  }
  return image;
}

}  // namespace testing_support
