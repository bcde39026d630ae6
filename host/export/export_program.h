// --make-exe=OUT.EXE: the DOS program that presents one piece of art (or
// the built-in picture), with its SAUCE record, written to OUT.EXE.
#ifndef ANSILOADER_HOST_EXPORT_EXPORT_PROGRAM_H
#define ANSILOADER_HOST_EXPORT_EXPORT_PROGRAM_H

#include <cstdint>
#include <span>
#include <string>

#include "host/export/program_record.h"
#include "host/sauce/record.h"
#include "presentation/data/art_block.h"

namespace dos_export {

struct ExportSettings {
  std::string output;  // OUT.EXE
  RecordNames names;   // --title, --author, --group
};

// The target's name (one DOS can run) and the SAUCE names, checked before
// any art is read; false with a message (Printable) for the first refused.
bool CheckExportSettings(const ExportSettings& settings, std::string* error);

// art: the filled art block; cells: its Columns x Rows cells; art_record:
// the art file's SAUCE record, or null. Everything is checked (the
// settings as above) and made in memory before the file is written; false
// with a message (Printable, host/text/quote.h), the file then unchanged.
bool ExportProgram(const ExportSettings& settings, const ArtBlock& art,
                   std::span<const uint8_t> cells, const sauce::Record* art_record,
                   std::string* error);

}  // namespace dos_export

#endif
