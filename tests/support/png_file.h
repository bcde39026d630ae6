// Test support: a PNG file read back with libpng.
#ifndef ANSILOADER_TESTS_SUPPORT_PNG_FILE_H
#define ANSILOADER_TESTS_SUPPORT_PNG_FILE_H

#include <string>

#include "host/render/image.h"

namespace testing_support {

// The picture as 8-bit RGB; an empty image, and a test failure, when the
// file cannot be read as a PNG.
render::Image ReadPng(const std::string& path);

}  // namespace testing_support

#endif
