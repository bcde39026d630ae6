// What the renderer makes of the VGA registers and text memory, on states
// built for the purpose.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "host/render/vga_renderer.h"
#include "tests/render/render_support.h"

namespace {

using render::Rgb;

constexpr uint8_t kFullBlock = 0xDB;

Rgb PixelAt(const render::Image& image, int x, int y) {
  const uint8_t* p = &image.rgb[(y * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

Rgb Colour(const emu::EmulatedPc& pc, int attribute_colour) {
  return render::ExpandDac(pc.vga().dac.Entry(pc.vga().attribute.palette[attribute_colour]));
}

// A machine after a mode 3 set with every cell black on black and the
// cursor switched off.
struct Screen {
  emu::EmulatedPc pc;
  render::VgaRenderer renderer;
  Screen() {
    pc.SetColourText({});
    pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x20);
  }
  void Put(int row, int column, uint8_t ch, uint8_t attribute) {
    pc.SetColourTextByte(row * 160 + column * 2, ch);
    pc.SetColourTextByte(row * 160 + column * 2 + 1, attribute);
  }
  const render::Image& Render(uint64_t frame = 0) { return renderer.Render(pc, frame); }
};

TEST(VgaRules, NinthColumnRepeatsTheEighthOnlyForLineGraphics) {
  const std::vector<uint8_t>& font = render_test::ConsoleFont();
  for (int ch : {0xB3, 0xBF, 0xC0, 0xC4, 0xC5, 0xDB, 0xDF, 0xE0, 0x2D, 0x5F}) {
    SCOPED_TRACE(ch);
    Screen screen;
    screen.Put(0, 0, static_cast<uint8_t>(ch), 0x1F);  // white on blue
    const render::Image& image = screen.Render();
    const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
    for (int line = 0; line < 16; ++line) {
      const bool eighth = font[ch * 16 + line] & 1;
      EXPECT_EQ(PixelAt(image, 7, line), Colour(screen.pc, eighth ? 15 : 1));
      EXPECT_EQ(PixelAt(image, 8, line), Colour(screen.pc, line_graphics && eighth ? 15 : 1))
          << "line " << line;
    }
  }
}

TEST(VgaRules, DacComponentsExpandToEightBits) {
  const std::pair<uint8_t, uint8_t> cases[] = {{0, 0},    {1, 4},    {15, 60},  {16, 65}, {21, 85},
                                               {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (const auto& [six, eight] : cases) {
    Screen screen;
    screen.Put(0, 0, kFullBlock, 0x01);
    screen.pc.SetDacEntry(1, {six, static_cast<uint8_t>(63 - six), six});
    const Rgb pixel = PixelAt(screen.Render(), 4, 4);
    EXPECT_EQ(pixel.red, eight) << int{six};
    EXPECT_EQ(pixel.green, render::ExpandDacComponent(static_cast<uint8_t>(63 - six)));
    EXPECT_EQ(pixel.blue, eight);
  }
}

TEST(VgaRules, AttributeColoursGoThroughThePaletteRegisters) {
  // Mode 3 maps colour 6 to DAC entry 20 and colour 8 to entry 56.
  Screen screen;
  screen.pc.Run([] { BiosSetBlinking(false); });  // so that background colour 8 exists
  screen.Put(0, 0, kFullBlock, 0x86);
  screen.pc.SetDacEntry(6, {63, 0, 0});
  screen.pc.SetDacEntry(20, {0, 63, 0});
  screen.pc.SetDacEntry(8, {63, 63, 0});
  screen.pc.SetDacEntry(56, {0, 0, 63});
  screen.Put(0, 1, ' ', 0x86);
  const render::Image& image = screen.Render();
  EXPECT_EQ(PixelAt(image, 3, 3), (Rgb{0, 255, 0}));   // foreground 6 -> entry 20
  EXPECT_EQ(PixelAt(image, 12, 3), (Rgb{0, 0, 255}));  // background 8 -> entry 56
}

TEST(VgaRules, BlinkAttributeHidesTheForegroundEverySixteenFrames) {
  struct Case {
    bool blink_enabled;
    uint64_t frame;
    int expected_colour;  // of a full block with attribute 0x9E
  };
  const Case cases[] = {
      {true, 0, 14},  {true, 15, 14},  {true, 16, 1},  {true, 31, 1},
      {true, 32, 14}, {false, 16, 14}, {false, 0, 14},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.pc.Run([&c] { BiosSetBlinking(c.blink_enabled); });
    screen.Put(0, 0, kFullBlock, 0x9E);
    screen.Put(0, 1, ' ', 0x9E);
    const render::Image& image = screen.Render(c.frame);
    EXPECT_EQ(PixelAt(image, 4, 4), Colour(screen.pc, c.expected_colour))
        << "blink " << c.blink_enabled << " frame " << c.frame;
    // Background: 8 colours with blink on, 16 with it off.
    EXPECT_EQ(PixelAt(image, 13, 4), Colour(screen.pc, c.blink_enabled ? 1 : 9));
  }
}

TEST(VgaRules, CursorFollowsShapeLocationAndBlink) {
  struct Case {
    const char* what;
    uint8_t start, end;
    int char_height;
    uint16_t start_address;
    uint64_t frame;
    int first_line, last_line;  // cursor lines in cell (row 3, column 7); -1: none
  };
  const Case cases[] = {
      {"lines 5 and 6", 0x05, 0x06, 16, 0, 0, 5, 6},
      {"BIOS default", 0x06, 0x07, 16, 0, 0, 6, 7},
      {"full block", 0x00, 0x0F, 16, 0, 0, 0, 15},
      {"bit 5 hides", 0x25, 0x06, 16, 0, 0, -1, -1},
      {"hidden shape of the show", 0x26, 0x07, 16, 0, 0, -1, -1},
      {"start below end", 0x07, 0x05, 16, 0, 0, -1, -1},
      {"blink off phase", 0x05, 0x06, 16, 0, 8, -1, -1},
      {"blink back on", 0x05, 0x06, 16, 0, 16, 5, 6},
      {"end past the cell", 0x0C, 0x1F, 16, 0, 0, 12, 15},
      {"lines past short cells", 0x05, 0x06, 4, 0, 0, -1, -1},
      {"location counts in memory, like the start", 0x05, 0x06, 16, 80, 0, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    for (int i = 0; i < 32768; i += 2) screen.pc.SetColourTextByte(i + 1, 0x1C);  // red on blue
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, c.start);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorEnd, c.end);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine,
                              static_cast<uint8_t>(0x40 | (c.char_height - 1)));
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressHigh,
                              static_cast<uint8_t>(c.start_address >> 8));
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressLow,
                              static_cast<uint8_t>(c.start_address));
    // The cursor location is a memory address: screen row 3 when the screen
    // starts at start_address.
    const uint16_t location = static_cast<uint16_t>(c.start_address + 3 * 80 + 7);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationHigh,
                              static_cast<uint8_t>(location >> 8));
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationLow, static_cast<uint8_t>(location));
    const render::Image& image = screen.Render(c.frame);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 720; ++x) {
        const bool in_cell = y / c.char_height == 3 && x / 9 == 7;
        const int line = y % c.char_height;
        const bool cursor =
            in_cell && c.first_line >= 0 && line >= c.first_line && line <= c.last_line;
        ASSERT_EQ(PixelAt(image, x, y), Colour(screen.pc, cursor ? 12 : 1))
            << "x=" << x << " y=" << y;
      }
  }
}

TEST(VgaRules, RowsComeFromTheStartAddressAndWrapAt32KiB) {
  Screen screen;
  // Row r of memory holds character 'A' + r in colour r % 15 + 1.
  for (int offset = 0; offset < 32768; offset += 2) {
    const int row = offset / 160;
    screen.pc.SetColourTextByte(offset, kFullBlock);
    screen.pc.SetColourTextByte(offset + 1, static_cast<uint8_t>(row % 15 + 1));
  }
  const std::vector<uint8_t>& font = render_test::ConsoleFont();
  ASSERT_EQ(font[kFullBlock * 16], 0xFF);
  // Start 4 cells before the end of the 32 KiB: the top row's first 4 cells
  // are memory's last, the rest come from offset 0.
  const uint16_t start = 16384 - 4;
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressHigh, static_cast<uint8_t>(start >> 8));
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressLow, static_cast<uint8_t>(start));
  const render::Image& image = screen.Render();
  const int last_row_colour = (32767 / 160) % 15 + 1;
  EXPECT_EQ(PixelAt(image, 3 * 9, 0), Colour(screen.pc, last_row_colour));
  EXPECT_EQ(PixelAt(image, 4 * 9, 0), Colour(screen.pc, 1));  // memory row 0
  EXPECT_EQ(PixelAt(image, 79 * 9, 0), Colour(screen.pc, 1));
  EXPECT_EQ(PixelAt(image, 0, 16), Colour(screen.pc, 1));  // screen row 1 starts in memory row 0
  EXPECT_EQ(PixelAt(image, 4 * 9, 16), Colour(screen.pc, 2));
}

// One row of memory per text row, each a full block in its own colour, so
// that a pixel tells which row and column it comes from.
void FillRowColours(Screen* screen, int stride_cells) {
  for (int cell = 0; cell < 16384; ++cell) {
    const int row = cell / stride_cells, column = cell % stride_cells;
    screen->pc.SetColourTextByte(cell * 2, kFullBlock);
    screen->pc.SetColourTextByte(cell * 2 + 1, static_cast<uint8_t>((row + column) % 15 + 1));
  }
}

TEST(VgaRules, SmoothScrollAndPanning) {
  struct Case {
    const char* what;
    uint8_t preset;   // CRTC 08h: bits 0-4 the top row's first line, 5-6 byte panning
    uint8_t offset;   // CRTC 13h: words from row to row
    uint8_t panning;  // attribute 13h
    int start;        // CRTC 0Ch/0Dh
    int first_cell;   // memory cell at the top left
    int top_lines;    // scan lines of the top row
    int left_dots;    // dots of the left column
  };
  const Case cases[] = {
      {"as the mode set left it", 0x00, 40, 8, 0, 0, 16, 9},
      {"preset row scan 5", 0x05, 40, 8, 0, 0, 11, 9},
      {"preset 15 at a start of row 3", 0x0F, 40, 8, 240, 240, 1, 9},
      {"rows of 160 cells", 0x00, 80, 8, 160 * 2 + 80, 400, 16, 9},
      {"pel panning 0 moves one dot", 0x00, 40, 0, 0, 0, 16, 8},
      {"pel panning 7 moves eight", 0x00, 40, 7, 0, 0, 16, 1},
      {"byte panning adds a character", 0x43, 40, 3, 0, 2, 13, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    const int stride = c.offset * 2;
    FillRowColours(&screen, stride);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kPresetRowScan, c.preset);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kOffset, c.offset);
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressHigh, static_cast<uint8_t>(c.start >> 8));
    screen.pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressLow, static_cast<uint8_t>(c.start));
    screen.pc.SetAttributeRegister(emu::VgaAttributeController::kHorizontalPelPanning, c.panning);
    const render::Image& image = screen.Render();
    // Screen row r, column k shows memory cell first + r * stride + k (k
    // may run into the next row of memory).
    const auto colour = [&](int row, int column) {
      const int cell = c.first_cell + row * stride + column;
      return Colour(screen.pc, (cell / stride + cell % stride) % 15 + 1);
    };
    EXPECT_EQ(PixelAt(image, 0, 0), colour(0, 0));
    EXPECT_EQ(PixelAt(image, 0, c.top_lines - 1), colour(0, 0));
    EXPECT_EQ(PixelAt(image, 0, c.top_lines), colour(1, 0));
    EXPECT_EQ(PixelAt(image, c.left_dots - 1, 0), colour(0, 0));
    EXPECT_EQ(PixelAt(image, c.left_dots, 0), colour(0, 1));
    EXPECT_EQ(PixelAt(image, 719, 399),
              colour(c.top_lines == 16 ? 24 : 25, c.left_dots == 9 ? 79 : 80));
  }
}

// The card takes the start address and preset row scan as each frame's
// display begins: written in the retrace they show in the very next frame,
// both at once; written while a frame is on screen, from the frame after.
TEST(VgaRules, ScrollRegistersTakeEffectAsAFrameBegins) {
  emu::EmulatedPc pc;
  pc.SetColourText({});
  for (int cell = 0; cell < 4000; ++cell) {
    pc.SetColourTextByte(cell * 2, kFullBlock);
    pc.SetColourTextByte(cell * 2 + 1, static_cast<uint8_t>(cell / 80 % 15 + 1));
  }
  render::VgaRenderer renderer;
  struct Pixels {
    Rgb top_left, below_top;
  };
  struct Frames : emu::MachineObserver {
    std::function<void(const emu::EmulatedPc&, uint64_t)> seen;
    void OnRetrace(const emu::EmulatedPc& machine, const emu::RetraceEvent& event,
                   emu::FrontPanel&) override {
      seen(machine, event.frame);
    }
  } frames;
  std::vector<Pixels> shown;  // the frame completed at each retrace
  frames.seen = [&](const emu::EmulatedPc& machine, uint64_t frame) {
    const render::Image& image = renderer.Render(machine, frame);
    shown.push_back({PixelAt(image, 0, 0), PixelAt(image, 0, 12)});
  };
  pc.AddObserver(&frames);
  const auto scroll_to = [](uint8_t row, uint8_t line) {
    PortOut(PortCrtcIndex, emu::VgaCrtc::kStartAddressLow);
    PortOut(PortCrtcData, static_cast<uint8_t>(row * 80));
    PortOut(PortCrtcIndex, emu::VgaCrtc::kPresetRowScan);
    PortOut(PortCrtcData, line);
  };
  pc.Run([&scroll_to] {
    while (!(PortIn(PortInputStatus1) & 0x08)) {
    }
    scroll_to(3, 10);              // in retrace 0
    BiosWaitMicroseconds(18'000);  // past retrace 1, into frame 2
    scroll_to(1, 0);               // while frame 2 is on screen
    BiosWaitMicroseconds(30'000);  // past retraces 2 and 3
  });
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].top_left, Colour(pc, 1)) << "frame 0, before the writes";
  EXPECT_EQ(shown[1].top_left, Colour(pc, 4)) << "frame 1: row 3 at the top";
  EXPECT_EQ(shown[1].below_top, Colour(pc, 5)) << "its last 6 lines, then row 4";
  EXPECT_EQ(shown[2].top_left, Colour(pc, 4)) << "frame 2 began before the second write";
  EXPECT_EQ(shown[3].top_left, Colour(pc, 2)) << "frame 3: row 1";
  EXPECT_EQ(shown[3].below_top, Colour(pc, 2));
}

TEST(VgaRules, TallCellsShowBlankGlyphLinesAndAPartialLastRow) {
  Screen screen;
  for (int i = 0; i < 32768; i += 2) {
    screen.pc.SetColourTextByte(i, kFullBlock);
    screen.pc.SetColourTextByte(i + 1, static_cast<uint8_t>(i / 160 % 2 ? 0x1E : 0x2C));
  }
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine, 0x40 | 31);  // 32 lines: 12.5 rows
  const render::Image& image = screen.Render();
  for (int y = 0; y < 400; ++y) {
    const int row = y / 32;
    const bool glyph = y % 32 < 16;  // the font fills 16 of the 32 lines
    const int colour = row % 2 ? (glyph ? 14 : 1) : (glyph ? 12 : 2);
    ASSERT_EQ(PixelAt(image, 100, y), Colour(screen.pc, colour)) << "y=" << y;
  }
}

TEST(VgaRules, BorderIsTheDacEntryOfTheOverscanRegister) {
  Screen screen;
  screen.Render();
  EXPECT_EQ(screen.renderer.BorderColour(), (Rgb{0, 0, 0}));
  screen.pc.SetDacEntry(0, {10, 20, 30});  // fading the palette fades the border
  screen.Render();
  EXPECT_EQ(screen.renderer.BorderColour(), (Rgb{40, 81, 121}));
  screen.pc.SetPaletteRegister(emu::VgaAttributeController::kOverscanColour, 0x3F);
  screen.Render();
  EXPECT_EQ(screen.renderer.BorderColour(), (Rgb{255, 255, 255}));
}

TEST(VgaRules, ChangedTellsWhetherThePictureMoved) {
  Screen screen;
  screen.Put(5, 5, 'A', 0x07);
  const auto changed = [&](uint64_t frame) {
    screen.Render(frame);
    return screen.renderer.Changed();
  };
  EXPECT_TRUE(changed(0)) << "the first frame";
  EXPECT_FALSE(changed(0));
  EXPECT_FALSE(changed(16)) << "a blink phase with nothing blinking";
  screen.pc.SetDacEntry(7, screen.pc.vga().dac.Entry(7));
  EXPECT_FALSE(changed(16)) << "a DAC write of the same colour";
  screen.pc.SetDacEntry(0x30, {1, 2, 3});
  EXPECT_FALSE(changed(16)) << "a DAC entry no attribute colour uses";
  screen.pc.SetColourTextByte(20000, 'Z');
  EXPECT_FALSE(changed(16)) << "text memory below the screen";
  screen.Put(5, 6, ' ', 0x07);
  EXPECT_FALSE(changed(16)) << "a space on black where black was";
  screen.Put(5, 6, 'B', 0x87);
  EXPECT_TRUE(changed(0)) << "a new character";
  EXPECT_TRUE(changed(16)) << "the blinking character hides";
  EXPECT_FALSE(changed(20));
  EXPECT_TRUE(changed(32)) << "the blinking character comes back";
  screen.pc.SetPaletteRegister(emu::VgaAttributeController::kOverscanColour, 7);
  EXPECT_TRUE(changed(32)) << "another border colour";
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorStart, 0x0E);
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorEnd, 0x0F);
  constexpr int kUnderA = 5 * 80 + 5;
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationHigh, kUnderA >> 8);
  screen.pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationLow, kUnderA & 0xFF);
  EXPECT_FALSE(changed(40)) << "a cursor in its hidden phase";
  EXPECT_TRUE(changed(64)) << "the cursor shows";
  screen.pc.SetDacEntry(7, {1, 1, 1});
  EXPECT_TRUE(changed(64)) << "a colour on screen";
}

// Random states and random small changes between frames, all through one
// renderer, against the reference.
TEST(VgaRules, RandomStatesMatchTheReference) {
  std::mt19937 random(20240611);
  emu::EmulatedPc pc;
  for (size_t i = 0; i < emu::EmulatedPc::kTextMemorySize; ++i)
    pc.SetColourTextByte(i, static_cast<uint8_t>(random()));
  render::VgaRenderer renderer;
  uint64_t frame = 0;
  for (int step = 0; step < 60; ++step) {
    switch (random() % 7) {
      case 0:
        pc.SetCrtcRegister(emu::VgaCrtc::kMaximumScanLine, static_cast<uint8_t>(random() % 32));
        pc.SetCrtcRegister(emu::VgaCrtc::kPresetRowScan, 0);
        break;
      case 6: {
        // Smooth scrolling and panning: a preset row scan inside the cell
        // with a byte panning, a row stride of the offset register, a pel
        // panning of 0-8.
        const int height = pc.vga().crtc.CharacterHeight();
        pc.SetCrtcRegister(emu::VgaCrtc::kPresetRowScan,
                           static_cast<uint8_t>(random() % height | (random() % 4) << 5));
        pc.SetCrtcRegister(emu::VgaCrtc::kOffset, static_cast<uint8_t>(40 + random() % 100));
        pc.SetAttributeRegister(emu::VgaAttributeController::kHorizontalPelPanning,
                                static_cast<uint8_t>(random() % 9));
        break;
      }
      case 1:
        pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressHigh, static_cast<uint8_t>(random()));
        pc.SetCrtcRegister(emu::VgaCrtc::kStartAddressLow, static_cast<uint8_t>(random()));
        break;
      case 2:
        for (uint8_t reg : {emu::VgaCrtc::kCursorStart, emu::VgaCrtc::kCursorEnd,
                            emu::VgaCrtc::kCursorLocationLow})
          pc.SetCrtcRegister(reg, static_cast<uint8_t>(random() % 64));
        pc.SetCrtcRegister(emu::VgaCrtc::kCursorLocationHigh, static_cast<uint8_t>(random() % 8));
        break;
      case 3:
        pc.SetDacEntry(static_cast<int>(random() % 64),
                       {static_cast<uint8_t>(random() % 64), static_cast<uint8_t>(random() % 64),
                        static_cast<uint8_t>(random() % 64)});
        break;
      case 4:
        for (int i = 0; i < 50; ++i)
          pc.SetColourTextByte(random() % 32768, static_cast<uint8_t>(random()));
        break;
      default: {
        const bool blinking = !pc.vga().attribute.BlinkEnabled();
        pc.Run([blinking] { BiosSetBlinking(blinking); });
        break;
      }
    }
    frame += random() % 20;
    const render::Image& image = renderer.Render(pc, frame);
    const render::Image reference =
        render_test::ReferenceFrame(render_test::TakeSnapshot(pc, frame, 0), frame);
    ASSERT_TRUE(image.rgb == reference.rgb)
        << "step " << step << ": " << render_test::FirstDifference(image, reference);
  }
}

}  // namespace
