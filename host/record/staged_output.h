// A recording is written under a hidden temporary name next to its final
// name and renamed into place only when it is complete, so the final name
// never holds half a recording.
#ifndef ANSILOADER_HOST_RECORD_STAGED_OUTPUT_H
#define ANSILOADER_HOST_RECORD_STAGED_OUTPUT_H

#include <memory>
#include <string>

namespace record {

class StagedOutput {
 public:
  // A regular file: `final_path` may exist (a regular file, or a link to
  // one, which is then replaced where it points); its directory must exist
  // and be writable. The temporary file is created and open for writing.
  static std::unique_ptr<StagedOutput> CreateFile(const std::string& final_path,
                                                  std::string* error);
  // A directory of files: `final_path` must be missing or an empty
  // directory; its parent must exist and be writable.
  static std::unique_ptr<StagedOutput> CreateDirectory(const std::string& final_path,
                                                       std::string* error);

  ~StagedOutput();  // discards unless committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  const std::string& TempPath() const { return temp_path_; }
  // The temporary file's descriptor (files only; -1 once closed).
  int Descriptor() const { return fd_; }
  // Closes the descriptor; false with an error when a delayed write failed.
  bool CloseDescriptor(std::string* error);
  // Renames the temporary into place.
  bool Commit(std::string* error);
  // Removes the temporary and everything in it.
  void Discard();

 private:
  StagedOutput() = default;
  std::string final_path_;
  std::string temp_path_;
  bool directory_ = false;
  bool done_ = false;
  int fd_ = -1;
};

}  // namespace record

#endif
