// Art of the user's made ready for the show: the file read, its cells made
// ready for the view (at least 80 x 19, where the view starts), its credit
// line, and the art block filled with what the art needs of the VGA and
// how it scrolls. Everything that can go wrong with the file goes wrong
// here, before the show changes anything.
#ifndef ANSILOADER_HOST_SHOW_ART_ART_SHOW_H
#define ANSILOADER_HOST_SHOW_ART_ART_SHOW_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/art/art_file.h"
#include "host/art/canvas.h"
#include "host/show_art/fit.h"
#include "presentation/data/art_block.h"

namespace show_art {

// The automatic scroll's speed unless --scroll-speed says otherwise.
inline constexpr double kDefaultScrollSpeed = 8;

// What the user asked for (FILE, --format, --width, --encoding, --rows,
// --columns, --credit, --scroll-speed).
struct ArtRequest {
  std::string file;                       // empty: the built-in picture
  std::optional<art::Format> format;      // unset: detected
  std::optional<int> width;               // unset: the file's
  std::optional<art::Encoding> encoding;  // unset: detected
  FitChoice fit;
  std::optional<std::string> credit;          // UTF-8; unset: from the file
  double scroll_speed = kDefaultScrollSpeed;  // rows a second; 0: no automatic scroll

  // True when the show presents anything but its own picture and credit.
  bool Wanted() const { return !file.empty() || credit.has_value(); }
};

struct PreparedArt {
  // Nothing asked for: the built-in show, whose picture and credit line the
  // block and cells then hold.
  bool built_in = true;
  ArtBlock block{};
  std::vector<uint8_t> cells;  // block.Columns x block.Rows cells, row after row
  // The file's name (as given, raw bytes) and its size in cells as read; for the
  // built-in picture "" and 80 x 19.
  std::string name;
  int width = 80;
  int height = 19;
  double scroll_speed = kDefaultScrollSpeed;
  // What fitting added to smaller art, for the note on the view ("" for
  // none).
  std::string padding;
  // Lines for standard error, each naming the file: what the file holds
  // that cannot be shown as it was meant. Printable (host/text/quote.h).
  std::vector<std::string> notes;
  // The pixel shape the art's SAUCE record asks for.
  art::Aspect aspect = art::Aspect::kUnspecified;
  std::optional<sauce::Record> sauce;  // the file's record, when it has one
};

// The built-in picture and credit line when nothing else is asked for.
// False with a message (naming the file, and the byte offset where the file
// is at fault) when the art cannot be shown as asked; the message is
// Printable (host/text/quote.h).
bool PrepareArt(const ArtRequest& request, PreparedArt* prepared, std::string* error);

}  // namespace show_art

#endif
