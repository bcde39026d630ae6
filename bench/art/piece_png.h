// A whole piece as ansiloader shows it, drawn into one picture: the VGA's
// font (or the piece's own), its palette, iCE colours and letter spacing,
// blinking characters shown. The conformance run writes it as a PNG to
// measure reading and drawing a corpus against ansilove doing the same.
#ifndef ANSILOADER_BENCH_ART_PIECE_PNG_H
#define ANSILOADER_BENCH_ART_PIECE_PNG_H

#include "host/art/canvas.h"
#include "host/render/image.h"

namespace conformance {

render::Image DrawPiece(const art::Canvas& canvas);

}  // namespace conformance

#endif
