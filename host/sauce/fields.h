// The meaning of a SAUCE record's fields, which depends on its data type and
// file type: names, the type-information words, the flags and the font name.
#ifndef ANSILOADER_HOST_SAUCE_FIELDS_H
#define ANSILOADER_HOST_SAUCE_FIELDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/sauce/record.h"

namespace sauce {

enum DataType : uint8_t {
  kNone = 0,
  kCharacter = 1,
  kBitmap = 2,
  kVector = 3,
  kAudio = 4,
  kBinaryText = 5,
  kXBin = 6,
  kArchive = 7,
  kExecutable = 8,
};

// "Character", "BinaryText", ...; "" for a number the record does not define.
std::string DataTypeName(uint8_t data_type);
// "ANSi", "GIF", "MOD", ...; "" when the pair is not defined. BinaryText
// has none: its file type is half the width.
std::string FileTypeName(uint8_t data_type, uint8_t file_type);

// A type-information word that means something for this data and file type.
struct TypeInfo {
  const char* key;    // for the JSON form: "width", "lines", ...
  const char* label;  // for people: "Width", "Lines", ...
  const char* unit;   // "characters", "pixels", "" ...
  uint32_t value;
};
// BinaryText's width (file type × 2) is given as "width" too.
std::vector<TypeInfo> TypeInfoMeanings(const Record& record);

// ANSI flags and the font name are defined for ASCII, ANSi, ANSiMation and
// BinaryText.
bool HasAnsiFlags(const Record& record);

struct AnsiFlags {
  bool non_blink = false;  // iCE colours: bit 7 of the attribute is a bright background
  int letter_spacing = 0;  // 8 or 9 dots; 0: no preference; -1: the invalid value 11b
  enum Aspect { kNoPreference, kLegacy, kSquare, kInvalid } aspect = kNoPreference;
  uint8_t other_bits = 0;  // bits 5-7, which mean nothing
};
AnsiFlags DecodeFlags(uint8_t flags);

// The font name in TInfoS (up to its first NUL), e.g. "IBM VGA".
std::string FontName(const Record& record);
// Whether a font name stands for one of the VGA's own fonts: "IBM VGA" (8 x
// 16), "IBM VGA50" and "IBM EGA43" (the 8 x 8 font the BIOS shows 50 rows
// with, 43 in an EGA's 350 lines), or their code-page forms ("IBM VGA 437",
// "IBM VGA50 437"). *code_page is set for other code pages ("IBM VGA 850":
// the VGA font with that code page's glyphs); *lines, when given, to the
// font's height.
bool IsVgaFont(const std::string& name, std::string* code_page, int* lines = nullptr);

// "CCYYMMDD" as "CCYY-MM-DD"; "" when it is not a date.
std::string IsoDate(const std::string& date);

}  // namespace sauce

#endif
