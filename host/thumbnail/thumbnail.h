// --thumbnail=SIZE:OUT.png: a picture of the whole piece for file managers
// (the freedesktop thumbnailer runs it), scaled to fit SIZE x SIZE with the
// shape the show gives it (4:3 for the 80-column screen unless the art's
// SAUCE record asks for square pixels).
//
// The piece is drawn as the show draws it: the show's own steps set the VGA
// up for the art (its palette, font, iCE colours and cell width) on an
// emulated PC, the cells go into text memory a screen at a time, and the
// renderer turns each screen into pixels, which are scaled down, in linear
// light, band by band (a piece of any height needs the memory of a few
// screens).
#ifndef ANSILOADER_HOST_THUMBNAIL_THUMBNAIL_H
#define ANSILOADER_HOST_THUMBNAIL_THUMBNAIL_H

#include <string>

#include "host/render/image.h"
#include "host/show_art/art_show.h"

namespace thumbnail {

inline constexpr int kMaxSize = 4096;

// The piece (the art as read, without what fitting added; the built-in
// picture when there is no art) fitting `size` x `size`, never larger than
// the piece's own picture at 4:3.
render::Image DrawThumbnail(const show_art::PreparedArt& art, int size);

// DrawThumbnail into a PNG file at `path`, written under a temporary name
// and renamed; false with a message naming the file.
bool WriteThumbnail(const show_art::PreparedArt& art, int size, const std::string& path,
                    std::string* error);

}  // namespace thumbnail

#endif
