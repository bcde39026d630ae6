// Text from outside on its way to a terminal or a JSON file: the bytes that
// go in and, written out by hand, what comes out.
#include "host/text/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* what;
  std::string in;
  std::string printable;
  std::string json;
};

// "\u2190" and the like are the UTF-8 bytes of that character.
const Case kCases[] = {
    {"plain ASCII", "art.ans", "art.ans", "\"art.ans\""},
    {"UTF-8 letters and symbols", "caf\u00e9 \u00d7 \u2603 \U0001F600",
     "caf\u00e9 \u00d7 \u2603 \U0001F600", "\"caf\u00e9 \u00d7 \u2603 \U0001F600\""},
    {"a title-setting sequence", "n\x1b]0;X\x07.ans", "n\\x1b]0;X\\x07.ans",
     "\"n\\u001b]0;X\\u0007.ans\""},
    {"a clipboard sequence", "\x1b]52;c;aGk=\x07", "\\x1b]52;c;aGk=\\x07",
     "\"\\u001b]52;c;aGk=\\u0007\""},
    {"line ends, tab, NUL", std::string("a\nb\r\tc\0d", 8), "a\\x0ab\\x0d\\x09c\\x00d",
     "\"a\\u000ab\\u000d\\u0009c\\u0000d\""},
    {"DEL", "a\x7f", "a\\x7f", "\"a\\u007f\""},
    {"C1 CSI (U+009B) and NEL (U+0085) in UTF-8",
     "a\xc2\x9b"
     "2J\xc2\x85",
     "a\\xc2\\x9b2J\\xc2\\x85", "\"a\\u009b2J\\u0085\""},
    {"U+00A0, the first after C1, is kept", "\xc2\xa0", "\xc2\xa0", "\"\xc2\xa0\""},
    {"line and paragraph separators", "a\u2028b\u2029", "a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9",
     "\"a\\u2028b\\u2029\""},
    {"a C1 byte on its own (Latin-1 CSI)", "a\x9b[2J", "a\\x9b[2J", "\"a\xef\xbf\xbd[2J\""},
    {"bytes that are no UTF-8", "bad\xff\xfe.ans", "bad\\xff\\xfe.ans",
     "\"bad\xef\xbf\xbd\xef\xbf\xbd.ans\""},
    {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
    {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80",
     "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    {"a character cut off at the end", "ab\xe2\x86", "ab\\xe2\\x86",
     "\"ab\xef\xbf\xbd\xef\xbf\xbd\""},
    {"quotes and backslashes", "say \"hi\" \\x1b", "say \"hi\" \\x1b",
     "\"say \\\"hi\\\" \\\\x1b\""},
    {"nothing", "", "", "\"\""},
};

TEST(Quote, PrintableAndJsonForEveryKindOfByte) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text::Printable(c.in), c.printable);
    EXPECT_EQ(text::JsonString(c.in), c.json);
    // Once is enough: a message quoted where it is made and again where it
    // is written reads the same.
    EXPECT_EQ(text::Printable(c.printable), c.printable);
  }
}

TEST(Quote, Cp437FieldsBecomeTheirGlyphs) {
  const struct {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"a\x1b]0;X\x07"
       "b",
       "a\u2190]0;X\u2022b"},
      {"\x7f\x9b\x85", "\u2302\u00a2\u00e0"},
      {std::string("\0\x01\x1f \xff", 5), " \u263a\u25bc  "},
      {"\xb0\xdb\xfe", "\u2591\u2588\u25a0"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::FromCp437(c.cp437), c.utf8) << c.utf8;
}

TEST(Quote, TellsUtf8FromOtherBytes) {
  EXPECT_TRUE(text::IsUtf8(""));
  EXPECT_TRUE(text::IsUtf8("caf\u00e9 \U0001F600 \x1b"));
  EXPECT_FALSE(text::IsUtf8("caf\xe9"));
  EXPECT_FALSE(text::IsUtf8("\xc0\x80"));
  EXPECT_FALSE(text::IsUtf8("\xed\xbf\xbf"));
  EXPECT_FALSE(text::IsUtf8("\xe2\x86"));
}

}  // namespace
