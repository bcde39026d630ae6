// The line on stderr that shows how a recording goes: frames done, show
// time recorded and the speed as a multiple of real time. Drawn only when
// stderr is a terminal, at most ten times a second.
#ifndef ANSILOADER_HOST_RECORD_PROGRESS_LINE_H
#define ANSILOADER_HOST_RECORD_PROGRESS_LINE_H

#include <cstdint>
#include <string>

namespace record {

// The line's text (without terminal controls).
std::string ProgressText(const std::string& name, uint64_t frames, double show_seconds,
                         double wall_seconds);

class ProgressLine {
 public:
  ProgressLine(bool enabled, std::string name);
  void Update(uint64_t frames, uint64_t show_ns);
  // Replaces the line with a summary after success, or clears it so that an
  // error message starts on a clean line.
  void Finish(uint64_t frames, uint64_t show_ns, bool success);

 private:
  void Draw(const std::string& text, bool final_line);
  double WallSeconds() const;

  bool enabled_;
  std::string name_;
  uint64_t start_ns_ = 0;
  uint64_t last_draw_ns_ = 0;
  bool drawn_ = false;
};

}  // namespace record

#endif
