// Reading art files: detection and --format names, what SAUCE records and
// the formats' palettes, fonts and 24-bit colours give, and every bad file
// refused with its name, byte offset and what is wrong.
#include "host/art/art_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/art/format.h"
#include "tests/art/art_bytes.h"

namespace {

using art::Format;
using art_bytes::Bytes;
using art_bytes::Sauce;
using art_bytes::View;
using art_bytes::Word;

Bytes XBinHeader(uint16_t width, uint16_t height, uint8_t font_height, uint8_t flags) {
  return Bytes("XBIN\x1A", 5) + Word(width) + Word(height) + static_cast<char>(font_height) +
         static_cast<char>(flags);
}
Bytes IdfHeader(uint16_t x1, uint16_t x2) {
  return "\x04"
         "1.4" +
         Word(x1) + Word(0) + Word(x2) + Word(0);
}
Bytes IdfTail() { return art_bytes::NumberedFont() + art_bytes::RampPalette(); }
const Bytes kTundra = "\x18TUNDRA24";

Bytes BigEndian(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

art::Canvas Read(const Bytes& file, const std::string& name = "a.ans") {
  art::Canvas canvas;
  std::string error;
  EXPECT_TRUE(art::ReadArt(View(file), name, std::nullopt, &canvas, &error)) << error;
  return canvas;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "art-test-" + std::to_string(getpid()) + "-" + name;
}

TEST(FormatNames, EveryFormatHasTheNameItsOptionTakes) {
  const std::vector<std::string> expected = {"ans", "bin", "xb", "adf", "idf", "pcb", "tnd", "txt"};
  EXPECT_EQ(art::FormatNames(), expected);
  for (const std::string& name : expected) {
    const std::optional<Format> format = art::FormatFromName(name);
    ASSERT_TRUE(format) << name;
    EXPECT_EQ(art::FormatName(*format), name);
  }
  for (const char* bad : {"", "ANS", "xbin", "ansi", "gif"})
    EXPECT_FALSE(art::FormatFromName(bad)) << bad;
}

TEST(Detection, ContentThenSauceThenExtensionThenAnsi) {
  struct Case {
    const char* what;
    Bytes data;
    std::optional<std::pair<uint8_t, uint8_t>> sauce;  // data type, file type
    const char* name;
    Format expected;
  };
  const Bytes idf =
      "\x04"
      "1.4";
  const Case cases[] = {
      {"XBin magic beats SAUCE and name", "XBIN\x1A....", std::pair{1, 1}, "a.ans", Format::kXBin},
      {"IceDraw 1.4", idf + "rest", std::nullopt, "a.ans", Format::kIdf},
      {"IceDraw 1.3",
       "\x04"
       "1.3rest",
       std::nullopt, "a.txt", Format::kIdf},
      {"TundraDraw", kTundra + "x", std::pair{5, 40}, "a.bin", Format::kTnd},
      {"SAUCE BinaryText beats the name", "data", std::pair{5, 40}, "a.ans", Format::kBin},
      {"SAUCE XBin", "data", std::pair{6, 0}, "a.ans", Format::kXBin},
      {"SAUCE ASCII", "data", std::pair{1, 0}, "a.ans", Format::kText},
      {"SAUCE PCBoard", "data", std::pair{1, 4}, "a.ans", Format::kPcb},
      {"SAUCE TundraDraw", "data", std::pair{1, 8}, "a.ans", Format::kTnd},
      {"SAUCE ANSi", "data", std::pair{1, 1}, "a.bin", Format::kAnsi},
      {"SAUCE without a format falls to the name", "data", std::pair{2, 0}, "a.adf", Format::kAdf},
      {".asc", "data", std::nullopt, "dir.x/A.ASC", Format::kAnsi},
      {".nfo", "data", std::nullopt, "a.nfo", Format::kAnsi},
      {".diz", "data", std::nullopt, "file_id.diz", Format::kAnsi},
      {".txt", "data", std::nullopt, "a.txt", Format::kText},
      {".bin", "data", std::nullopt, "a.BIN", Format::kBin},
      {".xb", "data", std::nullopt, "a.xb", Format::kXBin},
      {".idf", "data", std::nullopt, "a.idf", Format::kIdf},
      {".pcb", "data", std::nullopt, "a.pcb", Format::kPcb},
      {".tnd", "data", std::nullopt, "a.tnd", Format::kTnd},
      {"no extension", "data", std::nullopt, "README", Format::kAnsi},
      {"a dot in the folder only", "data", std::nullopt, "x.bin/art", Format::kAnsi},
      {"unknown extension", "data", std::nullopt, "a.gif", Format::kAnsi},
  };
  for (const Case& c : cases) {
    sauce::Record record;
    if (c.sauce) {
      record.data_type = c.sauce->first;
      record.file_type = c.sauce->second;
    }
    EXPECT_EQ(art::DetectFormat(View(c.data), c.sauce ? &record : nullptr, c.name), c.expected)
        << c.what;
  }
}

TEST(SauceRecord, ItsFlagsFontAndCommentsApply) {
  struct Case {
    const char* what;
    art_bytes::SauceFields fields;
    bool ice;
    int spacing;
    art::Aspect aspect;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      {"no flags", {.width = 4}, false, 9, art::Aspect::kUnspecified, ""},
      {"non-blink", {.width = 4, .flags = 0x01}, true, 9, art::Aspect::kUnspecified, ""},
      {"8 dots", {.width = 4, .flags = 0x02}, false, 8, art::Aspect::kUnspecified, ""},
      {"9 dots", {.width = 4, .flags = 0x04}, false, 9, art::Aspect::kUnspecified, ""},
      {"spacing 11b",
       {.width = 4, .flags = 0x06},
       false,
       9,
       art::Aspect::kUnspecified,
       "letter spacing"},
      {"legacy aspect", {.width = 4, .flags = 0x08}, false, 9, art::Aspect::kLegacy, ""},
      {"square pixels", {.width = 4, .flags = 0x10}, false, 9, art::Aspect::kSquare, ""},
      {"aspect 11b", {.width = 4, .flags = 0x18}, false, 9, art::Aspect::kUnspecified, "aspect"},
      {"IBM VGA", {.width = 4, .font = "IBM VGA"}, false, 9, art::Aspect::kUnspecified, ""},
      {"IBM VGA 437", {.width = 4, .font = "IBM VGA 437"}, false, 9, art::Aspect::kUnspecified, ""},
      {"IBM VGA 850",
       {.width = 4, .font = "IBM VGA 850"},
       false,
       9,
       art::Aspect::kUnspecified,
       "code page 850"},
      {"Amiga font",
       {.width = 4, .font = "Amiga Topaz 1+"},
       false,
       9,
       art::Aspect::kUnspecified,
       "\"Amiga Topaz 1+\" is not available"},
      {"missing comments",
       {.width = 4, .comments = {"x"}, .comment_block = false},
       false,
       9,
       art::Aspect::kUnspecified,
       "claims 1 comment line, but"},
      // Flags mean nothing for other data types.
      {"Bitmap data type",
       {.data_type = 2, .width = 4, .flags = 0x03},
       false,
       9,
       art::Aspect::kUnspecified,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const art::Canvas canvas = Read("AB" + Sauce(c.fields));
    EXPECT_EQ(canvas.ice_colours, c.ice);
    EXPECT_EQ(canvas.letter_spacing, c.spacing);
    EXPECT_EQ(canvas.aspect, c.aspect);
    if (c.warning.empty()) {
      EXPECT_TRUE(canvas.warnings.empty()) << canvas.warnings[0];
    } else {
      ASSERT_EQ(canvas.warnings.size(), 1u);
      EXPECT_NE(canvas.warnings[0].find(c.warning), std::string::npos) << canvas.warnings[0];
    }
    ASSERT_TRUE(canvas.sauce);
    EXPECT_EQ(canvas.sauce->title, "Tea");
  }

  // The comment lines are read; the cells stop before the trailer.
  const art::Canvas commented =
      Read("AB" + Sauce({.width = 2, .comments = {"first line", "second"}}));
  ASSERT_TRUE(commented.sauce);
  EXPECT_EQ(commented.sauce->comments, (std::vector<std::string>{"first line", "second"}));
  EXPECT_EQ(commented.width, 2);
  EXPECT_EQ(commented.height, 1);

  // The file size field is not trusted: the trailer is found structurally.
  const art::Canvas wrong_size = Read("ABCD" + Sauce({.width = 2, .file_size = 1}));
  EXPECT_EQ(wrong_size.height, 2);
}

TEST(Palettes, XBinIdfAndAdfCarryTheirOwn) {
  const art::Palette ramp = [] {
    art::Palette p;
    for (uint8_t i = 0; i < 16; ++i)
      p[i] = {i, static_cast<uint8_t>(2 * i), static_cast<uint8_t>(63 - i)};
    return p;
  }();
  const art::Font numbered = [] {
    art::Font f;
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i / 16);
    return f;
  }();

  const art::Canvas xbin = Read(XBinHeader(1, 1, 16, 0x03) + art_bytes::RampPalette() +
                                art_bytes::NumberedFont() + "A\x07");
  ASSERT_TRUE(xbin.palette && xbin.font);
  EXPECT_EQ(*xbin.palette, ramp);
  EXPECT_EQ(*xbin.font, numbered);

  const art::Canvas plain_xbin = Read(XBinHeader(1, 1, 16, 0) + "A\x07");
  EXPECT_FALSE(plain_xbin.palette);
  EXPECT_FALSE(plain_xbin.font);

  const art::Canvas idf = Read(IdfHeader(0, 0) + "A\x07" + IdfTail());
  ASSERT_TRUE(idf.palette && idf.font);
  EXPECT_EQ(*idf.palette, ramp);
  EXPECT_EQ(*idf.font, numbered);

  // ADF: 64 entries, of which the text colours take 0-5, 20, 7 and 56-63.
  Bytes adf_palette;
  for (int entry = 0; entry < 64; ++entry) adf_palette += Bytes{static_cast<char>(entry), 1, 2};
  const art::Canvas adf = Read("\x01" + adf_palette + art_bytes::NumberedFont() + "A\x07", "a.adf");
  ASSERT_TRUE(adf.palette && adf.font);
  const int map[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ((*adf.palette)[i], (art::Rgb{static_cast<uint8_t>(map[i]), 1, 2})) << i;
  EXPECT_EQ(*adf.font, numbered);
}

TEST(TrueColours, SixteenOrFewerBecomePaletteEntriesMoreTheNearest) {
  // PabloDraw's ESC[1;R;G;Bt foreground and ESC[0;R;G;Bt background.
  const art::Canvas few = Read("\x1b[1;255;0;0tA\x1b[0;0;0;255tB" + art_bytes::Width(3));
  ASSERT_TRUE(few.palette);
  // Grey and black keep entries 7 and 0; the new background takes the
  // first free entry, then the new foreground.
  EXPECT_EQ(few.At(0, 0).attribute, 0x02);
  EXPECT_EQ(few.At(1, 0).attribute, 0x12);
  EXPECT_EQ(few.At(2, 0).attribute, 0x07);
  EXPECT_EQ((*few.palette)[1], (art::Rgb{0, 0, 63}));
  EXPECT_EQ((*few.palette)[2], (art::Rgb{63, 0, 0}));
  EXPECT_EQ((*few.palette)[7], (art::Rgb{42, 42, 42}));
  EXPECT_TRUE(few.warnings.empty());

  // A standard colour given in 24 bits keeps its entry and no palette.
  const art::Canvas standard = Read("\x1b[1;170;0;0tA" + art_bytes::Width(1));
  EXPECT_FALSE(standard.palette);
  EXPECT_EQ(standard.At(0, 0).attribute, 0x04);

  // 17 foreground greys of TundraDraw: nearest standard colours, a warning.
  Bytes tnd = kTundra;
  for (uint32_t i = 0; i < 17; ++i)
    tnd +=
        "\x02"
        "A" +
        BigEndian(0x101010 * (i < 16 ? i : 15) + (i == 16));
  const art::Canvas many = Read(tnd + art_bytes::Width(17, 8));
  EXPECT_FALSE(many.palette);
  ASSERT_EQ(many.warnings.size(), 1u);
  EXPECT_NE(many.warnings[0].find("nearest"), std::string::npos);
  EXPECT_EQ(many.At(0, 0).attribute, 0x00);   // 000000: black
  EXPECT_EQ(many.At(15, 0).attribute, 0x0F);  // F0F0F0: white
  EXPECT_EQ(many.At(5, 0).attribute, 0x08);   // 505050 (20, 20, 20 in the DAC): dark grey
}

TEST(BadFiles, RefusedWithFileOffsetAndWhat) {
  struct Case {
    const char* what;
    Bytes data;
    const char* name;
    std::string message;  // after "NAME: "
  };
  const Bytes font = art_bytes::NumberedFont();
  const Case cases[] = {
      {"empty ANSI", "", "e.ans", "offset 0: no cells at all"},
      {"ANSI of colours only", "\x1b[31m\x1b[2J", "c.ans", "offset 9: no cells at all"},
      {"only a SAUCE record", Sauce({}), "s.ans", "offset 0: no cells at all"},
      {"BIN of one byte", "A", "b.bin", "offset 1: no cells at all"},
      {"XBin header cut", Bytes("XBIN\x1A\x04\x00", 7), "x.xb",
       "offset 0: truncated header: 11 bytes needed, 7 left"},
      {"XBin width 0", XBinHeader(0, 1, 16, 0), "x.xb", "offset 5: the width is 0"},
      {"XBin height 0", XBinHeader(1, 0, 16, 0), "x.xb", "offset 7: no cells at all"},
      {"XBin 512 characters", XBinHeader(1, 1, 16, 0x10), "x.xb",
       "offset 10: the 512-character mode"},
      {"XBin 8-line font", XBinHeader(1, 1, 8, 0), "x.xb", "offset 9: a font height of 8 lines"},
      {"XBin palette cut", XBinHeader(1, 1, 16, 0x01) + Bytes(47, '\0'), "x.xb",
       "offset 11: truncated palette: 48 bytes needed, 47 left"},
      {"XBin font cut", XBinHeader(1, 1, 16, 0x02) + font.substr(1), "x.xb",
       "offset 11: truncated font: 4096 bytes needed, 4095 left"},
      {"XBin raw cells cut",
       XBinHeader(2, 1, 16, 0) + "A\x07"
                                 "B",
       "x.xb", "offset 11: truncated cell data: 4 bytes needed, 3 left"},
      {"XBin run cut",
       XBinHeader(2, 1, 16, 0x04) + "\x01"
                                    "A\x07"
                                    "B",
       "x.xb", "offset 11: truncated run: 4 bytes needed, 3 left"},
      {"XBin runs end early",
       XBinHeader(2, 1, 16, 0x04) + "\xc0"
                                    "A\x07",
       "x.xb", "offset 14: truncated compressed data"},
      {"XBin run past the end",
       XBinHeader(2, 1, 16, 0x04) + "\xc0"
                                    "A\x07"
                                    "\xc1"
                                    "B\x07",
       "x.xb",
       "offset 14: a character and attribute run of 2 cells goes past the picture's end (1 cell "
       "left)"},
      {"ADF shorter than its fixed parts", "\x01" + Bytes(100, '\0'), "a.adf",
       "offset 101: truncated"},
      {"ADF without cells", "\x01" + Bytes(192, '\0') + font + "A", "a.adf",
       "offset 4289: no cells at all"},
      {"IDF shorter than its fixed parts", IdfHeader(0, 79) + font, "i.idf",
       "offset 4108: truncated"},
      {"IDF x2 < x1", IdfHeader(5, 4) + "A\x07" + IdfTail(), "i.idf",
       "offset 8: the right column x2 = 4 is left of x1 = 5"},
      {"IDF run cut", IdfHeader(0, 79) + Bytes("\x01\x00\x05", 3) + IdfTail(), "i.idf",
       "offset 12: truncated run: 6 bytes needed, 3 left before the font"},
      {"IDF without cells", IdfHeader(0, 79) + IdfTail(), "i.idf", "offset 12: no cells at all"},
      {"TND opcode cut",
       kTundra +
           "\x06"
           "A" +
           BigEndian(0xFF),
       "t.tnd",
       "offset 9: truncated foreground and background colour opcode: 10 bytes needed, 6 left"},
      {"TND position cut", kTundra + "A\x01" + Bytes(4, '\0'), "t.tnd",
       "offset 10: truncated position opcode: 9 bytes needed, 5 left"},
      {"TND without cells", kTundra, "t.tnd", "offset 9: no cells at all"},
      {"PCB without cells", "@X1F@CLS@", "p.pcb", "offset 9: no cells at all"},
      {"text without cells",
       "\x1A"
       "text after the end",
       "t.txt", "offset 0: no cells at all"},
      {"rows past the cell limit", Repeat("\x1b[9999B", 6) + "x", "big.ans",
       "offset 42: the picture grows past 52428 rows of 80 columns"},
      {"erasing without end", Repeat("\x1b[9999B", 5) + "x" + Repeat("\x1b[H\x1b[J", 5),
       "erase.ans", "offset 63: erasing blanks more than 16777216 cells in all"},
      {"BIN past the cell limit", Bytes(2 * 4194304 + 2, 'x'), "big.bin",
       "offset 8388608: more than 4194304 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    art::Canvas canvas;
    std::string error;
    EXPECT_FALSE(art::ReadArt(View(c.data), c.name, std::nullopt, &canvas, &error));
    EXPECT_EQ(error.substr(0, std::string(c.name).size() + 2), std::string(c.name) + ": ") << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(BadFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string fifo = TempPath("fifo.ans");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = TempPath("big.bin");
  {
    std::ofstream out(big, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(art::kMaxFileSize));
    out.put('x');  // one byte past the limit
  }
  const std::string limit = TempPath("limit.ans");
  {
    std::ofstream out(limit, std::ios::binary);
    const size_t resets = (art::kMaxFileSize - 1) / 3;
    ASSERT_EQ(resets * 3 + 1, art::kMaxFileSize);
    out << Repeat("\x1b[m", static_cast<int>(resets)) << 'x';  // exactly the limit
  }
  struct Case {
    std::string path, message;
  };
  for (const Case& c :
       {Case{fifo, "a FIFO, not a regular file"}, Case{"/dev/zero", "a character device"},
        Case{"/", "a directory"}, Case{TempPath("missing.ans"), "No such file"},
        Case{big, "larger than 16777216 bytes"}}) {
    art::Canvas canvas;
    std::string error;
    EXPECT_FALSE(art::ReadArtFile(c.path, std::nullopt, &canvas, &error)) << c.path;
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  art::Canvas canvas;
  std::string error;
  EXPECT_TRUE(art::ReadArtFile(limit, std::nullopt, &canvas, &error)) << error;
  EXPECT_EQ(canvas.width, 80);
  EXPECT_EQ(canvas.height, 1);
  unlink(fifo.c_str());
  unlink(big.c_str());
  unlink(limit.c_str());
}

// The text-art examples of Debian's ansilove package (BSD-2-Clause, each
// folder with its LICENSE), read where the package installs them: each is
// as wide and as tall as its SAUCE record says its drawing program made it.
TEST(AnsiloveExamples, ReadAtTheSizeTheirRecordsGive) {
  const std::string dir = "/usr/share/doc/ansilove/examples/";
  struct Case {
    const char* file;
    int lines;  // TInfo2 of the record, 0 for a file without one
    bool ice;
    int spacing;
  };
  for (const Case& c :
       {Case{"burps/bs-alove.ans", 59, false, 8}, Case{"burps/bs-ansilove.ans", 23, true, 8},
        Case{"cleaner/cl!-al05.ans", 25, false, 8}, Case{"nail/n-silove.ans", 34, false, 9},
        Case{"cleaner/cl!-al02.ans", 0, false, 9}}) {
    SCOPED_TRACE(c.file);
    art::Canvas canvas;
    std::string error;
    ASSERT_TRUE(art::ReadArtFile(dir + c.file, std::nullopt, &canvas, &error)) << error;
    EXPECT_EQ(canvas.format, Format::kAnsi);
    EXPECT_EQ(canvas.width, 80);
    if (c.lines > 0) {
      ASSERT_TRUE(canvas.sauce);
      EXPECT_EQ(canvas.sauce->type_info[1], c.lines);
      EXPECT_EQ(canvas.height, c.lines);
      EXPECT_EQ(canvas.aspect, art::Aspect::kSquare);
    } else {
      EXPECT_FALSE(canvas.sauce);
      EXPECT_GT(canvas.height, 19);
    }
    EXPECT_EQ(canvas.ice_colours, c.ice);
    EXPECT_EQ(canvas.letter_spacing, c.spacing);
    EXPECT_TRUE(canvas.warnings.empty()) << canvas.warnings[0];
  }
}

}  // namespace
