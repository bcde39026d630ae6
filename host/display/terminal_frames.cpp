#include "host/display/terminal_frames.h"

#include <algorithm>

namespace display {

TerminalCursor EmulatedCursor(const emu::EmulatedPc& pc) {
  const uint8_t start = pc.crtc.Get(emu::VgaCrtc::kCursorStart);
  const uint8_t end = pc.crtc.Get(emu::VgaCrtc::kCursorEnd);
  constexpr int kCells = kPictureColumns * kPictureRows;
  const int distance = (pc.crtc.CursorLocation() - pc.crtc.StartAddress()) & 0x3FFF;
  const int position = std::min(distance, kCells - 1);
  TerminalCursor cursor;
  cursor.row = position / kPictureColumns;
  cursor.column = position % kPictureColumns;
  cursor.visible = !(start & 0x20) && (start & 0x1F) <= (end & 0x1F) && distance < kCells &&
                   ShowsWholeCells(pc);
  return cursor;
}

void TerminalFrames::Frame(const emu::EmulatedPc& pc, uint64_t frame, std::string* out) {
  if (ShowsWholeCells(pc)) {
    ComposeTextCells(pc, frame, depth_, &picture_);
    picture_is_half_blocks_ = false;
  } else {
    // The renderer keeps the last frame; it only draws again what changed.
    const render::Image& image = renderer_.Render(pc, frame);
    if (renderer_.Changed() || !picture_is_half_blocks_)
      ComposeHalfBlocks(image, depth_, &picture_);
    picture_is_half_blocks_ = true;
  }
  encoder_.Update(picture_, EmulatedCursor(pc), out);
}

}  // namespace display
