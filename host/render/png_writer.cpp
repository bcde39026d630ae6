#include "host/render/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/files/write_fully.h"
#include "host/render/colour_table.h"

namespace render {
namespace {

// The image with a colour table when it has at most 256 colours; false for
// more colours.
bool ToIndexed(const Image& image, std::vector<uint8_t>* indices, std::vector<uint8_t>* table) {
  ColourTable colours(256);
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  indices->resize(pixels);
  const uint8_t* rgb = image.rgb.data();
  uint32_t last_colour = 0xFFFFFFFF;
  int last_index = 0;
  for (size_t i = 0; i < pixels; ++i, rgb += 3) {
    const uint32_t colour = PackRgb(rgb);
    if (colour != last_colour) {
      last_index = colours.IndexOf(colour);
      if (last_index < 0) return false;
      last_colour = colour;
    }
    (*indices)[i] = static_cast<uint8_t>(last_index);
  }
  table->clear();
  for (int i = 0; i < colours.Size(); ++i) {
    const uint32_t colour = colours.Colour(i);
    table->insert(table->end(), {static_cast<uint8_t>(colour >> 16),
                                 static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)});
  }
  return true;
}

}  // namespace

bool EncodePng(const Image& image, PngColours colours, std::vector<uint8_t>* out,
               std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  std::vector<uint8_t> indices, table;
  const void* pixels = image.rgb.data();
  int row_stride = image.width * 3;
  const void* colour_map = nullptr;
  if (colours == PngColours::kTableWhenPossible && ToIndexed(image, &indices, &table)) {
    png.format = PNG_FORMAT_RGB_COLORMAP;
    png.colormap_entries = static_cast<png_uint_32>(table.size() / 3);
    pixels = indices.data();
    row_stride = image.width;
    colour_map = table.data();
  } else {
    png.format = PNG_FORMAT_RGB;
  }
  png_alloc_size_t size = 0;
  bool ok = png_image_write_get_memory_size(png, size, 0, pixels, row_stride, colour_map) != 0;
  if (ok) {
    out->resize(size);
    ok =
        png_image_write_to_memory(&png, out->data(), &size, 0, pixels, row_stride, colour_map) != 0;
    out->resize(size);
  }
  if (!ok) *error = png.message;
  png_image_free(&png);
  return ok;
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
    *error = "cannot write " + path + ": the image is empty or malformed";
    return false;
  }
  std::vector<uint8_t> png;
  std::string message;
  if (!EncodePng(image, PngColours::kRgb, &png, &message)) {
    *error = "cannot write " + path + ": " + message;
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = files::WriteFully(fd, png.data(), png.size());
  const int write_errno = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    *error = "cannot write " + path + ": " + std::strerror(written ? errno : write_errno);
    // No half-written picture is left behind (devices are left alone).
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace render
