#include "host/thumbnail/thumbnail.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/files/staged_output.h"
#include "host/files/write_fully.h"
#include "host/render/image_scale.h"
#include "host/render/png_writer.h"
#include "host/render/srgb.h"
#include "host/render/vga_renderer.h"
#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"
#include "palette/palette.h"
#include "presentation/art_screen.h"
#include "textscreen/textscreen.h"

namespace thumbnail {
namespace {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kCellHeight = 16;

// sRGB codes to linear light and back.
class LinearLight {
 public:
  LinearLight() {
    for (int code = 0; code < 256; ++code) {
      const double c = code / 255.0;
      to_linear_[code] = render::SrgbToLinear(c);
    }
  }
  double ToLinear(uint8_t code) const { return to_linear_[code]; }
  static uint8_t ToCode(double linear) {
    const double l = std::clamp(linear, 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(render::LinearToSrgb(l) * 255));
  }

 private:
  std::array<double, 256> to_linear_{};
};

// The piece's pixels fed in band after band, scaled to out_width x
// out_height by area in linear light.
class AreaScaler {
 public:
  AreaScaler(int width, int height, int out_width, int out_height)
      : width_(width),
        columns_(render::AreaCoverages(width, out_width)),
        rows_(render::AreaCoverages(height, out_height)),
        sums_(static_cast<size_t>(out_width) * out_height * 3, 0.0),
        line_(static_cast<size_t>(out_width) * 3) {
    image_.width = out_width;
    image_.height = out_height;
    // Which output rows each source row adds to, and by how much.
    row_targets_.resize(static_cast<size_t>(height));
    for (size_t j = 0; j < rows_.size(); ++j)
      for (size_t k = 0; k < rows_[j].shares.size(); ++k)
        row_targets_[static_cast<size_t>(rows_[j].first) + k].push_back(
            {static_cast<int>(j), rows_[j].shares[k]});
  }

  // Source row `y`, `width` pixels of RGB.
  void AddRow(int y, const uint8_t* rgb) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      const render::AreaCoverage& c = columns_[i];
      for (int ch = 0; ch < 3; ++ch) {
        double sum = 0;
        for (size_t k = 0; k < c.shares.size(); ++k)
          sum += c.shares[k] * light_.ToLinear(rgb[(static_cast<size_t>(c.first) + k) * 3 + ch]);
        line_[i * 3 + ch] = sum;
      }
    }
    for (const auto& [row, weight] : row_targets_[static_cast<size_t>(y)]) {
      double* target = &sums_[static_cast<size_t>(row) * line_.size()];
      for (size_t i = 0; i < line_.size(); ++i) target[i] += weight * line_[i];
    }
  }

  render::Image Result() {
    image_.rgb.resize(sums_.size());
    for (size_t i = 0; i < sums_.size(); ++i) image_.rgb[i] = LinearLight::ToCode(sums_[i]);
    return image_;
  }

 private:
  int width_;
  std::vector<render::AreaCoverage> columns_;
  std::vector<render::AreaCoverage> rows_;
  std::vector<std::vector<std::pair<int, double>>> row_targets_;
  std::vector<double> sums_;
  std::vector<double> line_;
  LinearLight light_;
  render::Image image_;
};

}  // namespace

render::Image DrawThumbnail(const show_art::PreparedArt& art, int size) {
  const ArtBlock& block = art.block;
  const int columns = std::clamp(art.width, 1, static_cast<int>(block.Columns));
  const int rows = std::clamp(art.height, 1, static_cast<int>(block.Rows));
  const int cell_width = (block.Flags & ArtEightDot) != 0 ? 8 : 9;
  const int width = columns * cell_width;
  const int height = rows * kCellHeight;
  // The picture's shape: a screen's 400 lines shown as 3/4 of its width
  // (9-dot cells: 27/20 as high as wide, 8-dot: 6/5), unless square.
  double pixel_height = 1;
  if (art.aspect != art::Aspect::kSquare) pixel_height = cell_width == 9 ? 1.35 : 1.2;
  const double shown_height = height * pixel_height;
  const double fit = std::min({1.0, size / static_cast<double>(width), size / shown_height});
  const int out_width = std::max(1, static_cast<int>(std::lround(width * fit)));
  const int out_height = std::max(1, static_cast<int>(std::lround(shown_height * fit)));

  // The VGA as the show has it for the picture.
  emu::EmulatedPc pc;
  pc.Run([&block] {
    HideCursor();
    SavePalette();
    PrepareArtScreen(block);
    LightArtPicture(block);
  });
  render::VgaRenderer renderer;
  AreaScaler scaler(width, height, out_width, out_height);
  std::vector<uint8_t> band(static_cast<size_t>(width) * kScreenRows * kCellHeight * 3);
  std::vector<uint8_t> screen(static_cast<size_t>(kScreenColumns) * kScreenRows * 2);
  for (int top = 0; top < rows; top += kScreenRows) {
    const int band_rows = std::min(kScreenRows, rows - top);
    for (int left = 0; left < columns; left += kScreenColumns) {
      const int screen_columns = std::min(kScreenColumns, columns - left);
      std::fill(screen.begin(), screen.end(), 0);
      for (int r = 0; r < band_rows; ++r)
        std::memcpy(&screen[static_cast<size_t>(r) * kScreenColumns * 2],
                    &art.cells[(static_cast<size_t>(top + r) * block.Columns + left) * 2],
                    static_cast<size_t>(screen_columns) * 2);
      pc.Run([&screen] {
        TextCopyIn(ColourTextMemory, 0, screen.data(), static_cast<uint16_t>(screen.size()));
      });
      // Frame 0: blinking characters show.
      const render::Image& shown = renderer.Render(pc, 0);
      for (int y = 0; y < band_rows * kCellHeight; ++y)
        std::memcpy(&band[(static_cast<size_t>(y) * width + left * cell_width) * 3],
                    &shown.rgb[static_cast<size_t>(y) * shown.width * 3],
                    static_cast<size_t>(screen_columns) * cell_width * 3);
    }
    for (int y = 0; y < band_rows * kCellHeight; ++y)
      scaler.AddRow(top * kCellHeight + y, &band[static_cast<size_t>(y) * width * 3]);
  }
  return scaler.Result();
}

bool WriteThumbnail(const show_art::PreparedArt& art, int size, const std::string& path,
                    std::string* error) {
  std::unique_ptr<files::StagedOutput> output =
      files::StagedOutput::CreateFile(path, "write", error);
  if (!output) return false;
  std::vector<uint8_t> png;
  std::string message;
  if (!render::EncodePng(DrawThumbnail(art, size), render::PngColours::kRgb, &png, &message)) {
    *error = "cannot write '" + path + "': " + message;
    return false;
  }
  if (!files::WriteFully(output->Descriptor(), png.data(), png.size())) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return output->CloseDescriptor(error) && output->Commit(error);
}

}  // namespace thumbnail
