// Art of the user's made ready for the show: the file read, its cells fitted
// to 80 x 19, its credit line, and the art block filled with what the art
// needs of the VGA. Everything that can go wrong with the file goes wrong
// here, before the show changes anything.
#ifndef ANSILOADER_HOST_SHOW_ART_ART_SHOW_H
#define ANSILOADER_HOST_SHOW_ART_ART_SHOW_H

#include <optional>
#include <string>
#include <vector>

#include "host/art/canvas.h"
#include "host/show_art/fit.h"
#include "presentation/data/art_block.h"

namespace show_art {

// What the user asked for (FILE, --format, --rows, --columns, --credit).
struct ArtRequest {
  std::string file;                   // empty: the built-in picture
  std::optional<art::Format> format;  // unset: detected
  FitChoice fit;
  std::optional<std::string> credit;  // UTF-8; unset: from the file

  // True when the show presents anything but its own picture and credit.
  bool Wanted() const { return !file.empty() || credit.has_value(); }
};

struct PreparedArt {
  // Nothing asked for: the built-in show, whose picture and credit line the
  // block then holds.
  bool built_in = true;
  ArtBlock block{};
  // Lines for standard error, each naming the file: what fitting did and
  // what the file holds that cannot be shown as it was meant.
  std::vector<std::string> notes;
  // The pixel shape the art's SAUCE record asks for.
  art::Aspect aspect = art::Aspect::kUnspecified;
  std::optional<sauce::Record> sauce;  // the file's record, when it has one
};

// The built-in picture and credit line when nothing else is asked for.
// False with a message (naming the file, and the byte offset where the file
// is at fault) when the art cannot be shown as asked.
bool PrepareArt(const ArtRequest& request, PreparedArt* prepared, std::string* error);

}  // namespace show_art

#endif
