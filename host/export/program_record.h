// The SAUCE record of a DOS program made for art: its title, author and
// group from the command line, else from the art's own record, else (art
// without a record, or the built-in picture) LOADER.EXE's; today's date;
// the type fields of LOADER.EXE's record.
#ifndef ANSILOADER_HOST_EXPORT_PROGRAM_RECORD_H
#define ANSILOADER_HOST_EXPORT_PROGRAM_RECORD_H

#include <optional>
#include <string>

#include "host/sauce/record.h"

namespace dos_export {

// --title, --author, --group as typed (UTF-8); unset: not given.
struct RecordNames {
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> group;
};

// The record before the file size is known (file_size 0). art: the art
// file's record, or null. today: CCYYMMDD. False with a message naming the
// option when a name is not UTF-8, holds a character code page 437 lacks or
// is longer than its field.
bool MakeProgramRecord(const RecordNames& names, const sauce::Record* art, const std::string& today,
                       sauce::Record* record, std::string* error);

// The check of MakeProgramRecord on the names alone: false with its message
// for a name it would refuse.
bool CheckRecordNames(const RecordNames& names, std::string* error);

// Today's local date as CCYYMMDD.
std::string TodayDate();

}  // namespace dos_export

#endif
