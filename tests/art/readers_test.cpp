// The art readers, one small file per corner of each format: the cells each
// file must give, written out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/art/art_file.h"
#include "tests/art/art_bytes.h"

namespace {

using art::Format;
using art_bytes::Bytes;
using art_bytes::Sauce;
using art_bytes::Width;
using art_bytes::Word;

// Each XBin case puts its cells straight after this header, with no palette or font between,
// whatever `font_height` says. The cases set `flags` to 0x04 for cells packed in runs, 0x08 for
// bright backgrounds (they expect `ice_colours`) and 0 for plain character and attribute pairs.
Bytes XBinHeader(uint16_t width, uint16_t height, uint8_t font_height, uint8_t flags) {
  // The casts make each number one byte of that value, so a font height of 16 is the single byte
  // 10h and not the two digits "16".
  return Bytes("XBIN\x1A", 5) + Word(width) + Word(height) + static_cast<char>(font_height) +
         static_cast<char>(flags);
}

// Version byte, 64 palette entries, the font: 4289 bytes before the cells.
Bytes AdfHead() { return "\x01" + Bytes(192, '\0') + art_bytes::NumberedFont(); }

// Both columns are inclusive: 0 to 3 is a picture 4 wide. The rows do not fix the height: the case
// that spells out its own header with version 1.3 has columns 2 to 4 and rows 0 to 0, and its run
// of four cells still fills one row of three and starts a second.
Bytes IdfHeader(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  // The literal is in two pieces because a hex escape takes every hex digit after it: "\x041.4"
  // would begin with the one character 41h, an 'A', instead of 04h and '1'. The pieces are joined
  // before any + is applied.
  return "\x04"
         "1.4" +
         Word(x1) + Word(y1) + Word(x2) + Word(y2);
}
// This goes after the cells, font first and then palette, while the Artworx head has its palette
// and font before them. An IceDraw case that leaves it out would have its last cells where the
// font belongs.
Bytes IdfTail() { return art_bytes::NumberedFont() + art_bytes::RampPalette(); }

// TundraDraw's positions and colours take this byte order, most significant first. A position is
// row and then column, both counted from 0: BigEndian(1) + BigEndian(2) puts the next character in
// the second row, third column, where the case expects its B.
Bytes BigEndian(uint32_t v) {
  // Each cast keeps the low 8 bits of the shifted value, so 0xFF0000 becomes 00 FF 00 00. The
  // braces give the length by counting elements, so a leading zero byte stays in the string; a
  // conversion from a C string would stop at it.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
// The escape needs no split here, since 'T' is no hex digit. This constant, `k78` and `kGrey4` are
// built at run time in the order they stand in, so they must stay above `kCases`, which copies
// them.
const Bytes kTundra = "\x18TUNDRA24";

// Serves for file bytes and for expected rows; a count of 0 or less gives an empty string. The
// parameter limit case rests on its exact count: 16 times "0;" makes 31 the 17th parameter, which
// is dropped (attribute 07), and 15 times makes it the 16th, which counts (04). A literal passed
// as `s` ends at its first zero byte.
std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// The cases fill this with designated initialisers, which must follow the order of declaration, so
// a field that is moved means reordering the cases that name it. The fields with defaults may be
// left out; a new one with a default leaves the present cases as they are.
struct ReaderCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // The whole file, with any SAUCE record at its end. Bytes that include a zero need the form with
  // a length, as in Bytes("AB\bC\x07\x00\rD", 8); a bare literal would be cut at the zero.
  Bytes file;
  // Handed to the reader beside the bytes. The name "art" has no extension, so those cases must be
  // recognised by their content or their record.
  const char* file_name;                // its extension counts for detection
  // Used twice: compared with what detection found, then given as the forced format of the second
  // read.
  Format format;                        // what detection must find
  // The number of strings is the height expected and the length of the first is the width, so
  // there must be at least one row, padded with spaces to the full width. The bytes are code page
  // 437; a row with a zero byte needs an explicit length here too.
  std::vector<std::string> characters;  // row by row
  // Needs one string for each row of `characters`, in lower case because the comparison is of
  // text. The high digit is the background and the low one the foreground, in the PC's colour
  // order: ESC[31m gives 04 and ESC[44m gives 17. Cells nothing has written to are expected as 07,
  // whatever the pen was.
  std::vector<std::string> attributes;  // two hex digits a cell, spaces ignored
  // Tells how bit 7 of the attributes is to be shown; the attributes do not change with it. The
  // same c7 is expected with true after ESC[?33h and with false once ESC[?33l has followed.
  bool ice_colours = false;
  // Dots across a character cell. The default of 9 holds for the text formats and TundraDraw;
  // XBin, Artworx and IceDraw cases expect 8, as does the ANSI case whose SAUCE flags are 0x03,
  // while flags of 0x01 leave it at 9.
  int letter_spacing = 9;
  // An empty note is a check as well: the read must then give no warning at all. Where a read has
  // two things to say, both must stand in the same warning, as in the UTF-8 case that also counts
  // a character without a code page 437 form.
  const char* note = "";                  // part of the one warning expected; "": none
  // Left empty, the option counts as not given. For ANSI and BinaryText it beats the record; the
  // XBin case passes 40, still expects a picture 2 wide, and expects a warning that says so.
  std::optional<int> width;               // --width
  // Left empty, the reader chooses: with a SAUCE record, E2 96 88 is three code page 437
  // characters, and without one such bytes can be read as UTF-8. With kUtf8 the six bytes of the
  // text case make two cells despite its record.
  std::optional<art::Encoding> encoding;  // --encoding
};

// Fills a row of 80 columns after two characters.
const std::string k78 = std::string(78, ' ');
const std::string kGrey4 = "07 07 07 07";

// Many ANSI files end in Width(4), which keeps the expected rows short; without a record they are
// 80 wide. Literals are split where a hex escape would run into the next character: "\x07" "B" in
// one piece would be a single escape. To trace one: after ESC[44m, A takes column 1, the tab
// writes spaces to columns 2 to 8 and B takes column 9, so nine cells are 17 and the last three of
// the 12 stay 07.
const ReaderCase kCases[] = {
    // ANSI: ANSI.SYS's semantics, and the choices of docs/art-formats.md.
    {.name = "ansi_80_columns_without_sauce",
     .file = "AB",
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB" + k78},
     .attributes = {Repeat("07", 80)}},
    {.name = "ansi_lines_end_in_cr_lf",
     .file = "AB\r\nCD" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  ", "CD  "},
     .attributes = {kGrey4, kGrey4}},
    {.name = "ansi_full_line_then_cr_lf_leaves_an_empty_line",
     .file = "ABCD\r\nE" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCD", "    ", "E   "},
     .attributes = {kGrey4, kGrey4, kGrey4}},
    {.name = "ansi_lone_cr_returns_to_column_1",
     .file = "AB\rC" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"CB  "},
     .attributes = {kGrey4}},
    {.name = "ansi_lone_lf_starts_a_line_at_column_1",
     .file = "AB\nC" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  ", "C   "},
     .attributes = {kGrey4, kGrey4}},
    {.name = "ansi_tab_writes_spaces_to_the_next_multiple_of_8",
     .file = "\x1b[44mA\tB" + Width(12),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A       B   "},
     .attributes = {"17 17 17 17 17 17 17 17 17 07 07 07"}},
    {.name = "ansi_cursor_forward_stops_at_the_right_edge",
     .file = "AB\x1b[9CX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB X"},
     .attributes = {kGrey4}},
    {.name = "ansi_cursor_back_stops_at_the_left_edge",
     .file = "AB\x1b[9DX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"XB  "},
     .attributes = {kGrey4}},
    {.name = "ansi_cursor_up_stops_at_the_top",
     .file = "A\r\nB\x1b[9AX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AX  ", "B   "},
     .attributes = {kGrey4, kGrey4}},
    {.name = "ansi_cursor_down_grows_the_picture",
     .file = "A\x1b[2BX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   ", "    ", " X  "},
     .attributes = {kGrey4, kGrey4, kGrey4}},
    {.name = "ansi_missing_or_0_count_means_1",
     .file = "A\x1b[CB\x1b[0CC" + Width(8),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A B C   "},
     .attributes = {Repeat("07", 8)}},
    {.name = "ansi_positions_are_1_based_with_defaults",
     .file = "ABCD\x1b[HX\x1b[2;3HY\x1b[;2fZ" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"XZCD", "  Y "},
     .attributes = {kGrey4, kGrey4}},
    {.name = "ansi_position_beyond_the_picture_clamps_the_column_grows_rows",
     .file = "\x1b[3;9HX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"    ", "    ", "   X"},
     .attributes = {kGrey4, kGrey4, kGrey4}},
    {.name = "ansi_save_and_restore_the_cursor",
     .file = "A\x1b[sBC\x1b[uX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AXC "},
     .attributes = {kGrey4}},
    {.name = "ansi_bold_brightens_later_colours_until_22",
     .file = "\x1b[31mA\x1b[1mB\x1b[32mC\x1b[22mD" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCD"},
     .attributes = {"04 0c 0a 02"}},
    {.name = "ansi_background_reverse_and_reset",
     .file = "\x1b[44mA\x1b[7mB\x1b[27mC\x1b[0mD" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCD"},
     .attributes = {"17 71 17 07"}},
    {.name = "ansi_default_colours_39_and_49",
     .file = "\x1b[1;33;41mA\x1b[39mB\x1b[49mC" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABC "},
     .attributes = {"4e 4f 0f 07"}},
    // xterm's colours: 5 (magenta) of the 256, bold not brightening it; an
    // RGB background that 44 replaces; an unknown form 9 read as SGR 9.
    {.name = "ansi_xterm_colours_read_with_their_numbers",
     .file = "\x1b[31;38;5;5;1mA\x1b[0;48;2;5;5;5;44mB\x1b[38;9;32mC" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABC "},
     .attributes = {"05 17 12 07"}},
    {.name = "ansi_blink_sets_attribute_bit_7",
     .file = "\x1b[5mA\x1b[25mB" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {"87 07 07 07"}},
    {.name = "ansi_ice_colours_mode_makes_bit_7_a_bright_background",
     .file = "\x1b[?33h\x1b[5;41mA" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   "},
     .attributes = {"c7 07 07 07"},
     .ice_colours = true},
    // The last of ESC[?33h and ESC[?33l decides: the screen shows one way.
    {.name = "ansi_ice_colours_mode_off_again",
     .file = "\x1b[?33h\x1b[5;41mA\x1b[?33l" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   "},
     .attributes = {"c7 07 07 07"}},
    {.name = "ansi_ice_colours_mode_off_over_the_sauce_flag",
     .file = "\x1b[?33l\x1b[5;41mA" + Sauce({.width = 4, .flags = 0x01}),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   "},
     .attributes = {"c7 07 07 07"}},
    {.name = "ice_name_without_sauce_means_ice_colours",
     .file = "\x1b[5;41mA",
     .file_name = "A.ICE",
     .format = Format::kAnsi,
     .characters = {"A" + std::string(79, ' ')},
     .attributes = {"c7" + Repeat("07", 79)},
     .ice_colours = true},
    {.name = "ice_name_with_sauce_goes_by_the_record",
     .file = "\x1b[5;41mA" + Width(2),
     .file_name = "a.ice",
     .format = Format::kAnsi,
     .characters = {"A "},
     .attributes = {"c7 07"}},
    {.name = "ansi_without_wrap_the_last_column_is_overwritten",
     .file = "\x1b[?7lABCDEF" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCF"},
     .attributes = {kGrey4}},
    {.name = "ansi_erase_display_starts_the_picture_again",
     .file = "AB\r\nCD\x1b[44m\x1b[2JX" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"X   "},
     .attributes = {"17 07 07 07"},
     .note = "clears the screen (ESC[2J) and draws again, 2 screens in all"},
    // An animation that ends by clearing its screen: the screen before.
    {.name = "ansi_animation_shows_its_last_screen_that_holds_anything",
     .file = "\x1b[2JAB\x1b[2J\x1b[1;31mCD\r\nE\x1b[0m\x1b[2J\r\n" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"CD  ", "E   "},
     .attributes = {"0c 0c 07 07", "0c 07 07 07"},
     .note = "2 screens in all, as an animation does: shown as the last one that holds"},
    {.name = "ansi_clear_at_the_end_shows_the_screen_before",
     .file = "AB\x1b[2J" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {kGrey4},
     .note = "ends by clearing its screen (ESC[2J): shown as it was before"},
    {.name = "ansi_erase_below_and_above_the_cursor",
     .file = "ABCDEFGHIJKL\x1b[2;3H\x1b[44m\x1b[J\x1b[1;2H\x1b[41m\x1b[1J" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"  CD", "EF  ", "    "},
     .attributes = {"47 47 07 07", "07 07 17 17", "17 17 17 17"}},
    {.name = "ansi_erase_line_with_the_pen",
     .file = "ABC\x1b[2D\x1b[44m\x1b[K\r\nABC\x1b[2D\x1b[1K\r\nABC\x1b[2K" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   ", "  C ", "    "},
     .attributes = {"07 17 17 17", "17 17 17 07", "17 17 17 17"}},
    {.name = "ansi_stream_ends_at_the_first_1Ah",
     .file = "AB\x1A"
             "CD" +
             Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {kGrey4}},
    {.name = "ansi_unknown_sequences_are_skipped",
     .file = "A\x1b[5zB\x1b[1;2 qC\x1b[=3hD" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCD"},
     .attributes = {kGrey4}},
    // SkyPix's graphics end with '!' after their parameters; a terminal's
    // control strings (a sixel picture, a palette change) end with ST or BEL.
    {.name = "ansi_skypix_graphics_and_control_strings_are_skipped",
     .file = "A\x1b[15;1!B\x1bPq#0;2;0;0;0#0~~\x1b\\C\x1b]4;1;rgb:ff/00/00\x07"
             "D" +
             Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABCD"},
     .attributes = {kGrey4}},
    // The control characters of docs/art-formats.md: BS steps back without
    // erasing (not past column 1); BEL, NUL, VT and FF are glyphs (drawing
    // programs save them so); DEL is the house glyph.
    {.name = "ansi_control_characters",
     .file = Bytes("\bAB\bC\x07\x00\x0b\x0c\x7f", 10) + Width(8),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {std::string("AC\x07\x00\x0b\x0c\x7f ", 8)},
     .attributes = {Repeat("07", 8)}},
    {.name = "txt_control_characters",
     .file = Bytes("AB\bC\x07\x00\rD", 8) + Width(6, 0),
     .file_name = "a.txt",
     .format = Format::kText,
     .characters = {std::string("DC\x07\x00  ", 6)},
     .attributes = {Repeat("07", 6)}},
    // --width: the wrap column, over the record's.
    {.name = "ansi_width_option_sets_the_wrap_column",
     .file = "ABCDE" + Width(80),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"ABC", "DE "},
     .attributes = {"07 07 07", "07 07 07"},
     .width = 3},
    // UTF-8 without a record: block elements and box drawing in code page
    // 437; U+25D9 is the glyph 0Ah, not a line end; a byte order mark is
    // nothing; U+20AC has no code page 437 form.
    {.name = "ansi_utf8_without_sauce",
     .file = "\xef\xbb\xbf\x1b[31m\xe2\x96\x88\xe2\x96\x80\xe2\x94\x80\xe2\x97\x99\xe2\x82\xac",
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {std::string("\xdb\xdf\xc4\x0a?", 5) + std::string(75, ' ')},
     .attributes = {"04 04 04 04 04" + Repeat("07", 75)},
     .note = "read as UTF-8, which it is (--encoding=cp437 reads its bytes as code page 437); 1 "
             "character has no code page 437 form"},
    {.name = "ansi_utf8_bytes_as_code_page_437_when_asked",
     .file = "\xe2\x96\x88" + Width(3),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"\xe2\x96\x88"},
     .attributes = {"07 07 07"},
     .encoding = art::Encoding::kCp437},
    {.name = "ansi_utf8_bytes_with_sauce_are_code_page_437",
     .file = "\xe2\x96\x88" + Width(3),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"\xe2\x96\x88"},
     .attributes = {"07 07 07"}},
    {.name = "nfo_in_utf8_bytes_is_code_page_437",
     .file = "\xc4\xbf\r\n",
     .file_name = "a.nfo",
     .format = Format::kAnsi,
     .characters = {"\xc4\xbf" + std::string(78, ' ')},
     .attributes = {Repeat("07", 80)}},
    {.name = "txt_utf8_when_asked",
     .file = "\xe2\x96\x91\xe2\x95\x90" + Width(2, 0),
     .file_name = "a.txt",
     .format = Format::kText,
     .characters = {"\xb0\xcd"},
     .attributes = {"07 07"},
     .note = "read as UTF-8",
     .encoding = art::Encoding::kUtf8},
    {.name = "ansi_parameters_past_16_are_dropped",
     .file = "\x1b[" + Repeat("0;", 16) + "31mA\x1b[" + Repeat("0;", 15) + "31mB" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {"07 04 07 07"}},
    {.name = "ansi_unterminated_sequence_at_the_end_is_ignored",
     .file = "AB\x1b[3" + Width(4),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {kGrey4}},
    {.name = "ansi_sauce_flags_ice_and_8_dots",
     .file = "\x1b[5;47mA" + Sauce({.width = 4, .flags = 0x03}),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"A   "},
     .attributes = {"f7 07 07 07"},
     .ice_colours = true,
     .letter_spacing = 8},
    {.name = "ansi_sauce_with_comments_keeps_them_out_of_the_cells",
     .file = "AB" + Sauce({.width = 4, .comments = {"first line", "second"}}),
     .file_name = "a.ans",
     .format = Format::kAnsi,
     .characters = {"AB  "},
     .attributes = {kGrey4}},

    // BinaryText.
    {.name = "bin_160_columns_without_sauce",
     .file = Repeat("A\x07", 160) + "B\x1f",
     .file_name = "a.bin",
     .format = Format::kBin,
     .characters = {std::string(160, 'A'), "B" + std::string(159, ' ')},
     .attributes = {Repeat("07", 160), "1f" + Repeat("07", 159)}},
    {.name = "bin_width_option_over_the_sauce_width",
     .file = "A\x07"
             "B\x1f"
             "C\x2e" +
             Sauce({.data_type = 5, .file_type = 40}),
     .file_name = "a.bin",
     .format = Format::kBin,
     .characters = {"AB", "C "},
     .attributes = {"07 1f", "2e 07"},
     .width = 2},
    {.name = "bin_width_is_twice_the_sauce_file_type",
     .file = "A\x07"
             "B\x1f"
             "C\x2e"
             "D\x4f"
             "E\x70" +
             Sauce({.data_type = 5, .file_type = 2}),
     .file_name = "art",
     .format = Format::kBin,
     .characters = {"ABCD", "E   "},
     .attributes = {"07 1f 2e 4f", "70 07 07 07"}},

    // XBin.
    {.name = "xbin_every_run_type",
     .file = XBinHeader(4, 2, 16, 0x04) +
             "\x01"
             "A\x07"
             "B\x1f" +  // two cells as they are
             "\x41"
             "C\x02\x03" +  // one character, two attributes
             "\x81"
             "\x4e"
             "DE" +  // one attribute, two characters
             "\xc1"
             "F\x70",  // one cell twice
     .file_name = "art",
     .format = Format::kXBin,
     .characters = {"ABCC", "DEFF"},
     .attributes = {"07 1f 02 03", "4e 4e 70 70"},
     .letter_spacing = 8},
    {.name = "xbin_raw_cells_and_the_non_blink_flag",
     .file = XBinHeader(3, 1, 16, 0x08) + "A\x8f"
                                          "B\x07"
                                          "C\xf0",
     .file_name = "a.ans",  // the content wins over the name
     .format = Format::kXBin,
     .characters = {"ABC"},
     .attributes = {"8f 07 f0"},
     .ice_colours = true,
     .letter_spacing = 8,
     .note = "read as XBin: the bytes start with the XBin signature"},
    {.name = "xbin_gives_its_own_width",
     .file = XBinHeader(2, 1, 16, 0) + "A\x07"
                                       "B\x07",
     .file_name = "a.xb",
     .format = Format::kXBin,
     .characters = {"AB"},
     .attributes = {"07 07"},
     .letter_spacing = 8,
     .note = "--width is not used: XBin files give their own width",
     .width = 40},

    // Artworx: the structure beats a record that says text.
    {.name = "adf_structure_beats_a_sauce_record_of_ascii",
     .file = AdfHead() + "A\x07" + Sauce({.file_type = 0}),
     .file_name = "A.ADF",
     .format = Format::kAdf,
     .characters = {"A" + std::string(79, ' ')},
     .attributes = {Repeat("07", 80)},
     .ice_colours = true,
     .letter_spacing = 8,
     .note = "its SAUCE record says Character/ASCII, but the bytes are not text; read as "
             "Artworx: the bytes have the Artworx structure"},
    {.name = "adf_cells_80_columns",
     .file = AdfHead() + "A\x07"
                         "B\x9f",
     .file_name = "a.adf",
     .format = Format::kAdf,
     .characters = {"AB" + k78},
     .attributes = {"07 9f" + Repeat("07", 78)},
     .ice_colours = true,
     .letter_spacing = 8},

    // IceDraw.
    {.name = "idf_run_of_one_cell",
     .file = IdfHeader(0, 0, 3, 1) + "A\x07" +
             Bytes("\x01\x00\x05\x00"
                   "B\x1f",
                   6) +
             "C\x02"
             "D\x03" +
             IdfTail(),
     .file_name = "art",
     .format = Format::kIdf,
     .characters = {"ABBB", "BBCD"},
     .attributes = {"07 1f 1f 1f", "1f 1f 02 03"},
     .ice_colours = true,
     .letter_spacing = 8},
    {.name = "idf_width_from_x1_to_x2_and_run_count_low_byte",
     .file = "\x04"
             "1.3" +
             Word(2) + Word(0) + Word(4) + Word(0) +
             Bytes("\x01\x00\x04\x07"
                   "E\x4e",
                   6) +
             IdfTail(),
     .file_name = "art",
     .format = Format::kIdf,
     .characters = {"EEE", "E  "},
     .attributes = {"4e 4e 4e", "4e 07 07"},
     .ice_colours = true,
     .letter_spacing = 8},

    // PCBoard.
    {.name = "pcb_colour_codes_and_clear_screen",
     .file = "XY\r\nZ@CLS@@X1FA@x4eB@XG1C" + Width(8, 4),
     .file_name = "a.pcb",
     .format = Format::kPcb,
     .characters = {"AB@XG1C "},
     .attributes = {"1f 4e 4e 4e 4e 4e 4e 07"},
     .note = "clears the screen (@CLS@) and draws again, 2 screens in all"},

    // TundraDraw: its 24-bit colours become palette entries (tested below).
    {.name = "tnd_position_and_colour_opcodes",
     .file = kTundra + "A" + "\x01" + BigEndian(1) + BigEndian(2) +
             "\x02"
             "B" +
             BigEndian(0xFF0000) +
             "\x04"
             "C" +
             BigEndian(0x0000FF) +
             "\x06"
             "D" +
             BigEndian(0xFFFFFF) + BigEndian(0) + Width(4, 8),
     .file_name = "art",
     .format = Format::kTnd,
     .characters = {"A   ", "  BC", "D   "},
     .attributes = {kGrey4, "07 07 02 12", "0f 07 07 07"},
     .ice_colours = true},

    // Plain text: escapes are characters too.
    {.name = "txt_code_page_437_in_grey",
     .file = "A\xdb\x1b[31mB\r\nC" + Width(10, 0),
     .file_name = "a.txt",
     .format = Format::kText,
     .characters = {"A\xdb\x1b[31mB  ", "C         "},
     .attributes = {Repeat("07", 10), Repeat("07", 10)}},
};

// Has no state of its own; it only supplies GetParam(). Each case runs as a separate test, so a
// failed ASSERT ends that case and the others still run.
class Reader : public testing::TestWithParam<ReaderCase> {};

// Reads the same bytes twice, first with the format left to detection and all results checked,
// then with the format given. ASSERT is used where later lines index by what was checked, EXPECT
// where the rest is still worth reporting.
TEST_P(Reader, GivesTheCellsWrittenOut) {
  const ReaderCase& c = GetParam();
  art::Canvas canvas;
  std::string error;
  // Shared by both reads: the width and encoding set here stay in force when the format is added
  // for the second.
  art::ReadOptions options;
  options.width = c.width;
  options.encoding = c.encoding;
  ASSERT_TRUE(art::ReadArt(art_bytes::View(c.file), c.file_name, options, &canvas, &error))
      << error;
  EXPECT_EQ(canvas.format, c.format);
  // Must stop the test on a mismatch: the loop below runs to the canvas's height and indexes the
  // expected rows with it, so a canvas with too many rows would read past their end.
  ASSERT_EQ(canvas.height, static_cast<int>(c.characters.size()));
  // Only the first expected row is measured. A later row of another length shows up as a mismatch
  // when the rows are compared.
  ASSERT_EQ(canvas.width, static_cast<int>(c.characters[0].size()));
  // One cell for each position, checked before At() is used. The cast makes the product a size_t
  // like the size it is compared with.
  ASSERT_EQ(canvas.cells.size(), static_cast<size_t>(canvas.width) * canvas.height);
  for (int y = 0; y < canvas.height; ++y) {
    // Declared inside the loop so that each row starts empty. Whole rows are gathered before
    // comparing, so a failure prints the row and not a single cell.
    std::string characters, attributes, expected_attributes;
    for (int x = 0; x < canvas.width; ++x) {
      // Appending a char keeps a zero byte as an ordinary character, which is how the glyph 00h
      // can be compared.
      characters += static_cast<char>(canvas.At(x, y).character);
      // Two digits and the terminating zero.
      char hex[3];
      // The zero padding keeps each cell two digits wide: attribute 7 is "07", not "7", which
      // would shift all the digits after it.
      std::snprintf(hex, sizeof hex, "%02x", canvas.At(x, y).attribute);
      attributes += hex;
    }
    // The digits from the canvas have no spaces between them, so those of the expected row are
    // dropped. That lets a case mix both styles, as in "07 9f" followed by 78 times "07".
    for (const char ch : c.attributes[static_cast<size_t>(y)])
      if (ch != ' ') expected_attributes += ch;
    EXPECT_EQ(characters, c.characters[static_cast<size_t>(y)]) << "row " << y;
    EXPECT_EQ(attributes, expected_attributes) << "row " << y;
  }
  EXPECT_EQ(canvas.ice_colours, c.ice_colours);
  EXPECT_EQ(canvas.letter_spacing, c.letter_spacing);
  // Looks at the first character, since comparing the pointer with "" would not tell whether the
  // text is empty.
  if (*c.note == '\0') {
    // The message is evaluated only when the check fails, that is when there is a first warning to
    // print.
    EXPECT_TRUE(canvas.warnings.empty()) << canvas.warnings[0];
  } else {
    // Stops here unless there is exactly one, because the next line indexes it.
    ASSERT_EQ(canvas.warnings.size(), 1u);
    EXPECT_NE(canvas.warnings[0].find(c.note), std::string::npos) << canvas.warnings[0];
  }

  // --format gives the same as detection.
  art::Canvas forced;
  // Only the format is added; bytes, name and other options are those of the first read, and the
  // canvas is a new one, so no cell can be left over from before.
  options.format = c.format;
  ASSERT_TRUE(art::ReadArt(art_bytes::View(c.file), c.file_name, options, &forced, &error))
      << error;
  // Compares the cells alone. The warnings are left out, since some of them tell how the format
  // was detected.
  EXPECT_EQ(forced.cells, canvas.cells);
}

INSTANTIATE_TEST_SUITE_P(Corners, Reader, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ReaderCase>& param) {
                           // Replaces the default numbering, so a failure or a filter names the
                           // case itself:
                           // Corners/Reader.GivesTheCellsWrittenOut/xbin_every_run_type.
                           return std::string(param.param.name);
                         });

}  // namespace
