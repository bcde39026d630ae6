#include "host/art/read_choices.h"

#include "host/art/format.h"
#include "host/art/sniff.h"

namespace art {

namespace {

// Formats whose files give their own width.
bool HasOwnWidth(Format format) {
  return format == Format::kXBin || format == Format::kAdf || format == Format::kIdf;
}

}  // namespace

bool ChooseReading(const ReadOptions& options, const std::string& name, Source* source,
                   Format* format, DecodedText* decoded, Canvas* canvas, std::string* reason) {
  const bool has_record = source->sauce != nullptr;
  if (!options.format) {
    if (const auto what = NotArt(source->data, source->sauce)) {
      *reason = AtOffset(0, "not text art: the file is " + *what +
                                (*what == "a ZIP archive" ? " (art packs are not opened)" : ""));
      return false;
    }
    const Detection detection = Detect(source->data, source->sauce, name);
    *format = detection.format;
    if (!detection.note.empty()) canvas->warnings.push_back(detection.note);
  } else {
    *format = *options.format;
  }

  if (options.width) {
    if (HasOwnWidth(*format))
      canvas->warnings.push_back("--width is not used: " + std::string(FormatTitle(*format)) +
                                 " files give their own width");
    else
      source->width = *options.width;
  }

  // The name says iCE colours when no record says how to show the file.
  if (!has_record && Extension(name) == "ice") canvas->ice_colours = true;

  if (*format != Format::kAnsi && *format != Format::kText) return true;
  const bool utf8 = options.encoding
                        ? *options.encoding == Encoding::kUtf8
                        : !has_record && Extension(name) != "nfo" && IsMultiByteUtf8(source->data);
  if (!utf8) return true;
  *decoded = DecodeUtf8(source->data);
  source->data = decoded->data;
  source->kinds = decoded->kinds;
  std::string note = options.encoding ? "read as UTF-8"
                                      : "read as UTF-8, which it is (--encoding=cp437 reads its "
                                        "bytes as code page 437)";
  if (decoded->missing > 0)
    note += "; " + std::to_string(decoded->missing) +
            (decoded->missing == 1 ? " character has no code page 437 form and shows"
                                   : " characters have no code page 437 form and show") +
            " as '?'";
  if (decoded->malformed > 0)
    note +=
        "; " + std::to_string(decoded->malformed) +
        (decoded->malformed == 1 ? " byte is no UTF-8 and shows" : " bytes are no UTF-8 and show") +
        " as '?'";
  canvas->warnings.push_back(note);
  return true;
}

}  // namespace art
