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
#include "host/art/true_colour.h"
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
      {"SAUCE XBin", "XBIN\x1A....", std::pair{6, 0}, "a.xb", Format::kXBin},
      {"SAUCE XBin without the signature: the name", "data", std::pair{6, 0}, "a.ans",
       Format::kAnsi},
      {"SAUCE ASCII", "data", std::pair{1, 0}, "a.ans", Format::kText},
      {"SAUCE PCBoard", "data", std::pair{1, 4}, "a.ans", Format::kPcb},
      {"SAUCE TundraDraw", kTundra + "x", std::pair{1, 8}, "a.ans", Format::kTnd},
      {"SAUCE TundraDraw without the signature: the name", "data", std::pair{1, 8}, "a.pcb",
       Format::kPcb},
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

// Where the name, the structure and the record disagree, what the bytes can
// be decides, and one line says so.
TEST(Detection, TheBytesBeatANameOrRecordTheyCannotBe) {
  struct Case {
    const char* what;
    Bytes data;
    std::optional<std::pair<uint8_t, uint8_t>> sauce;  // data type, file type
    const char* name;
    Format expected;
    const char* note;  // "": none
  };
  const Bytes adf = "\x01" + Bytes(192, '\0') + art_bytes::NumberedFont() + "A\x07";
  const Bytes ansi = "\x1b[1;31mred\x1b[0m\r\n";
  const Case cases[] = {
      {"Artworx structure, ASCII record", adf, std::pair{1, 0}, "a.adf", Format::kAdf,
       "its SAUCE record says Character/ASCII, but the bytes are not text; read as Artworx: the "
       "bytes have the Artworx structure"},
      {"Artworx structure, BinaryText record", adf, std::pair{5, 40}, "a.ADF", Format::kAdf,
       "its SAUCE record says BinaryText; read as Artworx: the bytes have the Artworx structure"},
      {"a palette value past 63 is no Artworx file",
       "\x01" + Bytes(191, '\0') + "\x40" + art_bytes::NumberedFont() + "A\x07", std::pair{5, 40},
       "a.adf", Format::kBin,
       "its name says Artworx, but the bytes lack the Artworx structure; read as BinaryText: its "
       "SAUCE record says BinaryText"},
      {"ANSI in a .bin without a record", ansi, std::nullopt, "a.bin", Format::kAnsi,
       "its name says BinaryText, but the bytes hold ANSI escape sequences; read as ANSI: the "
       "bytes hold ANSI escape sequences"},
      {"ANSI with a BinaryText record", ansi, std::pair{5, 40}, "a.ans", Format::kAnsi,
       "its SAUCE record says BinaryText, but the bytes hold ANSI escape sequences; read as ANSI: "
       "its name says ANSI"},
      {".xb without the signature", ansi, std::nullopt, "a.xb", Format::kAnsi,
       "its name says XBin, but the bytes lack the XBin signature; read as ANSI"},
      {"IceDraw signature in a .tnd",
       "\x04"
       "1.4....",
       std::nullopt, "a.tnd", Format::kIdf,
       "its name says TundraDraw, but the bytes lack the TundraDraw signature; read as IceDraw: "
       "the bytes start with the IceDraw signature"},
      // Agreeing sources, and the text formats, which read alike: no line.
      {"ASCII record, .ans", "text", std::pair{1, 0}, "a.ans", Format::kText, ""},
      {"ANSi record, .txt", ansi, std::pair{1, 1}, "a.txt", Format::kAnsi, ""},
      {"ASCII record with escape sequences", ansi, std::pair{1, 0}, "a.txt", Format::kText, ""},
      {"ANSI full of control bytes (NUL padding)", "\x1b[30m" + Bytes(20, '\0'), std::pair{1, 1},
       "a.ans", Format::kAnsi, ""},
      {"a .bin whose bytes read as text",
       "A\x2e"
       "B\x4e",
       std::nullopt, "a.bin", Format::kBin, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sauce::Record record;
    if (c.sauce) {
      record.data_type = c.sauce->first;
      record.file_type = c.sauce->second;
    }
    const art::Detection d = art::Detect(View(c.data), c.sauce ? &record : nullptr, c.name);
    EXPECT_EQ(d.format, c.expected);
    if (*c.note == '\0')
      EXPECT_EQ(d.note, "");
    else
      EXPECT_NE(d.note.find(c.note), std::string::npos) << d.note;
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

TEST(TrueColours, SixteenOrFewerBecomePaletteEntries) {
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

  // xterm's 256 colours (196: red of the cube, 21: blue) and RGB ones are
  // 24-bit colours too.
  const art::Canvas xterm =
      Read("\x1b[38;5;196mA\x1b[48;5;21mB\x1b[38;2;10;200;30mC" + art_bytes::Width(4));
  ASSERT_TRUE(xterm.palette);
  EXPECT_EQ(xterm.At(0, 0).attribute, 0x02);
  EXPECT_EQ(xterm.At(1, 0).attribute, 0x12);
  EXPECT_EQ(xterm.At(2, 0).attribute, 0x13);
  EXPECT_EQ(xterm.At(3, 0).attribute, 0x07);
  EXPECT_EQ((*xterm.palette)[1], (art::Rgb{0, 0, 63}));
  EXPECT_EQ((*xterm.palette)[2], (art::Rgb{63, 0, 0}));
  EXPECT_EQ((*xterm.palette)[3], (art::Rgb{2, 49, 7}));  // 10, 200, 30 in the DAC's 6 bits
  EXPECT_TRUE(xterm.warnings.empty());
}

TEST(TrueColours, MoreThanSixteenBecomeTheSixteenThatBestRepresentThem) {
  // 17 foreground greys of TundraDraw, the last two a DAC step apart: the
  // 16 distinct ones exact, the 17th shown as its neighbour, off by a hair.
  Bytes tnd = kTundra;
  for (uint32_t i = 0; i < 17; ++i)
    tnd +=
        "\x02"
        "A" +
        BigEndian(0x101010 * (i < 16 ? i : 15) + (i == 16 ? 0x000001 : 0));
  const art::Canvas many = Read(tnd + art_bytes::Width(17, 8), "a.tnd");
  ASSERT_TRUE(many.palette);
  for (int i = 0; i < 16; ++i) {
    const uint8_t grey = art::SixBits(static_cast<uint32_t>(16 * i));
    EXPECT_EQ((*many.palette)[many.At(i, 0).attribute & 15], (art::Rgb{grey, grey, grey})) << i;
  }
  EXPECT_EQ((*many.palette)[many.At(16, 0).attribute & 15], (art::Rgb{59, 59, 59}));
  ASSERT_EQ(many.warnings.size(), 1u);
  EXPECT_NE(many.warnings[0].find("the piece shows 17 colours, more than the 16 of a text screen: "
                                  "shown with the 16 colours that best represent them; the worst "
                                  "cell (row 1, column 17) is off by \u0394E 0."),
            std::string::npos)
      << many.warnings[0];

  // Backgrounds: more than 8 colours take iCE colours when nothing blinks;
  // with a blinking cell they share the 8 entries a background reaches.
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\x1b[0;" + std::to_string(28 * i) + ";0;0t ";
  const art::Canvas ice = Read(nine + art_bytes::Width(9));
  EXPECT_TRUE(ice.ice_colours);
  ASSERT_TRUE(ice.palette);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ((*ice.palette)[ice.At(i, 0).attribute >> 4],
              (art::Rgb{art::SixBits(static_cast<uint32_t>(28 * i)), 0, 0}))
        << i;
  EXPECT_TRUE(ice.warnings.empty());

  const art::Canvas blinking = Read("\x1b[5m" + nine + art_bytes::Width(9));
  EXPECT_FALSE(blinking.ice_colours);
  for (int i = 0; i < 9; ++i) EXPECT_LT(blinking.At(i, 0).attribute >> 4 & 7, 8) << i;
  EXPECT_EQ(blinking.At(0, 0).attribute & 0x80, 0x80);
  ASSERT_EQ(blinking.warnings.size(), 1u);
  EXPECT_NE(blinking.warnings[0].find("the piece's 9 background colours are more than the 8 a "
                                      "background can have while characters blink: shown with "
                                      "the 16 colours that best represent them"),
            std::string::npos)
      << blinking.warnings[0];
}

// The SAUCE names of the VGA's 8 x 8 font ask for rows of 8 lines; a name
// that only begins like one is another font.
TEST(SauceFontNames, VgaFiftyAndEgaFortyThreeAskForEightLineRows) {
  struct Case {
    const char* font;
    int lines;
    std::string warning;
  };
  const Case cases[] = {
      {"IBM VGA", 16, ""},
      {"IBM VGA50", 8, ""},
      {"IBM VGA50 437", 8, ""},
      {"IBM EGA43", 8, ""},
      {"IBM EGA43 850", 8,
       "the SAUCE font \"IBM EGA43 850\" is for code page 850; shown with code page 437's VGA "
       "font"},
      {"IBM VGA50X", 16, "the SAUCE font \"IBM VGA50X\" is not available; shown with the VGA font"},
      {"IBM EGA", 16, "the SAUCE font \"IBM EGA\" is not available; shown with the VGA font"},
  };
  for (const Case& c : cases) {
    const art::Canvas canvas = Read("AB" + Sauce({.width = 2, .font = c.font}));
    EXPECT_EQ(canvas.vga_font_lines, c.lines) << c.font;
    if (c.warning.empty()) {
      EXPECT_TRUE(canvas.warnings.empty()) << c.font;
    } else {
      ASSERT_EQ(canvas.warnings.size(), 1u) << c.font;
      EXPECT_EQ(canvas.warnings[0], c.warning) << c.font;
    }
  }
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
      {"XBin font height 0", XBinHeader(1, 1, 0, 0x02), "x.xb",
       "offset 9: a font height of 0 lines cannot be shown (a VGA character is 1 to 32 lines "
       "high)"},
      {"XBin font height 33", XBinHeader(1, 1, 33, 0x02), "x.xb",
       "offset 9: a font height of 33 lines"},
      {"XBin 512-character font cut", XBinHeader(1, 1, 8, 0x12) + font.substr(1), "x.xb",
       "offset 11: truncated font: 4096 bytes needed, 4095 left"},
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
      {"screens growing without end", Repeat("\x1b[9999BX\x1b[2J", 21), "grow.ans",
       "offset 247: the screens the file draws grow more than 16777216 cells in all"},
      {"BIN past the cell limit", Bytes(2 * 4194304 + 2, 'x'), "big.bin",
       "offset 8388608: more than 4194304 cells"},
      // Not art, by the first bytes, whatever the name.
      {"a ZIP archive", Bytes("PK\x03\x04\x14\x00", 6) + "art.ans", "pack.ans",
       "offset 0: not text art: the file is a ZIP archive (art packs are not opened)"},
      {"a PNG image", Bytes("\x89PNG\r\n\x1A\n\0\0\0\x0dIHDR", 16), "a.bin",
       "offset 0: not text art: the file is a PNG image"},
      {"a gzip stream", Bytes("\x1F\x8B\x08\0\0\0", 6), "a.ans.gz",
       "offset 0: not text art: the file is a gzip stream"},
      {"an ELF program",
       Bytes("\x7F"
             "ELF\x02\x01\x01",
             7) +
           Bytes(57, '\0'),
       "a.out", "offset 0: not text art: the file is an ELF program"},
      {"a DOS program", "MZ" + Word(0x90) + Word(3) + Word(0) + Word(4) + Bytes(54, '\0'),
       "GAME.EXE", "offset 0: not text art: the file is a DOS program (MZ)"},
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

// Bytes that only look like a program's start, and a program whose SAUCE
// record says it is text art, are read.
TEST(BadFiles, ArtThatStartsLikeAProgramIsRead) {
  const Bytes mz = "MZ" + Word(0x90) + Word(3) + Word(0) + Word(4) + Bytes(54, ' ');
  art::Canvas canvas;
  std::string error;
  EXPECT_TRUE(art::ReadArt(View("MZ rules\r\n"), "a.ans", std::nullopt, &canvas, &error)) << error;
  EXPECT_TRUE(art::ReadArt(View("\x7F"
                                "ELF?"),
                           "a.ans", std::nullopt, &canvas, &error))
      << error;
  EXPECT_TRUE(art::ReadArt(View(mz + Sauce({.width = 80})), "a.exe", std::nullopt, &canvas, &error))
      << error;
  EXPECT_FALSE(art::ReadArt(View(mz + Sauce({.data_type = 8, .file_type = 0})), "a.exe",
                            std::nullopt, &canvas, &error));
  EXPECT_NE(error.find("a.exe: offset 0: not text art: the file is a DOS program"),
            std::string::npos)
      << error;
  // --format reads any bytes as asked.
  EXPECT_TRUE(art::ReadArt(View(mz), "a.exe", Format::kBin, &canvas, &error)) << error;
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
