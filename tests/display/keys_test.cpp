// Key presses from the terminal's byte stream and from SDL key events, as
// the BIOS keystrokes the loader's key wait receives, and the mouse wheel's
// notches (terminal reports, SDL's amounts) as the keys they type.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/display/terminal_keys.h"
#include "host/display/wheel_keys.h"
#include "host/display/window_keys.h"

namespace display {
namespace {

std::vector<KeyPress> Decode(const std::string& bytes, bool idle = true) {
  TerminalKeyDecoder decoder;
  decoder.Feed(bytes.data(), bytes.size());
  return decoder.Take(idle);
}

KeyPress K(uint16_t code) { return {false, code}; }
const KeyPress kBreak{true, 0};
KeyPress W(WheelTurn turn) { return {.wheel = turn}; }
const KeyPress kWheelUp = W(WheelTurn::kUp);
const KeyPress kWheelDown = W(WheelTurn::kDown);
const KeyPress kWheelLeft = W(WheelTurn::kLeft);
const KeyPress kWheelRight = W(WheelTurn::kRight);

struct TerminalCase {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

TEST(TerminalKeys, SequencesBecomeBiosKeystrokes) {
  const TerminalCase cases[] = {
      {"letters and digits", "aZ1 ", {K(0x1E61), K(0x2C5A), K(0x0231), K(0x3920)}},
      {"punctuation", "/?;", {K(0x352F), K(0x353F), K(0x273B)}},
      {"enter, tab, backspace", "\r\t\x7f", {K(0x1C0D), K(0x0F09), K(0x0E08)}},
      {"ctrl letters", "\x01\x1a", {K(0x1E01), K(0x2C1A)}},
      {"ctrl-c is a break",
       "a\x03"
       "b",
       {K(0x1E61), kBreak, K(0x3062)}},
      {"lone escape when idle", "\x1b", {K(0x011B)}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {K(0x4800), K(0x5000), K(0x4D00), K(0x4B00)}},
      {"application arrows", "\x1bOA\x1bOD", {K(0x4800), K(0x4B00)}},
      {"home end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {K(0x4700), K(0x4F00), K(0x4700), K(0x4F00)}},
      {"insert delete pages",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {K(0x5200), K(0x5300), K(0x4900), K(0x5100)}},
      {"function keys",
       "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[24~",
       {K(0x3B00), K(0x3E00), K(0x3F00), K(0x4400), K(0x8600)}},
      {"linux console f1", "\x1b[[A", {K(0x3B00)}},
      {"ctrl arrow", "\x1b[1;5C", {K(0x7400)}},
      {"shift f1 and alt f12", "\x1b[1;2P\x1b[24;3~", {K(0x5400), K(0x8C00)}},
      {"shift tab", "\x1b[Z", {K(0x0F00)}},
      {"alt letter and digit",
       "\x1bx\x1b"
       "1",
       {K(0x2D00), K(0x7800)}},
      {"utf-8 in code page 437", "\xc3\xa4\xe2\x96\x91", {K(0x0084), K(0x00B0)}},
      {"characters without a cp437 form vanish",
       "\xe2\x82\xac"
       "a",
       {K(0x1E61)}},
      {"a broken sequence vanishes, not the key after it",
       "\xe2\x96"
       "a\xc3\xc3\xa4",
       {K(0x1E61), K(0x0084)}},
      {"overlong forms and surrogates vanish", "\xc0\xaf\xed\xa0\x80", {}},
      {"mouse and unknown sequences vanish",
       "\x1b[?1;2c"
       "a",
       {K(0x1E61)}},
  };
  for (const TerminalCase& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

// xterm's mouse reports: SGR (CSI < button ; column ; row M or m) and the
// older CSI M with three bytes of 32 + value. Only a press of the wheel
// (button 64-67) counts; Shift turns it sideways.
TEST(TerminalKeys, MouseReportsGiveTheWheelAndNothingElse) {
  const TerminalCase cases[] = {
      {"sgr wheel, four ways",
       "\x1b[<64;10;5M\x1b[<65;10;5M\x1b[<66;10;5M\x1b[<67;10;5M",
       {kWheelUp, kWheelDown, kWheelLeft, kWheelRight}},
      {"sgr wheel far right and down", "\x1b[<65;300;120M", {kWheelDown}},
      {"shift turns it sideways", "\x1b[<68;1;1M\x1b[<69;1;1M", {kWheelLeft, kWheelRight}},
      {"ctrl and alt do not", "\x1b[<80;1;1M\x1b[<73;1;1M", {kWheelUp, kWheelDown}},
      {"clicks, releases, motion and side buttons vanish",
       "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;1;1M\x1b[<35;4;4M\x1b[<64;1;1m\x1b[<128;1;1M"
       "x",
       {K(0x2D78)}},
      {"keys around reports", "a\x1b[<65;1;1Mb", {K(0x1E61), kWheelDown, K(0x3062)}},
      {"older form: wheel up and down", "\x1b[M`!!\x1b[Ma!!", {kWheelUp, kWheelDown}},
      {"older form: a click vanishes, its bytes are not keys",
       "\x1b[M !!\x1b[M#!!"
       "c",
       {K(0x2E63)}},
      {"older form: columns past 95 as bytes above 127", "\x1b[Ma\xff\xc0", {kWheelDown}},
      {"a report cut short is dropped when idle", "\x1b[<65;10", {}},
  };
  for (const TerminalCase& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(TerminalKeys, MouseReportSplitAcrossReadsIsOneNotch) {
  TerminalKeyDecoder decoder;
  for (const char* part : {"\x1b[", "<6", "5;1", "2;", "7"}) {
    decoder.Feed(part, std::char_traits<char>::length(part));
    EXPECT_TRUE(decoder.Take(false).empty()) << part;
  }
  decoder.Feed("M", 1);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{kWheelDown});
  decoder.Feed("\x1b[M`", 4);
  EXPECT_TRUE(decoder.Take(false).empty());
  decoder.Feed("!!", 2);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{kWheelUp});
}

TEST(TerminalKeys, ACharacterSplitAcrossReadsWaitsForItsLastByte) {
  TerminalKeyDecoder decoder;
  for (const char* part : {"\xe2", "\x96"}) {
    decoder.Feed(part, 1);
    EXPECT_TRUE(decoder.Take(false).empty()) << part;
  }
  decoder.Feed("\x91", 1);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{K(0x00B0)});
  decoder.Feed("\xc3", 1);
  EXPECT_TRUE(decoder.Take(true).empty());  // idle: a cut character is dropped
  decoder.Feed("a", 1);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{K(0x1E61)});
}

TEST(WheelKeys, ANotchTypesThreeRowsOrOneSidewaysStep) {
  EXPECT_EQ(WheelKeysOf(WheelTurn::kUp).key, 0x4800);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kUp).count, 3);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kDown).key, 0x5000);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kDown).count, 3);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kLeft).key, 0x4B00);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kLeft).count, 1);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kRight).key, 0x4D00);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kRight).count, 1);
  EXPECT_EQ(WheelKeysOf(WheelTurn::kNone).count, 0);
}

// SDL's reports (x > 0 right, y > 0 up, in notches, fractions from
// touchpads and fine wheels) one after another, and the notches they make.
TEST(WheelKeys, ReportsAddUpToWholeNotches) {
  struct Report {
    float x, y;
    bool shift;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    std::vector<WheelTurn> turns;
  };
  using T = WheelTurn;
  const Case cases[] = {
      {"one notch each way",
       {{0, 1, false}, {0, -1, false}, {1, 0, false}, {-1, 0, false}},
       {T::kUp, T::kDown, T::kRight, T::kLeft}},
      {"two notches at once", {{0, -2, false}}, {T::kDown, T::kDown}},
      {"quarters", {{0, -0.25f, false}, {0, -0.25f, false}, {0, -0.5f, false}}, {T::kDown}},
      {"the rest waits",
       {{0, 0.75f, false}, {0, 0.75f, false}, {0, 0.5f, false}},
       {T::kUp, T::kUp}},
      {"a turn back starts afresh",
       {{0, -0.75f, false}, {0, 0.5f, false}, {0, 0.5f, false}},
       {T::kUp}},
      {"shift: up is left, down is right", {{0, 1, true}, {0, -1, true}}, {T::kLeft, T::kRight}},
      {"broken reports type nothing", {{NAN, INFINITY, false}}, {}},
  };
  for (const Case& c : cases) {
    WheelNotches notches;
    std::vector<WheelTurn> turns;
    for (const Report& r : c.reports) notches.Add(r.x, r.y, r.shift, &turns);
    EXPECT_EQ(turns, c.turns) << c.name;
  }
  WheelNotches notches;
  std::vector<WheelTurn> turns;
  notches.Add(0, -1e9f, false, &turns);
  EXPECT_EQ(turns.size(), 64u) << "a report of a billion notches";
}

TEST(TerminalKeys, SequenceSplitAcrossReadsIsOneKey) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b[", 2);
  EXPECT_TRUE(decoder.Take(false).empty());  // waits for the rest
  decoder.Feed("1;5", 3);
  EXPECT_TRUE(decoder.Take(false).empty());
  decoder.Feed("A", 1);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{K(0x8D00)});

  decoder.Feed("\xc3", 1);
  EXPECT_TRUE(decoder.Take(false).empty());
  decoder.Feed("\xa9", 1);
  EXPECT_EQ(decoder.Take(false), std::vector<KeyPress>{K(0x0082)});  // é
}

TEST(TerminalKeys, EscapeWaitsOnePollForWhatFollows) {
  TerminalKeyDecoder decoder;
  decoder.Feed("\x1b", 1);
  EXPECT_TRUE(decoder.Take(false).empty());
  EXPECT_EQ(decoder.Take(true), std::vector<KeyPress>{K(0x011B)});
  EXPECT_TRUE(decoder.Take(true).empty());
}

SDL_Keysym Sym(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST(WindowKeys, KeyEventsBecomeBiosKeystrokes) {
  struct Case {
    const char* name;
    SDL_Keysym key;
    std::optional<KeyPress> press;
  };
  const Case cases[] = {
      {"letter", Sym(SDLK_a), K(0x1E61)},
      {"shift letter", Sym(SDLK_a, KMOD_LSHIFT), K(0x1E41)},
      {"caps lock letter", Sym(SDLK_a, KMOD_CAPS), K(0x1E41)},
      {"shift digit", Sym(SDLK_2, KMOD_RSHIFT), K(0x0340)},
      {"space", Sym(SDLK_SPACE), K(0x3920)},
      {"enter", Sym(SDLK_RETURN), K(0x1C0D)},
      {"escape", Sym(SDLK_ESCAPE), K(0x011B)},
      {"ctrl letter", Sym(SDLK_z, KMOD_LCTRL), K(0x2C1A)},
      {"alt letter", Sym(SDLK_x, KMOD_LALT), K(0x2D00)},
      {"f10", Sym(SDLK_F10), K(0x4400)},
      {"ctrl f1", Sym(SDLK_F1, KMOD_LCTRL), K(0x5E00)},
      {"up", Sym(SDLK_UP), K(0x4800)},
      {"keypad digit with num lock", Sym(SDLK_KP_7, KMOD_NUM), K(0x4737)},
      {"keypad digit without num lock", Sym(SDLK_KP_7), K(0x4700)},
      {"latin-1 letter of another layout", Sym(0xE4), K(0x0084)},
      {"ctrl-c breaks", Sym(SDLK_c, KMOD_LCTRL), kBreak},
      {"ctrl-break breaks", Sym(SDLK_PAUSE, KMOD_RCTRL), kBreak},
      {"alt-enter is the window's", Sym(SDLK_RETURN, KMOD_LALT), std::nullopt},
      {"modifier alone", Sym(SDLK_LSHIFT, KMOD_LSHIFT), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyPressOf(c.key), c.press) << c.name;
  EXPECT_TRUE(IsFullScreenToggle(Sym(SDLK_RETURN, KMOD_RALT)));
  EXPECT_FALSE(IsFullScreenToggle(Sym(SDLK_RETURN)));
}

}  // namespace
}  // namespace display
