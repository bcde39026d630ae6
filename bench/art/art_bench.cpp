// Reading art: a 1 MiB ANSI file from disk into cells, then fitted to the
// 80 × 19 cells the show presents (target: well under 50 ms), and the same
// with PabloDraw 24-bit colours resolved into a palette: few colours, and
// thousands of them, which the 16 that best represent them stand for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "host/art/art_file.h"
#include "host/show_art/fit.h"

namespace {

constexpr size_t kFileSize = size_t{1} << 20;

// Art as drawing programs write it: rows of 80 shaded blocks and letters,
// a colour change before about every third cell, cursor moves over blanks,
// CR LF after each row.
enum class Colours { kAttributes, kFewTrueColours, kManyTrueColours };

std::string MakeAnsi(Colours colours) {
  const bool true_colour = colours != Colours::kAttributes;
  std::mt19937 random(1996);
  const char kCharacters[] = "\xB0\xB1\xB2\xDB\xDC\xDF ansiloader";
  std::string out;
  while (out.size() < kFileSize) {
    for (int x = 0; x < 80; ++x) {
      const uint32_t r = static_cast<uint32_t>(random());
      if (r % 3 == 0) {
        if (colours == Colours::kManyTrueColours)
          out += "\x1b[" + std::to_string(r >> 7 & 1) + ";" + std::to_string(r >> 8 & 0xFF) + ";" +
                 std::to_string(r >> 16 & 0xFF) + ";" + std::to_string(r >> 24) + "t";
        else if (true_colour)
          out += "\x1b[1;" + std::to_string(r >> 8 & 1 ? 255 : 85) + ";" +
                 std::to_string(r >> 9 & 1 ? 170 : 0) + ";" +
                 std::to_string(r >> 10 & 1 ? 255 : 0) + "t";
        else
          out += "\x1b[" + std::to_string(r >> 8 & 1) + ";" + std::to_string(30 + (r >> 9) % 8) +
                 ";" + std::to_string(40 + (r >> 12) % 8) + "m";
      }
      if (r % 17 == 0 && x < 76) {
        out += "\x1b[3C";
        x += 2;
        continue;
      }
      out += kCharacters[(r >> 16) % (sizeof kCharacters - 1)];
    }
    out += "\r\n";
  }
  out.resize(kFileSize);
  return out;
}

std::string WriteTemp(const std::string& bytes, const char* name) {
  const std::string path = "/tmp/art-bench-" + std::to_string(getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void ReadAndCut(benchmark::State& state, Colours colours) {
  const std::string path =
      WriteTemp(MakeAnsi(colours), colours == Colours::kAttributes       ? "art.ans"
                                   : colours == Colours::kFewTrueColours ? "tc.ans"
                                                                         : "many.ans");
  static_assert(sizeof(art::Cell) == 2, "cells are character and attribute bytes");
  for (auto _ : state) {
    art::Canvas canvas;
    std::string error;
    if (!art::ReadArtFile(path, std::nullopt, &canvas, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const show_art::CellGrid grid{canvas.width, canvas.height,
                                  reinterpret_cast<const uint8_t*>(canvas.cells.data())};
    show_art::FittedPiece fitted;
    if (!show_art::FitPiece(grid, {}, path, &fitted, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(fitted.cells.data());
    state.counters["rows"] = canvas.height;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
  std::remove(path.c_str());
}

void BM_ReadAnsi1MiB(benchmark::State& state) { ReadAndCut(state, Colours::kAttributes); }
BENCHMARK(BM_ReadAnsi1MiB)->Unit(benchmark::kMillisecond);

void BM_ReadTrueColourAnsi1MiB(benchmark::State& state) {
  ReadAndCut(state, Colours::kFewTrueColours);
}
BENCHMARK(BM_ReadTrueColourAnsi1MiB)->Unit(benchmark::kMillisecond);

void BM_ReadManyTrueColoursAnsi1MiB(benchmark::State& state) {
  ReadAndCut(state, Colours::kManyTrueColours);
}
BENCHMARK(BM_ReadManyTrueColoursAnsi1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
