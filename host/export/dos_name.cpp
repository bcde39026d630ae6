#include "host/export/dos_name.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace dos_export {

namespace {

constexpr size_t kMostBaseCharacters = 8;

// Letters, digits and the punctuation a FAT short name may hold. Bytes of
// 80h and above are characters of the DOS code page, which a name typed on
// this system does not mean.
bool DosNameCharacter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

bool IsDevice(const std::string& base) {
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (const char* device : kDevices)
    if (strcasecmp(base.c_str(), device) == 0) return true;
  return false;
}

bool ProgramExtension(const std::string& extension) {
  return strcasecmp(extension.c_str(), "EXE") == 0 || strcasecmp(extension.c_str(), "COM") == 0;
}

}  // namespace

bool IsDosProgramName(const std::string& file_name) {
  const size_t dot = file_name.find('.');
  if (dot == std::string::npos || dot == 0 || dot > kMostBaseCharacters) return false;
  const std::string base = file_name.substr(0, dot);
  for (const char c : base)
    if (!DosNameCharacter(c)) return false;
  return ProgramExtension(file_name.substr(dot + 1)) && !IsDevice(base);
}

std::string DosProgramNameFor(const std::string& file_name) {
  const size_t dot = file_name.rfind('.');
  const std::string stem = dot == std::string::npos ? file_name : file_name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : file_name.substr(dot + 1);
  // In the user's case: DOS reads either.
  bool lower = false;
  for (const char c : file_name) lower = lower || std::islower(static_cast<unsigned char>(c)) != 0;
  std::string base;
  for (const char c : stem)
    if (DosNameCharacter(c) && base.size() < kMostBaseCharacters) base += c;
  if (base.empty()) base = lower ? "art" : "ART";
  if (IsDevice(base)) base = base.substr(0, kMostBaseCharacters - 1) + "_";
  if (ProgramExtension(extension)) return base + "." + extension;
  return base + (lower ? ".exe" : ".EXE");
}

}  // namespace dos_export
