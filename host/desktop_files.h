// What a desktop needs to open art with the program: the shared-mime-info
// types of the art formats (by name and, where a format has a signature, by
// content) and the desktop entry that opens them.
#ifndef ANSILOADER_HOST_DESKTOP_FILES_H
#define ANSILOADER_HOST_DESKTOP_FILES_H

#include <string>
#include <vector>

namespace host {

// The media types the program opens, its own and those of others
// (text/x-nfo).
std::vector<std::string> ArtMediaTypes();

// share/mime/packages/ansiloader.xml.
std::string MimeInfo();

// share/applications/ansiloader.desktop.
std::string DesktopEntry();

}  // namespace host

#endif
