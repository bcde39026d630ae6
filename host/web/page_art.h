// What the page's module knows of the art its shows present (page_art.cpp).
#ifndef ANSILOADER_HOST_WEB_PAGE_ART_H
#define ANSILOADER_HOST_WEB_PAGE_ART_H

#include "host/sauce/record.h"
#include "host/show_art/art_show.h"

namespace web {

// The art the page's shows present: the built-in show until a file is set.
const show_art::PreparedArt& ShownArt();

// The SAUCE record of the art file set last, or null (the built-in show,
// or a file without one).
const sauce::Record* ShownArtRecord();

}  // namespace web

#endif
