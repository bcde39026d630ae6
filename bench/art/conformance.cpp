// The conformance run: every file of a folder read as ansiloader reads it
// and rendered by ansilove, compared cell by cell (the character and its two
// colours; the fonts' glyphs aside, see cell_match.h), and both programs
// timed drawing the whole folder to PNG files.
//
//   art_conformance [--ansilove=PATH] [--worst=N] [--all] [--pictures=DIR] FOLDER
//
// Two references: ansilove as it reads each file, and ansilove given the
// file rewritten where it is known to misread it (ansilove_dialect.h), so
// that what differs then is ansiloader's reading. Prints the files read and
// refused (with why), the share of equal cells against each reference in
// the show's view at its key wait (art rows 1-24, columns 1-80) and over
// whole pieces, the worst files with what differs in each, and the time of
// ansiloader (reading, drawing, PNG) against ansilove's. --pictures keeps
// both programs' PNG of each file in DIR (NAME.ours.png, NAME.ansilove.png).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/art/ansilove_dialect.h"
#include "bench/art/ansilove_reference.h"
#include "bench/art/cell_match.h"
#include "bench/art/piece_png.h"
#include "host/art/art_file.h"
#include "host/art/format.h"
#include "host/render/png_writer.h"
#include "host/sauce/fields.h"
#include "machine/emulated/bios_font.h"
#include "machine/emulated/rom_fonts.h"

namespace {

namespace fs = std::filesystem;
using conformance::Match;
using conformance::Tally;

struct Result {
  std::string path;  // relative to the folder
  bool read = false;
  std::string refusal;  // why ansiloader refused the file
  bool rendered = false;
  std::string ansilove_failure;
  art::Canvas canvas;
  int cell_width = 8;  // ansilove's cells, and ours in the comparison
  Match as_read;       // against ansilove as it reads the file
  Match worked_round;  // against ansilove given the file rewritten
  // The same drawn in the font ansiloader shows instead of ansilove's
  // (cells that differ only here differ by the fonts' glyphs alone).
  Match in_vga_font;
  std::map<std::string, int> rewrites;
  double our_seconds = 0;
  double their_seconds = 0;
};

// The corpus's own lists of sources and licences are not art.
bool IsArt(const fs::path& path) {
  for (const auto& part : path)
    if (part == "LICENSES") return false;
  const std::string name = path.filename().string();
  return name != "SOURCES.txt" && name.rfind("LICENSE", 0) != 0;
}

// The reader ansilove chooses: by the file's extension, ANSI for any other.
std::string AnsiloveFormat(const std::string& path) {
  const std::string extension = art::Extension(path);
  for (const char* known : {"adf", "bin", "idf", "pcb", "tnd", "xb"})
    if (extension == known) return known;
  return "ans";
}

// ansilove's cells are 9 dots wide when the SAUCE record asks for 9-dot
// letter spacing and the picture's width allows it.
int TheirCellWidth(const art::Canvas& canvas, const conformance::Picture& picture) {
  const bool by_8 = picture.width % 8 == 0, by_9 = picture.width % 9 == 0;
  if (by_8 != by_9) return by_9 ? 9 : 8;
  if (canvas.sauce && sauce::HasAnsiFlags(*canvas.sauce) &&
      sauce::DecodeFlags(canvas.sauce->flags).letter_spacing == 9)
    return 9;
  return 8;
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", 100 * share);
  return text;
}

std::string Size(int columns, int rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

// What differs in a file, in a few words: the reader, the size, the kinds
// of differing cells, the first of them, and what ansiloader said.
std::string Differences(const Result& r) {
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  const std::string ours = art::FormatName(r.canvas.format);
  const std::string theirs = AnsiloveFormat(r.path);
  if (ours != theirs && !(ours == "txt" && theirs == "ans"))
    add("read as " + ours + ", ansilove reads " + theirs);
  const Match& m = r.worked_round;
  if (r.canvas.width != m.columns || r.canvas.height != m.rows)
    add("ours " + Size(r.canvas.width, r.canvas.height) + " cells, ansilove's " +
        Size(m.columns, m.rows));
  std::string kinds;
  auto kind = [&kinds](long count, const char* what) {
    if (count > 0) kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  };
  kind(m.whole.ice, "bit 7 (iCE/blink)");
  kind(m.whole.colours, "colours");
  kind(m.whole.characters, "characters");
  if (!kinds.empty())
    add("differing: " + kinds + " (first at row " + std::to_string(m.first_row + 1) + ", column " +
        std::to_string(m.first_column + 1) + ")");
  std::string rewrites;
  for (const auto& [what, count] : r.rewrites)
    rewrites += (rewrites.empty() ? "" : ", ") + what + " (" + std::to_string(count) + ")";
  if (!rewrites.empty()) add("rewritten for ansilove: " + rewrites);
  for (const std::string& warning : r.canvas.warnings) add("ansiloader: " + warning);
  return out;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Summarise(const char* what, const std::vector<Result>& results, Match Result::*reference,
               Tally Match::*area) {
  long cells = 0, equal = 0;
  std::vector<double> shares;
  int under_99 = 0, under_90 = 0;
  for (const Result& r : results) {
    if (!r.read || !r.rendered) continue;
    const Tally& t = r.*reference.*area;
    cells += t.cells;
    equal += t.equal;
    shares.push_back(t.Share());
    under_99 += t.Share() < 0.99;
    under_90 += t.Share() < 0.90;
  }
  std::cout << "  " << what << ": " << equal << " of " << cells << " ("
            << Percent(cells ? static_cast<double>(equal) / static_cast<double>(cells) : 1)
            << "); median file " << Percent(Median(shares)) << "; files under 99 %: " << under_99
            << ", under 90 %: " << under_90 << "\n";
}

int Usage() {
  std::cerr << "usage: art_conformance [--ansilove=PATH] [--worst=N] [--all] [--pictures=DIR] "
               "FOLDER\n";
  return 2;
}

// The font ansiloader shows art without a font of its own in, in cells of
// `width` dots: the VGA ROM's plain 8 x 16 table in 8-dot cells, the VGA's
// (the emulated BIOS's) in 9-dot cells, the 9th column repeating the 8th for
// the line graphics.
conformance::Glyphs VgaGlyphs(int width) {
  conformance::Glyphs glyphs{};
  for (int code = 0; code < 256; ++code)
    for (int line = 0; line < 16; ++line) {
      if (width == 8) {
        glyphs[code][line] = emu::RomFont8x16[code][line];
        continue;
      }
      const uint16_t dots = emu::BiosFont8x16[code][line];
      glyphs[code][line] =
          static_cast<uint16_t>(dots << 1 | (code >= 0xC0 && code <= 0xDF ? dots & 1 : 0));
    }
  return glyphs;
}

// The characters ansiloader's fonts and ansilove's default font draw
// differently (the README lists them): the known differences. The run
// measures them again and says where they are not these.
const std::vector<int> kKnownDifferences[2] = {
    // 8-dot cells: the ROM's plain table against ansilove's.
    {0x60, 0x66, 0x76, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B,
     0x9F, 0xA6, 0xA7, 0xAB, 0xAC, 0xE0, 0xE2, 0xE4, 0xE5, 0xE6, 0xE7,
     0xE8, 0xEA, 0xED, 0xEE, 0xF1, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE},
    // 9-dot cells: the console font against ansilove's.
    {0x1D, 0x2D, 0x30, 0x40, 0x4D, 0x54, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x60, 0x66, 0x6D, 0x76,
     0x77, 0x78, 0x7C, 0x7E, 0x80, 0x87, 0x8F, 0x90, 0x91, 0x9B, 0x9D, 0x9E, 0x9F, 0xA6, 0xA7,
     0xAB, 0xAC, 0xE3, 0xE4, 0xE6, 0xE8, 0xE9, 0xF1, 0xF4, 0xF5, 0xF6, 0xFA, 0xFC, 0xFD, 0xFE},
};

std::vector<int> DifferingCharacters(const conformance::Glyphs& ours,
                                     const conformance::Glyphs& theirs) {
  std::vector<int> codes;
  for (int code = 0; code < 256; ++code)
    if (ours[code] != theirs[code]) codes.push_back(code);
  return codes;
}

std::string Codes(const std::vector<int>& codes) {
  std::string out;
  char hex[8];
  for (int code : codes) {
    std::snprintf(hex, sizeof hex, "%s%02X", out.empty() ? "" : " ", code);
    out += hex;
  }
  return out;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::string ansilove_path = "/usr/bin/ansilove";
  std::string folder;
  size_t worst = 20;
  bool all = false;
  std::string pictures;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--ansilove=", 0) == 0) {
      ansilove_path = a.substr(11);
    } else if (a.rfind("--worst=", 0) == 0) {
      worst = static_cast<size_t>(std::atoi(a.c_str() + 8));
    } else if (a.rfind("--pictures=", 0) == 0) {
      pictures = a.substr(11);
    } else if (a == "--all") {
      all = true;
    } else if (a.rfind("--", 0) == 0 || !folder.empty()) {
      return Usage();
    } else {
      folder = a;
    }
  }
  if (folder.empty()) return Usage();
  if (access(ansilove_path.c_str(), X_OK) != 0) {
    std::cerr << "art_conformance: " << ansilove_path
              << " is not there (apt-get install ansilove)\n";
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && IsArt(fs::relative(entry.path(), folder)))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  char work_template[] = "/tmp/art-conformance-XXXXXX";
  const char* work = mkdtemp(work_template);
  if (work == nullptr) return 2;
  conformance::Ansilove ansilove(ansilove_path, work);
  const std::string our_png = std::string(work) + "/ansiloader.png";
  if (!pictures.empty()) fs::create_directories(pictures);

  const conformance::Glyphs vga[2] = {VgaGlyphs(8), VgaGlyphs(9)};
  std::vector<Result> results;
  for (const fs::path& path : files) {
    Result r;
    r.path = fs::relative(path, folder).string();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    r.read = art::ReadArtFile(path.string(), std::nullopt, &r.canvas, &error);
    if (r.read) {
      std::vector<uint8_t> png;
      if (!render::EncodePng(conformance::DrawPiece(r.canvas),
                             render::PngColours::kTableWhenPossible, &png, &error)) {
        std::cerr << r.path << ": " << error << "\n";
        return 2;
      }
      std::ofstream(our_png, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    } else {
      r.refusal = error;
    }
    r.our_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string bytes = ReadAll(path);
    conformance::Picture theirs;
    r.rendered =
        ansilove.Render(path.string(), bytes, {}, &theirs, &r.their_seconds, &r.ansilove_failure);
    std::string name = r.path;
    std::replace(name.begin(), name.end(), '/', '_');
    if (!pictures.empty()) {
      if (r.read)
        fs::copy_file(our_png, pictures + "/" + name + ".ours.png",
                      fs::copy_options::overwrite_existing);
      if (r.rendered)
        fs::copy_file(std::string(work) + "/ansilove.png", pictures + "/" + name + ".ansilove.png",
                      fs::copy_options::overwrite_existing);
    }
    if (r.read && r.rendered) {
      const std::string font = r.canvas.sauce ? sauce::FontName(*r.canvas.sauce) : "";
      auto match = [&](const conformance::Picture& picture, bool vga_font = false) {
        const int cell_width = TheirCellWidth(r.canvas, picture);
        r.cell_width = cell_width;
        if (vga_font)
          return conformance::MatchCells(r.canvas, vga[cell_width == 9], picture, cell_width);
        std::string why;
        const conformance::Glyphs* glyphs = ansilove.Font(font, cell_width, &why);
        if (glyphs == nullptr) {
          std::cerr << "art_conformance: " << why << "\n";
          std::exit(2);
        }
        return conformance::MatchCells(r.canvas, *glyphs, picture, cell_width);
      };
      r.as_read = match(theirs);
      r.worked_round = r.as_read;
      r.in_vga_font = match(theirs, true);
      const conformance::Rewritten rewritten =
          conformance::ForAnsilove(bytes, AnsiloveFormat(r.path), art::Extension(r.path) == "ice");
      r.rewrites = rewritten.cases;
      if (rewritten.bytes != bytes || !rewritten.options.empty()) {
        conformance::Picture again;
        double seconds = 0;
        std::string why;
        if (ansilove.Render(path.string(), rewritten.bytes, rewritten.options, &again, &seconds,
                            &why)) {
          r.worked_round = match(again);
          r.in_vga_font = match(again, true);
          if (!pictures.empty())
            fs::copy_file(std::string(work) + "/ansilove.png",
                          pictures + "/" + name + ".rewritten.png",
                          fs::copy_options::overwrite_existing);
        }
      }
    }
    results.push_back(std::move(r));
  }
  fs::remove_all(work);

  int read = 0, refused = 0, unrendered = 0, rewritten = 0;
  double ours = 0, theirs = 0;
  std::map<std::string, int> files_per_rewrite;
  for (const Result& r : results) {
    read += r.read;
    refused += !r.read;
    unrendered += !r.rendered;
    rewritten += !r.rewrites.empty();
    for (const auto& [what, count] : r.rewrites) ++files_per_rewrite[what];
    ours += r.our_seconds;
    theirs += r.their_seconds;
  }
  std::cout << "conformance of " << folder << " against " << ansilove_path << "\n";
  std::cout << "files: " << results.size() << "; read: " << read << "; refused: " << refused
            << "\n";
  for (const Result& r : results)
    if (!r.read)
      std::cout << "  refused: " << r.refusal
                << (r.rendered ? "" : " (ansilove: " + r.ansilove_failure + ")") << "\n";
  std::cout << "ansilove cannot render: " << unrendered << "\n";
  for (const Result& r : results)
    if (!r.rendered) std::cout << "  " << r.path << ": " << r.ansilove_failure << "\n";
  std::cout << "cells equal, against ansilove as it reads the files:\n";
  Summarise("in view at the key wait", results, &Result::as_read, &Match::view);
  Summarise("whole pieces", results, &Result::as_read, &Match::whole);
  std::cout << "cells equal, against ansilove given " << rewritten
            << " files rewritten where it misreads them:\n";
  Summarise("in view at the key wait", results, &Result::worked_round, &Match::view);
  Summarise("whole pieces", results, &Result::worked_round, &Match::whole);
  for (const auto& [what, count] : files_per_rewrite)
    std::cout << "    " << what << ": " << count << (count == 1 ? " file\n" : " files\n");
  // The glyphs the fonts draw differently, measured against the known list.
  std::cout << "glyphs ansiloader's fonts and ansilove's draw differently:\n";
  for (int nine = 0; nine < 2; ++nine) {
    std::string why;
    const conformance::Glyphs* their_font = ansilove.Font("IBM VGA", nine ? 9 : 8, &why);
    if (their_font == nullptr) {
      std::cerr << "art_conformance: " << why << "\n";
      return 2;
    }
    const std::vector<int> measured = DifferingCharacters(vga[nine], *their_font);
    std::cout << "  "
              << (nine ? "9-dot cells (the VGA's font): " : "8-dot cells (the ROM's plain table): ")
              << measured.size() << ": " << Codes(measured)
              << (measured == kKnownDifferences[nine]
                      ? " (the known list)"
                      : "; NOT the known list: " + Codes(kKnownDifferences[nine]))
              << "\n";
  }
  // Drawn in ansiloader's fonts: the cells the fonts' glyphs alone make
  // differ, those of the known characters apart.
  long font_cells = 0, known_cells = 0, other_font_cells = 0;
  std::vector<std::pair<long, std::string>> font_only;  // cells, file
  for (const Result& r : results) {
    if (!r.read || !r.rendered) continue;
    const long extra = r.worked_round.whole.equal - r.in_vga_font.whole.equal;
    font_cells += extra;
    if (extra > 0 && r.worked_round.whole.equal == r.worked_round.whole.cells)
      font_only.push_back({extra, r.path});
    // ansilove draws the fonts it has of other names (the Amiga's) in them.
    std::string code_page;
    if (r.canvas.sauce && !sauce::FontName(*r.canvas.sauce).empty() &&
        !sauce::IsVgaFont(sauce::FontName(*r.canvas.sauce), &code_page)) {
      other_font_cells += extra;
      continue;
    }
    for (int code : kKnownDifferences[r.cell_width == 9])
      known_cells += std::max(0L, r.in_vga_font.differing_by_character[code] -
                                      r.worked_round.differing_by_character[code]);
  }
  std::stable_sort(font_only.begin(), font_only.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::cout << "drawn in ansiloader's fonts instead, " << font_cells
            << " more cells differ: " << known_cells << " of the known characters, "
            << other_font_cells
            << " in files whose SAUCE font ansilove draws in a font of that name, "
            << font_cells - known_cells - other_font_cells << " others; in " << font_only.size()
            << " files those are the only differences" << (font_only.empty() ? "" : ", most in:")
            << "\n";
  for (size_t i = 0; i < font_only.size() && (all || i < 10); ++i)
    std::cout << "    " << font_only[i].second << ": " << font_only[i].first << " cells\n";

  std::vector<const Result*> compared;
  for (const Result& r : results)
    if (r.read && r.rendered) compared.push_back(&r);
  auto share = [](const Result* r) {
    return std::pair{r->worked_round.view.Share(), r->worked_round.whole.Share()};
  };
  std::stable_sort(compared.begin(), compared.end(),
                   [&](const Result* a, const Result* b) { return share(a) < share(b); });
  std::cout << (all ? "every file" : "worst files")
            << " (against the rewritten file: in view at the key wait, whole piece; as ansilove "
               "reads it: whole piece):\n";
  for (size_t i = 0; i < compared.size() && (all || i < worst); ++i) {
    const Result& r = *compared[i];
    if (!all && r.worked_round.whole.equal == r.worked_round.whole.cells) break;
    std::cout << "  " << Percent(r.worked_round.view.Share()) << "  "
              << Percent(r.worked_round.whole.Share()) << "  (" << Percent(r.as_read.whole.Share())
              << ")  " << r.path << ": " << Differences(r) << "\n";
  }
  std::printf(
      "time: ansiloader reads and draws every file to PNG in %.2f s, ansilove in %.2f s: "
      "%.1fx faster\n",
      ours, theirs, ours > 0 ? theirs / ours : 0);
  std::vector<const Result*> slowest;
  for (const Result& r : results) slowest.push_back(&r);
  std::sort(slowest.begin(), slowest.end(),
            [](const Result* a, const Result* b) { return a->our_seconds > b->our_seconds; });
  std::cout << "  slowest for ansiloader:";
  for (size_t i = 0; i < slowest.size() && i < 3; ++i)
    std::printf(" %s %.2f s (ansilove %.2f s)%s", slowest[i]->path.c_str(), slowest[i]->our_seconds,
                slowest[i]->their_seconds, i + 1 < 3 ? ";" : "\n");
  return 0;
}
