#include "host/export/export_program.h"

#include <cstdint>
#include <vector>

#include "host/export/art_program.h"
#include "host/export/program_file.h"
#include "host/text/quote.h"

namespace dos_export {

namespace {

bool Export(const ExportSettings& settings, const ArtBlock& art, std::span<const uint8_t> cells,
            const sauce::Record* art_record, std::string* error) {
  sauce::Record record;
  if (!MakeProgramRecord(settings.names, art_record, TodayDate(), &record, error)) return false;
  std::vector<uint8_t> program;
  if (!BuildArtProgram(art, cells, record, &program, error)) return false;
  return WriteProgramFile(settings.output, program, error);
}

}  // namespace

bool ExportProgram(const ExportSettings& settings, const ArtBlock& art,
                   std::span<const uint8_t> cells, const sauce::Record* art_record,
                   std::string* error) {
  if (Export(settings, art, cells, art_record, error)) return true;
  // It names the output file or quotes --title, --author or --group.
  *error = text::Printable(*error);
  return false;
}

}  // namespace dos_export
