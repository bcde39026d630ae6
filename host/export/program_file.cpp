#include "host/export/program_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/files/staged_output.h"
#include "host/files/write_fully.h"

namespace dos_export {

bool IsDirectoryTarget(const std::string& path, std::string* error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  *error = "cannot write '" + path + "': it is a directory";
  return true;
}

bool WriteProgramFile(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string* error) {
  if (IsDirectoryTarget(path, error)) return false;
  auto staged = files::StagedOutput::CreateFile(path, "write", error);
  if (!staged) return false;
  if (!files::WriteFully(staged->Descriptor(), bytes.data(), bytes.size())) {
    *error = "cannot write '" + path + "': " + std::strerror(errno);
    return false;  // the staged file is discarded
  }
  return staged->CloseDescriptor(error) && staged->Commit(error);
}

}  // namespace dos_export
