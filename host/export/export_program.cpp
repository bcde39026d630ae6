#include "host/export/export_program.h"

#include <cstdint>
#include <vector>

#include "host/export/art_program.h"
#include "host/export/dos_name.h"
#include "host/export/program_file.h"
#include "host/text/quote.h"

namespace dos_export {

namespace {

bool CheckName(const std::string& path, std::string* error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  if (IsDosProgramName(name)) return true;
  *error = "--make-exe: DOS cannot run a program named '" + name +
           "' (it runs NAME.EXE or NAME.COM, NAME 1 to 8 letters, digits or any of "
           "!#$%&'()-@^_`{}~, not a device such as CON or NUL); '" +
           folder + DosProgramNameFor(name) + "' would do";
  return false;
}

bool Check(const ExportSettings& settings, std::string* error) {
  return !IsDirectoryTarget(settings.output, error) && CheckName(settings.output, error) &&
         CheckRecordNames(settings.names, error);
}

bool Export(const ExportSettings& settings, const ArtBlock& art, std::span<const uint8_t> cells,
            const sauce::Record* art_record, std::string* error) {
  if (!Check(settings, error)) return false;
  sauce::Record record;
  if (!MakeProgramRecord(settings.names, art_record, TodayDate(), &record, error)) return false;
  std::vector<uint8_t> program;
  if (!BuildArtProgram(art, cells, record, &program, error)) return false;
  return WriteProgramFile(settings.output, program, error);
}

}  // namespace

bool CheckExportSettings(const ExportSettings& settings, std::string* error) {
  if (Check(settings, error)) return true;
  *error = text::Printable(*error);
  return false;
}

bool ExportProgram(const ExportSettings& settings, const ArtBlock& art,
                   std::span<const uint8_t> cells, const sauce::Record* art_record,
                   std::string* error) {
  if (Export(settings, art, cells, art_record, error)) return true;
  // It names the output file or quotes --title, --author or --group.
  *error = text::Printable(*error);
  return false;
}

}  // namespace dos_export
