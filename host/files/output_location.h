// Where the name of an output leads: the folder that holds the entry to
// write and the entry's name in it. The path is walked a name at a time
// from open folders, as the kernel walks it, so that an output named
// through a symbolic link replaces the file the link points to; a link is
// followed only where the kernel follows it with fs.protected_symlinks set:
// in a sticky world-writable folder (/tmp) only a link of the caller's or
// of the folder's owner, so that a link another user planted there cannot
// turn an output onto a file of the caller's. This holds whatever the
// system's setting, and for every link on the way.
#ifndef ANSILOADER_HOST_FILES_OUTPUT_LOCATION_H
#define ANSILOADER_HOST_FILES_OUTPUT_LOCATION_H

#include <sys/stat.h>

#include <string>

namespace files {

struct OutputLocation {
  int folder = -1;          // open (O_PATH); the caller closes it
  std::string folder_path;  // the same by name, for programs that open files by name ("" for .)
  std::string name;         // the entry in it, never a symbolic link; "." or ".." at worst
  bool exists = false;
  struct stat entry {};       // when it exists
  bool through_link = false;  // a link led to the entry
};

// False with "cannot ACTION 'PATH': REASON" when a folder on the way is
// missing or no folder, a link may not be followed (the message names it)
// or links go round in circles.
bool LocateOutput(const std::string& path, const std::string& action, OutputLocation* location,
                  std::string* error);

// `name` inside `folder` ("" is the working directory, "/" the root).
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace files

#endif
