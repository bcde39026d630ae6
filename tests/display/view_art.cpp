#include "tests/display/view_art.h"

#include <cstdio>

#include "host/render/vga_renderer.h"
#include "host/run/show_run.h"
#include "host/show_art/art_show.h"

namespace display_test {
namespace {

constexpr uint8_t kGrey = 0x07;
constexpr int kBlock = 8;

// The character of art cell (row, column), both 0-based.
char Character(int row, int column) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d.%03d ", (row + 1) % 1000, (column / kBlock + 1) % 1000);
  return text[column % kBlock];
}

void PutLittleEndian(std::string* bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

std::string ViewArt::FileBytes() const {
  std::string bytes;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      bytes.push_back(Character(row, column));
      bytes.push_back(static_cast<char>(kGrey));
    }
  const auto file_size = static_cast<uint32_t>(bytes.size());
  // EOF, then the record: its id and version, title, author, group, date,
  // the file's size, BinaryText (5) with half the width as its file type,
  // no comments, no flags.
  bytes.push_back(0x1A);
  std::string record = "SAUCE00";
  record.append(35 + 20 + 20, ' ');
  record += "20261226";
  PutLittleEndian(&record, file_size, 4);
  record.push_back(5);
  record.push_back(static_cast<char>(columns / 2));
  record.append(8, '\0');  // TInfo1-4
  record.push_back(0);     // comments
  record.push_back(0);     // flags
  record.append(22, '\0');
  return bytes + record;
}

std::string ViewArt::ScreenRow(int top, int left, int screen_row) const {
  const int page_row = top + screen_row;
  std::string text;
  for (int column = left; column < left + 80; ++column) {
    const bool in_art = page_row >= 1 && page_row <= rows && column < columns;
    text += in_art ? Character(page_row - 1, column) : ' ';
  }
  return text;
}

std::vector<render::Image> FramesAfterKeys(const std::string& path,
                                           const std::vector<std::vector<uint16_t>>& steps) {
  show_art::ArtRequest request;
  request.file = path;
  request.scroll_speed = 0;
  show_art::PreparedArt prepared;
  std::string error;
  if (!show_art::PrepareArt(request, &prepared, &error)) return {};
  host::RunSetup setup;
  setup.watched = true;  // the keys are the test's
  const double view_start = host::TimelineOf(prepared, setup).view_start;
  host::ShowRun run(prepared, setup);

  // Step i's keys from 0.5 s + i s into the view, 50 ms apart; its frame
  // 0.9 s after they began, and the first frame before any key.
  const auto ns = [&](double seconds) {
    return static_cast<uint64_t>((view_start + seconds) * 1e9);
  };
  std::vector<uint64_t> moments = {ns(0.3)};
  for (size_t i = 0; i < steps.size(); ++i) {
    for (size_t k = 0; k < steps[i].size(); ++k)
      run.pc().ScheduleKey(ns(0.5 + static_cast<double>(i) + 0.05 * static_cast<double>(k)),
                           steps[i][k]);
    moments.push_back(ns(1.4 + static_cast<double>(i)));
  }
  struct Frames : emu::MachineObserver {
    std::vector<uint64_t> moments;
    std::vector<render::Image> frames;
    render::VgaRenderer renderer;
    void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                   emu::FrontPanel& panel) override {
      if (frames.size() < moments.size() && event.time_ns >= moments[frames.size()])
        frames.push_back(renderer.Render(pc, event.frame));
      if (frames.size() == moments.size()) panel.RequestBreak();
    }
    bool ProvidesKeys() const override { return true; }
  } frames;
  frames.moments = moments;
  run.pc().AddObserver(&frames);
  run.Run();
  return frames.frames.size() == moments.size() ? frames.frames : std::vector<render::Image>{};
}

}  // namespace display_test
