// The DOS program for the page's show, as --make-exe writes it: the module
// carries the DOS program that presents art (when the build had the DOS
// compiler) and writes it, filled, into its own file system for the page to
// download.
#include <emscripten.h>

#include <string>

#include "host/export/art_program.h"
#include "host/export/export_program.h"
#include "host/text/quote.h"
#include "host/web/page_art.h"
#include "presentation/data/art_block.h"

namespace {

std::string g_export_error;

}  // namespace

extern "C" {

// 1 when the module carries the DOS program that presents art.
EMSCRIPTEN_KEEPALIVE int al_can_export() { return dos_export::HaveArtProgram() ? 1 : 0; }

// Writes the DOS program for the show's art (the art set last, with its
// SAUCE record) to `path`. Returns 0, or 2 with the message in
// al_export_error().
EMSCRIPTEN_KEEPALIVE int al_export_program(const char* path) {
  dos_export::ExportSettings settings;
  settings.output = path;
  std::string error;
  if (dos_export::ExportProgram(settings, web::ShownArt().block, web::ShownArt().cells,
                                web::ShownArtRecord(), &error)) {
    g_export_error.clear();
    return 0;
  }
  g_export_error = text::Printable(error);  // as the native program's standard error
  return 2;
}

EMSCRIPTEN_KEEPALIVE const char* al_export_error() { return g_export_error.c_str(); }

}  // extern "C"
