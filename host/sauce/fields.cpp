/*
 * Turns the coded fields of a SAUCE record into names, labelled numbers, flags, a font name and a
 * date. The functions share no changing state and can be called in any order, but they depend on
 * the same pairing of data type and file type, which decides what the other fields mean. Codes and
 * text that they don't recognise give an empty or false result, not an error.
 */
#include "host/sauce/fields.h"

#include <cctype>

namespace sauce {

namespace {

// N comes from the table itself, so the bound follows when a name is added at the end. A name's
// position is its code: with nine data types, index 8 gives "Executable" and 9 gives an empty
// string.
template <size_t N>
std::string Pick(const char* const (&names)[N], uint8_t index) {
  return index < N ? names[index] : "";
}

}  // namespace

std::string DataTypeName(uint8_t data_type) {
  static const char* const kNames[] = {"None",       "Character", "Bitmap",  "Vector",    "Audio",
                                       "BinaryText", "XBin",      "Archive", "Executable"};
  return Pick(kNames, data_type);
}

std::string FileTypeName(uint8_t data_type, uint8_t file_type) {
  static const char* const kCharacterTypes[] = {"ASCII",      "ANSi",    "ANSiMation",
                                                "RIP script", "PCBoard", "Avatar",
                                                "HTML",       "Source",  "TundraDraw"};
  static const char* const kBitmapTypes[] = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI", "FLC", "BMP",
                                             "GL",  "DL",  "WPG",     "PNG", "JPG", "MPG", "AVI"};
  static const char* const kVectorTypes[] = {"DXF", "DWG", "WPG", "3DS"};
  static const char* const kAudioTypes[] = {
      "MOD",   "669",    "STM",    "S3M",     "MTM",  "FAR", "ULT", "AMF",  "DMF",
      "OKT",   "ROL",    "CMF",    "MID",     "SADT", "VOC", "WAV", "SMP8", "SMP8S",
      "SMP16", "SMP16S", "PATCH8", "PATCH16", "XM",   "HSC", "IT"};
  static const char* const kArchiveTypes[] = {"ZIP", "ARJ", "LZH", "ARC", "TAR",
                                              "ZOO", "RAR", "UC2", "PAK", "SQZ"};
  switch (data_type) {
    case kNone: return file_type == 0 ? "None" : "";
    case kCharacter: return Pick(kCharacterTypes, file_type);
    case kBitmap: return Pick(kBitmapTypes, file_type);
    case kVector: return Pick(kVectorTypes, file_type);
    case kAudio: return Pick(kAudioTypes, file_type);
    case kXBin: return file_type == 0 ? "XBin" : "";
    case kArchive: return Pick(kArchiveTypes, file_type);
    case kExecutable: return file_type == 0 ? "Executable" : "";
    // BinaryText ends here too: its file type holds half the width, as TypeInfoMeanings shows, and
    // so has no name.
    default: return "";
  }
}

// The meaning of the type_info numbers depends on both type codes, so each case labels just the
// entries that its format defines. An empty list means that there is nothing to show.
std::vector<TypeInfo> TypeInfoMeanings(const Record& r) {
  const auto& t = r.type_info;
  switch (r.data_type) {
    case kCharacter:
      if (r.file_type == 3)
        return {{"pixel_width", "Width", "pixels", t[0]},
                {"pixel_height", "Height", "pixels", t[1]},
                {"colors", "Colours", "", t[2]}};
      // ASCII, ANSi, ANSiMation, PCBoard, Avatar and TundraDraw measure in characters; HTML and
      // Source (6 and 7) fall through to the empty list.
      if (r.file_type <= 2 || r.file_type == 4 || r.file_type == 5 || r.file_type == 8)
        return {{"width", "Width", "characters", t[0]}, {"lines", "Lines", "", t[1]}};
      return {};
    case kBitmap:
      return {{"pixel_width", "Width", "pixels", t[0]},
              {"pixel_height", "Height", "pixels", t[1]},
              {"pixel_depth", "Pixel depth", "bits", t[2]}};
    case kAudio:
      // These are SMP8, SMP8S, SMP16 and SMP16S in kAudioTypes, the raw samples.
      if (r.file_type >= 16 && r.file_type <= 19)
        return {{"sample_rate", "Sample rate", "Hz", t[0]}};
      return {};
    case kBinaryText:
      // The width is stored halved in the one-byte file type: 80 means 160 characters, and 255
      // gives 510, more than a byte could hold.
      return {{"width", "Width", "characters (file type x 2)", uint32_t{r.file_type} * 2}};
    case kXBin: return {{"width", "Width", "characters", t[0]}, {"lines", "Lines", "", t[1]}};
    default: return {};
  }
}

// DecodeFlags doesn't look at the record's type, so this test tells whether its result means
// anything.
bool HasAnsiFlags(const Record& r) {
  return (r.data_type == kCharacter && r.file_type <= 2) || r.data_type == kBinaryText;
}

// Bit 0 is non-blink, bits 1-2 the letter spacing, bits 3-4 the aspect; bits 5-7 are kept in
// place. For example, 0x13 gives non-blink, spacing 8 and aspect 2.
AnsiFlags DecodeFlags(uint8_t flags) {
  AnsiFlags out;
  out.non_blink = (flags & 1) != 0;
  switch (flags >> 1 & 3) {
    case 1: out.letter_spacing = 8; break;
    case 2: out.letter_spacing = 9; break;
    // Code 3 becomes -1 to keep it apart from code 0, which leaves the field's default.
    case 3: out.letter_spacing = -1; break;
    default: break;
  }
  // The enumerators of Aspect must keep the order of the stored codes 0 to 3.
  out.aspect = static_cast<AnsiFlags::Aspect>(flags >> 3 & 3);
  out.other_bits = static_cast<uint8_t>(flags & 0xE0);
  return out;
}

// The name ends at the first zero byte, or with the filler if there is none. Trailing spaces are
// cut, so a field of spaces gives an empty name.
std::string FontName(const Record& r) {
  std::string name;
  for (const uint8_t c : r.filler) {
    if (c == 0) break;
    name.push_back(static_cast<char>(c));
  }
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// The code page is cleared even when the answer is false, and stays empty for 437 or when none is
// named. "IBM VGA 850" gives page "850" and 16 lines. code_page must not be null; lines may be.
bool IsVgaFont(const std::string& name, std::string* code_page, int* lines) {
  code_page->clear();
  // The VGA's fonts and their heights: the 8 x 16 font of 25 rows, the
  // 8 x 8 font the BIOS shows 50 rows with (43 on the EGA's 350 lines).
  static const struct {
    const char* family;
    int lines;
  } kFonts[] = {{"IBM VGA", 16}, {"IBM VGA50", 8}, {"IBM EGA43", 8}};
  for (const auto& font : kFonts) {
    const std::string family = font.family;
    // "IBM VGA50" also passes this test for "IBM VGA", but the next character is then '5' and not
    // a space, so the loop goes on to its own entry.
    if (name.compare(0, family.size(), family) != 0) continue;
    if (name.size() > family.size()) {
      // The code-page form: the family, a space and digits.
      if (name[family.size()] != ' ' || name.size() == family.size() + 1) continue;
      const std::string page = name.substr(family.size() + 1);
      bool digits = true;
      for (const char c : page) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      if (!digits) continue;
      if (page != "437") *code_page = page;
    }
    if (lines != nullptr) *lines = font.lines;
    return true;
  }
  return false;
}

// Expects year, month and day as eight digits: "19960401" becomes "1996-04-01", while month 13
// gives an empty string. Checking the digits first keeps std::stoi from throwing.
std::string IsoDate(const std::string& date) {
  if (date.size() != 8) return "";
  for (const char c : date)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "";
  const int month = std::stoi(date.substr(4, 2));
  const int day = std::stoi(date.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31) return "";
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

}  // namespace sauce
