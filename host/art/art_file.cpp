#include "host/art/art_file.h"

#include <vector>

#include "host/art/read_choices.h"
#include "host/art/readers.h"
#include "host/files/regular_file.h"
#include "host/sauce/fields.h"
#include "host/text/quote.h"

namespace art {

namespace {

using Reader = bool (*)(const Source&, Canvas*, std::string*);

Reader ReaderOf(Format format) {
  switch (format) {
    case Format::kAnsi: return ReadAnsi;
    case Format::kBin: return ReadBin;
    case Format::kXBin: return ReadXBin;
    case Format::kAdf: return ReadAdf;
    case Format::kIdf: return ReadIdf;
    case Format::kPcb: return ReadPcb;
    case Format::kTnd: return ReadTnd;
    case Format::kText: return ReadText;
  }
  return ReadAnsi;
}

// The flags of the record, where its data type defines them.
void ApplyFlags(const sauce::Record& record, Canvas* canvas) {
  if (!sauce::HasAnsiFlags(record)) return;
  const sauce::AnsiFlags flags = sauce::DecodeFlags(record.flags);
  canvas->ice_colours = flags.non_blink;
  if (flags.letter_spacing > 0) canvas->letter_spacing = flags.letter_spacing;
  if (flags.letter_spacing < 0)
    canvas->warnings.push_back("the SAUCE letter spacing has the invalid value 11b; using 9 dots");
  if (flags.aspect == sauce::AnsiFlags::kLegacy) canvas->aspect = Aspect::kLegacy;
  if (flags.aspect == sauce::AnsiFlags::kSquare) canvas->aspect = Aspect::kSquare;
  if (flags.aspect == sauce::AnsiFlags::kInvalid)
    canvas->warnings.push_back("the SAUCE aspect ratio has the invalid value 11b; ignored");
}

// After the reader: a font the record names that is not the VGA's is not
// shown (the file's own font is, when it has one).
void CheckFontName(const sauce::Record& record, Canvas* canvas) {
  if (!sauce::HasAnsiFlags(record) || canvas->font || canvas->font_table) return;
  const std::string name = sauce::FontName(record);
  std::string code_page;
  if (name.empty()) return;
  // The name is code page 437 bytes of the file's: shown as their glyphs.
  if (!sauce::IsVgaFont(name, &code_page, &canvas->vga_font_lines))
    canvas->warnings.push_back("the SAUCE font \"" + text::FromCp437(name) +
                               "\" is not available; shown with the VGA font");
  else if (!code_page.empty())
    canvas->warnings.push_back("the SAUCE font \"" + text::FromCp437(name) +
                               "\" is for code page " + code_page +
                               "; shown with code page 437's VGA font");
}

}  // namespace

bool ReadArt(std::span<const uint8_t> bytes, const std::string& name, const ReadOptions& options,
             Canvas* canvas, std::string* error) {
  *canvas = Canvas{};
  sauce::Trailer trailer;
  const bool has_record = sauce::FindTrailer(bytes, &trailer);
  Source source{bytes, nullptr, 0, {}};
  if (has_record) {
    source.data = bytes.first(trailer.start);
    canvas->sauce = trailer.record;
    source.sauce = &*canvas->sauce;
    if (trailer.comments_missing)
      canvas->warnings.push_back(
          "the SAUCE record claims " + std::to_string(trailer.record.comment_lines) +
          (trailer.record.comment_lines == 1 ? " comment line" : " comment lines") +
          ", but no comment block precedes it");
    ApplyFlags(trailer.record, canvas);
  }
  Format chosen = Format::kAnsi;
  DecodedText decoded;  // the text, when it is read as UTF-8
  std::string reason;
  if (!ChooseReading(options, name, &source, &chosen, &decoded, canvas, &reason) ||
      !ReaderOf(chosen)(source, canvas, &reason)) {
    *error = text::Printable(name + ": " + reason);
    return false;
  }
  canvas->format = chosen;
  if (has_record) CheckFontName(trailer.record, canvas);
  return true;
}

bool ReadArtFile(const std::string& path, const ReadOptions& options, Canvas* canvas,
                 std::string* error) {
  std::vector<uint8_t> bytes;
  if (!files::ReadRegularFile(path, kMaxFileSize, &bytes, error)) {
    *error = text::Printable(*error);  // it names the file
    return false;
  }
  return ReadArt(bytes, path, options, canvas, error);
}

}  // namespace art
