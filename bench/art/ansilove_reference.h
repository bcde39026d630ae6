// ansilove, the reference renderer of the conformance run: running it on a
// file with a time limit, reading its PNG back, and its font, read back from
// its picture of every character.
#ifndef ANSILOADER_BENCH_ART_ANSILOVE_REFERENCE_H
#define ANSILOADER_BENCH_ART_ANSILOVE_REFERENCE_H

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace conformance {

// 24-bit RGB, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* Dot(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPicture(const std::string& path, Picture* picture, std::string* error);

// Runs argv to its end, killed after `seconds` (a hang is a result, not a
// stalled run). The exit code, 128 + N after signal N, -1 when it did not
// start; *seconds_taken: its wall time.
int RunTool(const std::vector<std::string>& argv, unsigned seconds, double* seconds_taken);

// 256 glyphs of 16 lines; bit (width - 1) of a line is the leftmost dot.
using Glyphs = std::array<std::array<uint16_t, 16>, 256>;

class Ansilove {
 public:
  // `program`: ansilove's path; `work_dir`: a folder for its files.
  Ansilove(std::string program, std::string work_dir);

  const std::string& program() const { return program_; }

  // Renders `bytes`, the file `name` or a rewriting of it, with the options
  // ansilove takes from its SAUCE record (-S: width, iCE colours, letter
  // spacing, font) and `options`, 8-dot cells unless the record asks for 9.
  // False with why when ansilove fails or no PNG comes.
  bool Render(const std::string& name, const std::string& bytes,
              const std::vector<std::string>& options, Picture* picture, double* seconds,
              std::string* why);

  // ansilove's font of the SAUCE font name (empty: its default) in cells of
  // `width` dots (8, or 9 with the line graphics' 9th column), read back from
  // its picture of a BinaryText sheet of all 256 characters.
  const Glyphs* Font(const std::string& font_name, int width, std::string* why);

 private:
  std::string program_;
  std::string dir_;
  std::map<std::pair<std::string, int>, Glyphs> fonts_;
};

}  // namespace conformance

#endif
