/*
 * Sets up one run of the show on an emulated PC and works out when its events fall. The ShowRun
 * constructor settles start screen, art, output, heap and key press; Run then starts the built-in
 * program or the given art. TimelineOf runs a second, temporary ShowRun up to its first key
 * request to learn when the view starts. ViewNote turns that timeline into text, so it needs the
 * result of TimelineOf for the same art and setup.
 */
#include "host/run/show_run.h"

#include <cmath>
#include <cstdio>

#include "host/text/quote.h"
#include "presentation/art_show.h"
#include "presentation/art_view.h"
#include "presentation/data/art_block.h"

namespace host {

namespace {

constexpr uint64_t kKeyAfterWaitNs = 1'000'000'000;
// Mode 3's refresh: the 28.322 MHz dot clock over 900 x 449 dots.
constexpr double kRefreshHz = 28'322'000.0 / (900 * 449);

// Stops a run at the program's first request for a key, noting the time.
class FirstKeyRequest : public emu::MachineObserver {
 public:
  void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent&, emu::FrontPanel&) override {}
  void OnKeyRequest(const emu::EmulatedPc& pc, emu::FrontPanel& panel, bool /*waits*/) override {
    // Later requests must not overwrite the time of the first.
    if (seen_) return;
    seen_ = true;
    time_ns_ = pc.NowNs();
    panel.Fail("stopped at the first key request");
  }
  bool ProvidesKeys() const override { return true; }
  uint64_t time_ns() const { return time_ns_; }

 private:
  bool seen_ = false;
  uint64_t time_ns_ = 0;
};

// %g drops trailing zeros, so 8.0 prints as "8" and 2.5 as "2.5".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string Count(int count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

// An hour is 3.6e12 ns, well within 64 bits; a negative value would make the cast undefined, so
// callers check the range first.
uint64_t SecondsToNs(double seconds) { return static_cast<uint64_t>(seconds * 1e9); }

// Rounds to the nearest frame: 10 s is 700.87 frames, which gives 701.
uint64_t FramesOf(double seconds) {
  return static_cast<uint64_t>(std::llround(seconds * 70087 / 1000));
}

ShowGeometry GeometryOf(const show_art::PreparedArt& art) {
  ShowGeometry geometry;
  if ((art.block.Flags & ArtEightDot) != 0) geometry.frame_width = 640;
  return geometry;
}

ViewTimeline TimelineOf(const show_art::PreparedArt& art, const RunSetup& setup) {
  ViewTimeline timeline;
  if (art.built_in || !ArtNeedsViewer(art.block)) return timeline;
  timeline.viewer = true;
  // The rows below the top one that the screen shows whole: 24 of 16 lines.
  const int below_top = 400 / ArtRowLines(art.block) - 1;
  // Counts from the starting row: with 16-line rows below_top is 24, so 320 rows viewed from row 0
  // leave 296 to scroll.
  timeline.scroll_rows =
      art.block.Rows > below_top ? art.block.Rows - below_top - art.block.FirstRow : 0;
  // Zero or negative when nothing lies to the right of the first 80 columns shown; ViewNote
  // mentions panning only above zero.
  timeline.pan_columns = art.block.Columns - 80 - art.block.FirstColumn;
  RunSetup probe_setup = setup;
  // With key_at cleared and watched set, the constructor arranges no key press, so the probe's own
  // observer meets the first request and ends the run there.
  probe_setup.key_at.reset();
  probe_setup.watched = true;
  ShowRun probe(art, probe_setup);
  FirstKeyRequest first;
  probe.pc().AddObserver(&first);
  probe.Run();
  timeline.view_start = static_cast<double>(first.time_ns()) / 1e9;
  if (!setup.watched && !setup.key_at) {
    // The scroll's frames become seconds at the mode 3 refresh rate, then comes the same
    // one-second delay that the constructor gives the PC.
    timeline.key_at = timeline.view_start + AutoScrollFrames(art.block) / kRefreshHz +
                      static_cast<double>(kKeyAfterWaitNs) / 1e9;
  }
  return timeline;
}

std::string ViewNote(const show_art::PreparedArt& art, const RunSetup& setup,
                     const ViewTimeline& timeline) {
  if (art.name.empty()) return "";
  std::string note = text::Printable(art.name) + ": " + std::to_string(art.width) + " \u00d7 " +
                     std::to_string(art.height) + " cells";
  if (timeline.viewer) {
    std::string moves;
    if (timeline.scroll_rows > 0) moves = "scrolling " + Count(timeline.scroll_rows, "row");
    if (timeline.pan_columns > 0)
      moves +=
          (moves.empty() ? "panning " : " and panning ") + Count(timeline.pan_columns, "column");
    if (art.block.ScrollStep == 0) {
      note += "; no automatic scroll (scroll speed 0)";
    } else if (!moves.empty()) {
      note += "; " + moves + " at " + Number(art.scroll_speed) + " rows/s";
    }
    if (setup.key_at) {
      note += ", key at " + Number(*setup.key_at) + " s (--key-at)";
    } else if (timeline.key_at) {
      note += ", key at " + Seconds(*timeline.key_at) + " s";
    } else {
      // Reached when a person watches and no key time was given, since TimelineOf then leaves
      // key_at unset.
      note += "; Up, Down, PgUp, PgDn, Home, End, Left and Right move it by hand";
    }
  } else if (art.padding.empty()) {
    return "";  // the screen shows it whole
  }
  if (!art.padding.empty()) note += "; " + art.padding;
  return note;
}

ShowRun::ShowRun(const show_art::PreparedArt& art, const RunSetup& setup) : art_(art) {
  if (setup.start_screen == StartScreen::kDosPrompt) ShowDosPrompt(pc_);
  pc_.SetArtCells(art.cells.data(), art.cells.size());
  if (setup.output_fd) pc_.SetOutputDescriptor(*setup.output_fd);
  if (setup.heap_limit) pc_.SetHeapLimit(*setup.heap_limit);
  // One timeline for every run nobody watches: the key arrives 1 s after
  // the show begins waiting for it, unless --key-at says when.
  if (setup.key_at) {
    // An explicit time wins even when a person watches.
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
