// The colours of each GIF image: one global table of 255 colours (index
// 255 transparent), filled in the order colours appear and written into
// the header when the recording ends; an image whose new colours no longer
// fit brings a local table of its own, and one with more than 255 colours
// of its own is quantized (median cut). Pixels the canvas already shows
// become the transparent index; the canvas is brought up to what the image
// shows.
#ifndef ANSILOADER_HOST_RECORD_GIF_PALETTE_H
#define ANSILOADER_HOST_RECORD_GIF_PALETTE_H

#include <cstdint>
#include <vector>

#include "host/record/gif_canvas.h"
#include "host/render/colour_table.h"

namespace record {

class GifPalette {
 public:
  // The global table's transparent index.
  static constexpr int kTransparent = 255;

  struct Image {
    const std::vector<uint8_t>* indices;  // rect.width x rect.height
    const std::vector<uint32_t>* local;   // its own table, or null: the global one
    int transparent;                      // GifEncoder::kOpaque for none
  };
  // The indices of `rect` of `frame`.
  Image Map(const uint8_t* frame, const GifRect& rect, GifCanvas& canvas);
  // The global table, 256 colours of 3 bytes (unused ones black).
  void GlobalTable(uint8_t* table) const;

 private:
  // Fills indices_ from `table`, new colours added; false (and the table
  // as before) when they do not fit.
  bool MapInto(render::ColourTable& table, const uint8_t* frame, const GifRect& rect,
               const GifCanvas& canvas);
  void Quantize(const uint8_t* frame, const GifRect& rect, GifCanvas& canvas);
  // local_colours_ as a table of a power of two entries, room for the
  // transparent index included.
  void MakeLocalTable();

  render::ColourTable global_{255};
  render::ColourTable local_{255};
  std::vector<uint32_t> local_colours_;
  std::vector<uint32_t> local_table_;
  std::vector<uint8_t> indices_;
};

}  // namespace record

#endif
