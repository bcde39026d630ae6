/*
 * Runs ansilove as a child process and brings its output back as dots. Render writes a copy of the
 * file into the work folder, runs the tool through RunTool and decodes the PNG with ReadPicture.
 * Font goes the same way with a sheet made here, then cuts the picture into glyphs and caches
 * them. Both write their PNG under a fixed name, so two objects that share a folder must not run
 * at the same time.
 */
#include "bench/art/ansilove_reference.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace conformance {

namespace {

constexpr int kLines = 16;
constexpr int kSheetColumns = 80;
constexpr int kSheetRows = 4;

std::string Padded(const std::string& text, size_t size, char pad) {
  std::string out = text.substr(0, size);
  out.resize(size, pad);
  return out;
}

std::string Word(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

// Every character in white on black, 80 columns, with a BinaryText record
// naming the font (and 9-dot cells when asked).
std::string Sheet(const std::string& font_name, int width) {
  std::string cells;
  // 320 cells, so after character 255 the sheet starts again at 0; only the first 256 are read
  // back.
  for (int i = 0; i < kSheetColumns * kSheetRows; ++i) {
    cells += static_cast<char>(i % 256);
    cells += '\x0F';
  }
  // The 1Ah stands before the record and is not part of its 128 bytes: the fields up to the date
  // take 90, the size brings 94, the two types 96, TInfo 104, comments and flags 106, the font
  // name 128.
  std::string record = "\x1ASAUCE00" + Padded("sheet", 35, ' ') + Padded("", 20, ' ') +
                       Padded("", 20, ' ') + "20260101";
  record += Word(static_cast<unsigned>(cells.size())) + Word(0);
  record += '\x05';  // BinaryText
  record += static_cast<char>(kSheetColumns / 2);
  record += Word(kSheetColumns) + Word(kSheetRows) + Word(0) + Word(0);
  record += '\0';                          // no comments
  record += width == 9 ? '\x04' : '\x02';  // letter spacing
  record += Padded(font_name, 22, '\0');
  return cells + record;
}

}  // namespace

bool ReadPicture(const std::string& path, Picture* picture, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = path + ": " + png.message;
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which depends on it: libpng converts the picture to 3 bytes a dot,
  // the layout Dot counts on.
  png.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(png.width);
  picture->height = static_cast<int>(png.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(png), 0);
  if (!png_image_finish_read(&png, nullptr, picture->rgb.data(), 0, nullptr)) {
    *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

int RunTool(const std::vector<std::string>& argv, unsigned seconds, double* seconds_taken) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    alarm(seconds);  // kept across exec: a hang ends with SIGALRM
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit leaves without flushing the stdio buffers copied from the parent. A program that
    // cannot be executed shows as 127, not as -1, which stands for a failed fork.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  *seconds_taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // SIGALRM is 14, so a run stopped by the time limit gives 142, which Render looks for.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

Ansilove::Ansilove(std::string program, std::string work_dir)
    : program_(std::move(program)), dir_(std::move(work_dir)) {}

bool Ansilove::Render(const std::string& name, const std::string& bytes,
                      const std::vector<std::string>& options, Picture* picture, double* seconds,
                      std::string* why) {
  const std::string out = dir_ + "/ansilove.png";
  // A PNG left from an earlier run would otherwise pass for this one's result if ansilove exits
  // with 0 but writes none.
  std::remove(out.c_str());
  // ansilove reads by the extension: the copy keeps the name. -S also
  // stretches the picture to the aspect the record asks for; the copy's
  // record asks for none, which keeps the picture in whole cells.
  const size_t slash = name.find_last_of('/');
  const std::string input =
      dir_ + "/" + (slash == std::string::npos ? name : name.substr(slash + 1));
  std::string copy = bytes;
  constexpr size_t kRecord = 128, kFlags = 105;
  if (copy.size() >= kRecord && copy.compare(copy.size() - kRecord, 7, "SAUCE00") == 0)
    copy[copy.size() - kRecord + kFlags] &= ~0x18;
  // The temporary stream closes at the end of the statement, so the file is written out before
  // ansilove opens it.
  std::ofstream(input, std::ios::binary) << copy;
  std::vector<std::string> argv = {program_, "-q", "-S", "-b", "8"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-o", out, input});
  const int code = RunTool(argv, 60, seconds);
  std::remove(input.c_str());
  if (code != 0) {
    *why = code == 128 + 14 ? "ansilove ran for more than 60 s"
                            : "ansilove exits with " + std::to_string(code);
    return false;
  }
  return ReadPicture(out, picture, why);
}

const Glyphs* Ansilove::Font(const std::string& font_name, int width, std::string* why) {
  const auto key = std::make_pair(font_name, width);
  // Map nodes stay where they are, so pointers handed out remain valid as long as the map does.
  // Failures are not cached: the next call tries again.
  if (const auto found = fonts_.find(key); found != fonts_.end()) return &found->second;
  const std::string bin = dir_ + "/sheet.bin";
  const std::string png = dir_ + "/sheet.png";
  std::ofstream(bin, std::ios::binary) << Sheet(font_name, width);
  std::remove(png.c_str());
  double seconds = 0;
  const int code =
      RunTool({program_, "-q", "-S", "-b", std::to_string(width), "-t", "bin", "-o", png, bin}, 60,
              &seconds);
  Picture sheet;
  if (code != 0 || !ReadPicture(png, &sheet, why)) {
    *why = "ansilove cannot draw its font sheet (exit " + std::to_string(code) + ")";
    return nullptr;
  }
  // Dot checks no bounds, so the size must be right before the loops: 640 x 64 at 8 dots, 720 x 64
  // at 9.
  if (sheet.width != kSheetColumns * width || sheet.height != kSheetRows * kLines) {
    *why = "ansilove's font sheet is " + std::to_string(sheet.width) + " x " +
           std::to_string(sheet.height) + " dots, not " + std::to_string(kSheetColumns * width) +
           " x " + std::to_string(kSheetRows * kLines);
    return nullptr;
  }
  Glyphs glyphs{};
  for (int code_point = 0; code_point < 256; ++code_point)
    for (int line = 0; line < kLines; ++line) {
      uint16_t dots = 0;
      for (int x = 0; x < width; ++x) {
        // Character 200 is in column 40, row 2: at 8 dots its cell starts at x 320, y 32.
        const uint8_t* dot = sheet.Dot(code_point % kSheetColumns * width + x,
                                       code_point / kSheetColumns * kLines + line);
        if (dot[0] != 0 || dot[1] != 0 || dot[2] != 0)
          dots |= static_cast<uint16_t>(1 << (width - 1 - x));
      }
      glyphs[code_point][line] = dots;
    }
  return &fonts_.emplace(key, glyphs).first->second;
}

}  // namespace conformance
