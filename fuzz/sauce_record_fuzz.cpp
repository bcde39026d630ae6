// The SAUCE trailer reader and the --sauce printers on any bytes: a trailer
// found lies inside the bytes, its comments are the ones claimed or none,
// and both printed forms describe it. The quoting of text from outside
// (host/text/quote.h) on the same bytes, taken as a file name, and on the
// record's fields: what it gives is valid UTF-8 without control characters,
// as the C library's decoder and character classes judge it.
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/sauce/record.h"
#include "host/sauce/sauce.h"
#include "host/text/quote.h"

namespace {

// Valid UTF-8 and no control character; line ends only where allowed.
bool Clean(const std::string& text, bool line_ends) {
  static const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) std::abort();
  const locale_t previous = uselocale(utf8);
  bool clean = true;
  mbstate_t state{};
  for (size_t at = 0; at < text.size() && clean;) {
    wchar_t c = 0;
    const size_t length = mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0 ||
        static_cast<uint32_t>(c) > 0x10FFFF ||
        (iswcntrl(static_cast<wint_t>(c)) && !(line_ends && c == L'\n')))
      clean = false;
    else
      at += length;
  }
  uselocale(previous);
  return clean;
}

void CheckQuoting(std::string_view bytes) {
  const std::string printable = text::Printable(bytes);
  if (!Clean(printable, false) || text::Printable(printable) != printable) std::abort();
  // Nothing but controls and stray bytes changes.
  if (text::IsUtf8(bytes) && printable.size() == bytes.size() && printable != bytes) std::abort();
  const std::string json = text::JsonString(bytes);
  if (!Clean(json, false) || json.size() < 2 || json.front() != '"' || json.back() != '"')
    std::abort();
  if (!Clean(text::FromCp437(bytes), false)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckQuoting(bytes);
  sauce::Trailer trailer;
  if (!sauce::FindTrailer({data, size}, &trailer)) return 0;
  if (size < sauce::kRecordSize || trailer.start > size - sauce::kRecordSize) std::abort();
  const sauce::Record& record = trailer.record;
  if (!record.comments.empty() && record.comments.size() != record.comment_lines) std::abort();
  if (trailer.comments_missing != (record.comment_lines > 0 && record.comments.empty()))
    std::abort();
  // The bytes before the record as the file's name: any bytes at all.
  const std::string name(bytes.substr(0, trailer.start));
  const std::string text = sauce::Describe(record);
  const std::string json = sauce::DescribeJson(name, record, sauce::WarningsOf(trailer));
  if (text.compare(0, 8, "Version:") != 0) std::abort();
  if (json.size() < 4 || json.compare(0, 2, "{\n") != 0 ||
      json.compare(json.size() - 2, 2, "}\n") != 0)
    std::abort();
  if (!Clean(text, true) || !Clean(json, true)) std::abort();
  // A name that is not UTF-8 comes with its bytes.
  if ((json.find("\n  \"file_bytes\": \"") != std::string::npos) == text::IsUtf8(name))
    std::abort();
  return 0;
}
