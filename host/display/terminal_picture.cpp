#include "host/display/terminal_picture.h"

#include "host/cp437/cp437.h"

namespace display {
namespace {

// The block of frame pixels behind one terminal half cell: 9 x 8 of the
// 720 x 400 frame of mode 3, 8 x 8 with 8-dot cells.
struct Block {
  int width;
  int height;
};

// The mean colour of a block of the frame.
render::Rgb BlockMean(const render::Image& frame, Block block, int x0, int y0) {
  unsigned sum[3] = {0, 0, 0};
  for (int y = y0; y < y0 + block.height; ++y) {
    const uint8_t* p = frame.rgb.data() + (static_cast<size_t>(y) * frame.width + x0) * 3;
    for (int x = 0; x < block.width; ++x, p += 3) {
      sum[0] += p[0];
      sum[1] += p[1];
      sum[2] += p[2];
    }
  }
  const unsigned n = static_cast<unsigned>(block.width * block.height);
  return {static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
          static_cast<uint8_t>((sum[2] + n / 2) / n)};
}

}  // namespace

bool ShowsWholeCells(const emu::ScreenSetup& setup) {
  return setup.char_height == 16 && setup.columns == kPictureColumns && setup.rows >= kPictureRows;
}

void ComposeTextCells(const emu::EmulatedPc& pc, const emu::ScreenSetup& setup, ColourDepth depth,
                      const GlyphLookalikes& lookalikes, TerminalPicture* picture) {
  std::array<TerminalColour, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = ToTerminalColour(setup.colours[i], depth);
  std::array<emu::TextCell, emu::kMaxRowCells> cells;
  for (int row = 0; row < kPictureRows; ++row) {
    emu::VgaScanOut::WholeRowCells(pc.vga(), setup, row, cells.data());
    for (int column = 0; column < kPictureColumns; ++column) {
      const emu::TextCell text = cells[column];
      const emu::CellLook look = setup.Look(text.attribute);
      TerminalCell& cell = (*picture)[row * kPictureColumns + column];
      cell.character = cp437::Cp437ToUnicode(lookalikes.Of(text));
      cell.background = colours[look.background];
      cell.foreground = colours[look.glyph_shown ? look.foreground : look.background];
    }
  }
}

void ComposeHalfBlocks(const render::Image& frame, const render::DirtyLines* changed,
                       ColourDepth depth, TerminalPicture* picture) {
  const Block block{frame.width / kPictureColumns, frame.height / (kPictureRows * 2)};
  for (int row = 0; row < kPictureRows; ++row) {
    const int top = row * block.height * 2;
    if (changed != nullptr && !changed->AnyIn(top, top + block.height * 2 - 1)) continue;
    for (int column = 0; column < kPictureColumns; ++column) {
      TerminalCell& cell = (*picture)[row * kPictureColumns + column];
      const int x = column * block.width, y = row * block.height * 2;
      cell.foreground = ToTerminalColour(BlockMean(frame, block, x, y), depth);
      cell.background = ToTerminalColour(BlockMean(frame, block, x, y + block.height), depth);
      // Both halves alike: a space in that colour looks the same and is
      // shorter to send.
      cell.character = cell.foreground == cell.background ? U' ' : kUpperHalfBlock;
    }
  }
}

}  // namespace display
