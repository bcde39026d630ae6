// The names DOS runs a program by: COMMAND.COM finds a program typed by
// name as NAME.COM or NAME.EXE, and DOS loads either as an EXE image when
// the file begins with its MZ header. NAME is 1 to 8 characters of those a
// FAT directory entry takes, and not a device's (CON, NUL, ...), which DOS
// opens instead of any file of that name.
#ifndef ANSILOADER_HOST_EXPORT_DOS_NAME_H
#define ANSILOADER_HOST_EXPORT_DOS_NAME_H

#include <string>

namespace dos_export {

// True when `file_name` (no folder) is NAME.EXE or NAME.COM as above, in
// either case.
bool IsDosProgramName(const std::string& file_name);

// A name DOS runs, made from `file_name`: the characters DOS takes, the
// first 8 of them, and the extension EXE unless it was EXE or COM.
std::string DosProgramNameFor(const std::string& file_name);

}  // namespace dos_export

#endif
