#include "host/display/terminal_picture.h"

#include "host/display/cp437.h"

namespace display {
namespace {

constexpr int kCellWidth = render::VgaRenderer::kWidth / kPictureColumns;         // 9
constexpr int kHalfHeight = render::VgaRenderer::kHeight / (kPictureRows * 2);  // 8
constexpr uint8_t kBlinkBit = 0x80;

// The mean colour of a block of the frame.
render::Rgb BlockMean(const render::Image& frame, int x0, int y0) {
  unsigned sum[3] = {0, 0, 0};
  for (int y = y0; y < y0 + kHalfHeight; ++y) {
    const uint8_t* p = frame.rgb.data() + (static_cast<size_t>(y) * frame.width + x0) * 3;
    for (int x = 0; x < kCellWidth; ++x, p += 3) {
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
    }
  }
  constexpr unsigned n = kCellWidth * kHalfHeight;
  return {static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
          static_cast<uint8_t>((sum[2] + n / 2) / n)};
}

}  // namespace

bool ShowsWholeCells(const emu::EmulatedPc& pc) { return pc.crtc.CharacterHeight() == 16; }

void ComposeTextCells(const emu::EmulatedPc& pc, uint64_t frame, ColourDepth depth,
                      TerminalPicture* picture) {
  std::array<TerminalColour, 16> colours;
  for (int i = 0; i < 16; ++i)
    colours[i] = ToTerminalColour(
        render::ExpandDac(pc.dac.Entry(pc.attribute_palette[i] & 0x3F)), depth);
  const bool hide_blinking = pc.blink_enabled && !render::CharacterBlinkShows(frame);
  constexpr size_t kMask = emu::EmulatedPc::kTextMemorySize - 1;
  const size_t start = static_cast<size_t>(pc.crtc.StartAddress()) * 2;
  for (int i = 0; i < kPictureColumns * kPictureRows; ++i) {
    const size_t offset = (start + static_cast<size_t>(i) * 2) & kMask;
    const uint8_t ch = pc.colour_text[offset];
    const uint8_t attribute = pc.colour_text[offset + 1];
    TerminalCell& cell = (*picture)[i];
    cell.character = Cp437ToUnicode(ch);
    cell.background = colours[pc.blink_enabled ? (attribute >> 4) & 7 : attribute >> 4];
    cell.foreground = colours[attribute & 0x0F];
    if (hide_blinking && (attribute & kBlinkBit)) cell.foreground = cell.background;
  }
}

void ComposeHalfBlocks(const render::Image& frame, ColourDepth depth, TerminalPicture* picture) {
  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column) {
      TerminalCell& cell = (*picture)[row * kPictureColumns + column];
      const int x = column * kCellWidth, y = row * kHalfHeight * 2;
      cell.foreground = ToTerminalColour(BlockMean(frame, x, y), depth);
      cell.background = ToTerminalColour(BlockMean(frame, x, y + kHalfHeight), depth);
      // Both halves alike: a space in that colour looks the same and is
      // shorter to send.
      cell.character = cell.foreground == cell.background ? U' ' : kUpperHalfBlock;
    }
}

}  // namespace display
