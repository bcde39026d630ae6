#include "host/show_art/art_show.h"

#include <algorithm>
#include <cstring>

#include "host/art/art_file.h"
#include "host/show_art/art_block_fill.h"
#include "host/show_art/credit_line.h"
#include "host/text/quote.h"
#include "machine/emulated/rom_fonts.h"
#include "presentation/art_view.h"

namespace show_art {

namespace {

ArtLook LookOf(const art::Canvas& canvas) {
  ArtLook look;
  look.ice_colours = canvas.ice_colours;
  look.eight_dot = canvas.letter_spacing == 8;
  if (canvas.palette) {
    std::array<uint8_t, ArtPaletteBytes> palette{};
    for (size_t colour = 0; colour < canvas.palette->size(); ++colour) {
      const art::Rgb& rgb = (*canvas.palette)[colour];
      palette[colour * 3] = rgb.r & 0x3F;
      palette[colour * 3 + 1] = rgb.g & 0x3F;
      palette[colour * 3 + 2] = rgb.b & 0x3F;
    }
    look.palette = palette;
  }
  if (canvas.font) {
    static_assert(art::kFontBytes == FontBytes);
    look.font.assign(canvas.font->begin(), canvas.font->end());
  } else if (canvas.font_table) {
    look.font = canvas.font_table->bytes;
    look.font_lines = canvas.font_table->lines;
    look.font_glyphs = canvas.font_table->glyphs;
  } else if (canvas.vga_font_lines == 8) {
    // The BIOS's 8 x 8 font, in rows of 8 lines: 50 rows on 400 lines.
    look.font.assign(&emu::RomFont8x8[0][0], &emu::RomFont8x8[0][0] + 256 * 8);
    look.font_lines = 8;
  } else if (look.eight_dot) {
    // 8-dot cells show the ROM's plain 8 x 16 table: the one in plane 2
    // after a mode set may have the 9-dot shapes in its place (DOSBox's has).
    look.font.assign(&emu::RomFont8x16[0][0], &emu::RomFont8x16[0][0] + FontBytes);
  }
  return look;
}

void SetCredit(const std::string& cp437, ArtBlock* block) {
  const size_t length = std::min(cp437.size(), kCreditCells);
  std::memset(block->CreditLine, 0, CreditLineBytes);
  block->CreditLine[0] = static_cast<uint8_t>(length);
  std::memcpy(block->CreditLine + 1, cp437.data(), length);
}

bool Prepare(const ArtRequest& request, PreparedArt* prepared, std::string* error) {
  *prepared = PreparedArt{};
  std::string credit;
  if (request.credit && !CreditFromUtf8(*request.credit, &credit, error)) return false;
  prepared->built_in = !request.Wanted();
  prepared->scroll_speed = request.scroll_speed;

  if (request.file.empty()) {
    prepared->block = BuiltInArtBlock();
    prepared->cells = BuiltInCells();
    if (request.credit) SetCredit(credit, &prepared->block);
    return true;
  }

  art::Canvas canvas;
  art::ReadOptions read;
  read.format = request.format;
  read.width = request.width;
  read.encoding = request.encoding;
  if (!art::ReadArtFile(request.file, read, &canvas, error)) return false;
  const CellGrid grid{canvas.width, canvas.height,
                      reinterpret_cast<const uint8_t*>(canvas.cells.data())};
  static_assert(sizeof(art::Cell) == 2);
  FittedPiece piece;
  if (!FitPiece(grid, request.fit, request.file, &piece, error)) return false;

  if (!request.credit) {
    const sauce::Record none;
    const sauce::Record& record = canvas.sauce ? *canvas.sauce : none;
    credit = CreditForArt(record.title, record.author, record.group, request.file);
  }
  const ArtLook look = LookOf(canvas);
  prepared->block =
      MakeArtBlock(piece, credit, look, ScrollStepOf(request.scroll_speed, look.font_lines));
  if (!ArtViewFits(prepared->block)) {
    *error = request.file + ": a piece of " + std::to_string(canvas.width) +
             " columns in rows of " + std::to_string(look.font_lines) +
             " scan lines is wider than the view can hold in text memory (" +
             (ArtViewWidest(prepared->block) == 0
                  ? std::string("in rows this short, only art that fits the screen")
                  : "at most " + std::to_string(ArtViewWidest(prepared->block)) + " columns") +
             ")";
    return false;
  }
  prepared->cells = std::move(piece.cells);
  prepared->name = request.file;
  prepared->width = canvas.width;
  prepared->height = canvas.height;
  prepared->padding = piece.padding;
  prepared->aspect = canvas.aspect;
  prepared->sauce = canvas.sauce;
  for (const std::string& warning : canvas.warnings)
    prepared->notes.push_back(text::Printable(request.file + ": " + warning));
  return true;
}

}  // namespace

bool PrepareArt(const ArtRequest& request, PreparedArt* prepared, std::string* error) {
  if (Prepare(request, prepared, error)) return true;
  // The message names the file or quotes the credit; it goes to standard
  // error or the page as it is.
  *error = text::Printable(*error);
  return false;
}

}  // namespace show_art
