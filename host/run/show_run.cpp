#include "host/run/show_run.h"

#include <cmath>

#include "presentation/art_show.h"
#include "presentation/data/art_block.h"

namespace host {

namespace {

constexpr uint64_t kKeyAfterWaitNs = 1'000'000'000;

}  // namespace

uint64_t SecondsToNs(double seconds) { return static_cast<uint64_t>(seconds * 1e9); }

uint64_t FramesOf(double seconds) {
  return static_cast<uint64_t>(std::llround(seconds * 70087 / 1000));
}

ShowGeometry GeometryOf(const show_art::PreparedArt& art) {
  ShowGeometry geometry;
  if ((art.block.Flags & ArtEightDot) != 0) geometry.frame_width = 640;
  return geometry;
}

ShowRun::ShowRun(const show_art::PreparedArt& art, const RunSetup& setup) : art_(art) {
  if (setup.start_screen == StartScreen::kDosPrompt) ShowDosPrompt(pc_);
  if (setup.output_fd) pc_.SetOutputDescriptor(*setup.output_fd);
  if (setup.heap_limit) pc_.SetHeapLimit(*setup.heap_limit);
  // One timeline for every run nobody watches: the key arrives 1 s after
  // the show begins waiting for it, unless --key-at says when.
  if (setup.key_at) {
    pc_.ScheduleKey(SecondsToNs(*setup.key_at), emu::EmulatedPc::kDefaultKey);
  } else if (!setup.watched) {
    pc_.SetKeyDelayAfterWait(kKeyAfterWaitNs);
  }
}

int ShowRun::Run() {
  if (art_.built_in) return pc_.RunProgram(LoaderMain);
  return pc_.RunProgram([this] { ShowArt(art_.block); });
}

}  // namespace host
