#include "host/record/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "host/text/quote.h"
#include "machine/emulated/wall_clock_pacer.h"

namespace record {
namespace {

constexpr uint64_t kRedrawNs = 100'000'000;

using emu::WallNs;

}  // namespace

std::string ProgressText(const std::string& name, uint64_t frames, double show_seconds,
                         double wall_seconds) {
  char text[160];
  if (wall_seconds > 0) {
    std::snprintf(text, sizeof text, "%llu frame%s, %.2f s of show, %.1fx real time",
                  static_cast<unsigned long long>(frames), frames == 1 ? "" : "s", show_seconds,
                  show_seconds / wall_seconds);
  } else {
    std::snprintf(text, sizeof text, "%llu frame%s, %.2f s of show",
                  static_cast<unsigned long long>(frames), frames == 1 ? "" : "s", show_seconds);
  }
  return "recording " + name + ": " + text;
}

// The name as the user gave it, made printable: the line goes to a terminal.
ProgressLine::ProgressLine(bool enabled, std::string name)
    : enabled_(enabled), name_(text::Printable(name)), start_ns_(WallNs()) {}

double ProgressLine::WallSeconds() const { return static_cast<double>(WallNs() - start_ns_) / 1e9; }

void ProgressLine::Update(uint64_t frames, uint64_t show_ns) {
  if (!enabled_) return;
  const uint64_t now = WallNs();
  if (drawn_ && now - last_draw_ns_ < kRedrawNs) return;
  last_draw_ns_ = now;
  Draw(ProgressText(name_, frames, static_cast<double>(show_ns) / 1e9, WallSeconds()), false);
}

void ProgressLine::Finish(uint64_t frames, uint64_t show_ns, bool success) {
  if (!enabled_) return;
  if (success) {
    char text[160];
    const double show = static_cast<double>(show_ns) / 1e9;
    const double wall = WallSeconds();
    std::snprintf(text, sizeof text, ": %llu frames, %.2f s of show in %.2f s (%.1fx real time)",
                  static_cast<unsigned long long>(frames), show, wall,
                  wall > 0 ? show / wall : 0.0);
    Draw("recorded " + name_ + text, true);
  } else if (drawn_) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }
}

void ProgressLine::Draw(const std::string& text, bool final_line) {
  // Carriage return and erase to the end of the line: redrawn in place.
  std::fprintf(stderr, "\r\x1b[K%s%s", text.c_str(), final_line ? "\n" : "");
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace record
