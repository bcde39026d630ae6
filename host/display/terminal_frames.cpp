#include "host/display/terminal_frames.h"

#include <algorithm>

namespace display {

TerminalCursor EmulatedCursor(const emu::ScreenSetup& setup) {
  constexpr int kCells = kPictureColumns * kPictureRows;
  const int distance = setup.CursorDistance();
  const int position = std::min(distance, kCells - 1);
  TerminalCursor cursor;
  cursor.row = position / kPictureColumns;
  cursor.column = position % kPictureColumns;
  cursor.visible = setup.cursor_enabled && distance < kCells && ShowsWholeCells(setup);
  return cursor;
}

void TerminalFrames::Frame(const emu::EmulatedPc& pc, uint64_t frame, std::string* out) {
  const emu::ScreenSetup setup = emu::VgaScanOut::Setup(pc.vga(), frame);
  if (ShowsWholeCells(setup)) {
    lookalikes_.Update(pc.vga(), setup);
    ComposeTextCells(pc, setup, depth_, lookalikes_, &picture_);
    picture_is_half_blocks_ = false;
  } else {
    // The renderer keeps the last frame; it only draws again what changed.
    const render::Image& image = renderer_.Render(pc, frame);
    if (!picture_is_half_blocks_)
      ComposeHalfBlocks(image, nullptr, depth_, &picture_);
    else if (renderer_.ChangedLines().Any())
      ComposeHalfBlocks(image, &renderer_.ChangedLines(), depth_, &picture_);
    picture_is_half_blocks_ = true;
  }
  encoder_.Update(picture_, EmulatedCursor(setup), out);
}

}  // namespace display
