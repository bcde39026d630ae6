// Art of the visitor's for the page's shows: the page writes the file into
// the module's file system (its own name in the current directory, so
// messages name it as the native program names a file on its command line)
// and asks for it here with the fitting choices of the command line. The
// shows after a successful call present it; a failed call changes nothing.
#include "host/web/page_art.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "host/run/show_run.h"
#include "host/show_art/art_show.h"
#include "host/show_art/shown_art.h"
#include "host/text/quote.h"

namespace {

struct ArtState {
  show_art::PreparedArt art;  // the built-in show until a file is set
  std::string message;        // the error, or the notes one a line
  bool viewer = false;        // the key wait views the art
};
ArtState g_art = [] {
  ArtState state;
  state.art.block = show_art::BuiltInArtBlock();
  state.art.cells = show_art::BuiltInCells();
  return state;
}();

}  // namespace

namespace web {

const show_art::PreparedArt& ShownArt() { return g_art.art; }

const sauce::Record* ShownArtRecord() { return g_art.art.sauce ? &*g_art.art.sauce : nullptr; }

}  // namespace web

extern "C" {

// path: the art file, or "" for the built-in picture; first_row and
// first_column 1-based, 0 when not chosen (--rows, --columns); credit: UTF-8
// when has_credit (--credit); scroll_speed in rows a second, 0 to 1000, or
// negative for the default (--scroll-speed). Returns 0, or 2 with the
// message in al_art_message().
EMSCRIPTEN_KEEPALIVE int al_set_art(const char* path, int first_row, int first_column,
                                    const char* credit, int has_credit, double scroll_speed) {
  show_art::ArtRequest request;
  request.file = path;
  // The page takes these as URL parameters, and its notes say so.
  request.fit.rows_name = "rows";
  request.fit.columns_name = "columns";
  if (first_row > 0) request.fit.first_row = first_row;
  if (first_column > 0) request.fit.first_column = first_column;
  if (has_credit) request.credit = std::string(credit);
  if (scroll_speed >= 0 && scroll_speed <= 1000) request.scroll_speed = scroll_speed;
  show_art::PreparedArt prepared;
  std::string error;
  // Each line of the message through text::Printable, as the native
  // program's lines on standard error.
  if (!show_art::PrepareArt(request, &prepared, &error)) {
    g_art.message = text::Printable(error);
    return 2;
  }
  g_art.message.clear();
  for (const std::string& note : prepared.notes) g_art.message += text::Printable(note) + "\n";
  // What the view does as the page plays the show, a person watching.
  host::RunSetup setup;
  setup.watched = true;
  const host::ViewTimeline timeline = host::TimelineOf(prepared, setup);
  const std::string view = host::ViewNote(prepared, setup, timeline);
  if (!view.empty()) g_art.message += text::Printable(view) + "\n";
  g_art.art = std::move(prepared);
  g_art.viewer = timeline.viewer;
  return 0;
}

// The last call's error, or the notes of the art it set ("" for none).
EMSCRIPTEN_KEEPALIVE const char* al_art_message() { return g_art.message.c_str(); }

// 1 when the art set last asks for square pixels.
EMSCRIPTEN_KEEPALIVE int al_art_square() {
  return g_art.art.aspect == art::Aspect::kSquare ? 1 : 0;
}

// 1 when the show's key wait views the art set last (larger than the
// screen): the navigation keys move the view instead of being the key press.
EMSCRIPTEN_KEEPALIVE int al_art_viewer() { return g_art.viewer ? 1 : 0; }

// The width in dots of the art's picture: 640 for 8-dot cells, else 720.
EMSCRIPTEN_KEEPALIVE int al_art_width() { return host::GeometryOf(g_art.art).frame_width; }

}  // extern "C"
