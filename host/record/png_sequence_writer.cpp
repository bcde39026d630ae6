#include "host/record/png_sequence_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/record/colour_table.h"
#include "host/record/write_fully.h"

namespace record {
namespace {

// The image with a colour table when it has at most 256 colours: a third
// of the data to compress, and a smaller file. False for more colours.
bool ToIndexed(const render::Image& image, std::vector<uint8_t>* indices,
               std::vector<uint8_t>* table) {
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

// The image as a PNG file in memory; false with libpng's message.
bool EncodePng(const render::Image& image, std::vector<uint8_t>* out, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  std::vector<uint8_t> indices, table;
  const void* pixels = image.rgb.data();
  int row_stride = image.width * 3;
  const void* colour_map = nullptr;
  if (ToIndexed(image, &indices, &table)) {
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
    ok = png_image_write_to_memory(&png, out->data(), &size, 0, pixels, row_stride,
                                   colour_map) != 0;
    out->resize(size);
  }
  if (!ok) *error = png.message;
  png_image_free(&png);
  return ok;
}

}  // namespace

std::string PngFrameName(uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(number));
  return name;
}

PngSequenceWriter::PngSequenceWriter(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

bool PngSequenceWriter::Write(const render::Image& frame, bool changed, std::string* error) {
  const std::string file_name = PngFrameName(++frames_);
  const auto fail = [&](const std::string& cause) {
    *error = "cannot write " + file_name + " into " + name_ + ": " + cause;
    return false;
  };
  std::string cause;
  if ((changed || png_.empty()) && !EncodePng(frame, &png_, &cause)) return fail(cause);
  const std::string path = directory_ + "/" + file_name;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = WriteFully(fd, png_.data(), png_.size());
  const int write_errno = errno;
  if (close(fd) != 0 && written) return fail(std::strerror(errno));
  if (!written) return fail(std::strerror(write_errno));
  return true;
}

bool PngSequenceWriter::Finish(std::string* error) {
  if (frames_ == 0) {
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  return true;
}

}  // namespace record
