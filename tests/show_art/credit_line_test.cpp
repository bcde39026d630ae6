// The credit line: UTF-8 from the command line in code page 437, and the
// line made from an art file's SAUCE fields or name.
#include "host/show_art/credit_line.h"

#include <gtest/gtest.h>

namespace {

using show_art::CreditForArt;
using show_art::CreditFromUtf8;

TEST(CreditFromUtf8, ConvertsToCodePage437) {
  struct Case {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"Code by Z\u00e4H\u00e4B\u00e4W",
       "Code by Z\x84H\x84"
       "B\x84W"},
      {"\u2591\u2592\u2593\u2588 \u263a \u00a3", "\xB0\xB1\xB2\xDB \x01 \x9C"},
      {"", ""},
      {"\u03b1\u00df\u0393", "\xE0\xE1\xE2"},
  };
  for (const Case& c : cases) {
    std::string out, error;
    EXPECT_TRUE(CreditFromUtf8(c.utf8, &out, &error)) << c.utf8 << ": " << error;
    EXPECT_EQ(out, c.cp437) << c.utf8;
  }
}

TEST(CreditFromUtf8, EightyCellsFitEightyOneDoNot) {
  std::string out, error;
  EXPECT_TRUE(CreditFromUtf8(std::string(80, 'x'), &out, &error));
  // 80 characters of two UTF-8 bytes each are 80 cells.
  std::string umlauts;
  for (int i = 0; i < 80; ++i) umlauts += "\u00e4";
  EXPECT_TRUE(CreditFromUtf8(umlauts, &out, &error)) << error;
  EXPECT_EQ(out, std::string(80, '\x84'));
  EXPECT_FALSE(CreditFromUtf8(std::string(81, 'x'), &out, &error));
  EXPECT_EQ(error, "--credit: 81 characters; the line holds 80");
}

TEST(CreditFromUtf8, RefusesWhatCodePage437CannotShowAndBrokenUtf8) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"snow \u2603", "--credit: U+2603 ('\u2603') has no character in code page 437"},
      {"\u20ac5", "--credit: U+20AC ('\u20ac') has no character in code page 437"},
      {"tab\there", "--credit: U+0009 ('\t') has no character in code page 437"},
      {"bad \xC3", "--credit: not UTF-8 at byte 4"},
      {"\xC0\xA0 overlong", "--credit: not UTF-8 at byte 0"},
      {"x\xED\xA0\x80", "--credit: not UTF-8 at byte 1"},  // a surrogate
      {"\xFF", "--credit: not UTF-8 at byte 0"},
  };
  for (const Case& c : cases) {
    std::string out = "kept", error;
    EXPECT_FALSE(CreditFromUtf8(c.text, &out, &error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out, "kept");
  }
}

TEST(CreditForArt, FromSauceFieldsOrTheFileName) {
  struct Case {
    const char *title, *author, *group, *file;
    std::string line;
  } cases[] = {
      {"Blocktronics", "burps", "Blocktronics", "/a/b.ans",
       "Blocktronics by burps of Blocktronics"},
      {"Title", "", "Group", "x.ans", "Title by Group"},
      {"Title", "Author", "", "x.ans", "Title by Author"},
      {"", "Author", "Group", "dir/my art.ans", "my art.ans by Author of Group"},
      {"", "", "", "/tmp/h\u00e4\u2603.xb", "h\x84?.xb"},
      {"", "", "", "plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(CreditForArt(c.title, c.author, c.group, c.file), c.line);
}

TEST(CreditForArt, CutToEightyCells) {
  const std::string line =
      CreditForArt(std::string(35, 'T'), std::string(20, 'A'), std::string(20, 'G'), "f");
  EXPECT_EQ(line.size(), 80u);
  EXPECT_EQ(line.substr(0, 40), std::string(35, 'T') + " by A");
}

}  // namespace
