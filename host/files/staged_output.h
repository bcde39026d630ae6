// An output written under a hidden temporary name next to its final name and
// renamed into place only when it is complete, so the final name never holds
// half a file and an old file there stays as it was until then. The folder
// is held open, so renaming it meanwhile moves the output with it; and every
// temporary still open is removed when the program dies of a signal
// (RemoveAllStagedForSignal). What it replaces it replaces with the same
// permissions, and only what the caller may write.
#ifndef ANSILOADER_HOST_FILES_STAGED_OUTPUT_H
#define ANSILOADER_HOST_FILES_STAGED_OUTPUT_H

#include <memory>
#include <string>

namespace files {

class StagedOutput {
 public:
  // A regular file: `final_path` may exist (a regular file the caller may
  // write, or a link to one, which is then replaced where it points: links
  // are followed as output_location.h says); its folder must exist and be
  // writable, and the file must not be a mount point. The temporary file is
  // created and open for writing. `action` starts the messages: "write"
  // gives "cannot write 'NAME': ...".
  static std::unique_ptr<StagedOutput> CreateFile(const std::string& final_path,
                                                  const std::string& action, std::string* error);
  // A folder of files: `final_path` must be missing, with a writable
  // parent, or an empty folder the caller may write that is not a mount
  // point. When the parent of an existing folder is not writable, the
  // files are staged inside the folder and moved into it on Commit.
  static std::unique_ptr<StagedOutput> CreateDirectory(const std::string& final_path,
                                                       const std::string& action,
                                                       std::string* error);

  ~StagedOutput();  // discards unless committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // The temporary by name, for programs and writers that open it themselves.
  const std::string& TempPath() const { return temp_path_; }
  // The temporary file's descriptor (files only; -1 once closed).
  int Descriptor() const { return fd_; }
  // The temporary opened anew for reading (files only); -1 on failure.
  int OpenForReading() const;
  // Closes the descriptor; false with an error when a delayed write failed.
  bool CloseDescriptor(std::string* error);
  // Renames the temporary into place, with the mode of the file or folder
  // it replaces.
  bool Commit(std::string* error);
  // Removes the temporary and everything in it.
  void Discard();

 private:
  StagedOutput() = default;
  bool KeepModeOfReplaced(std::string* error);
  bool MoveFilesIntoPlace(std::string* error);
  std::string shown_name_;  // the name as the user gave it, for messages
  std::string final_base_;
  std::string temp_base_;
  std::string temp_path_;
  int folder_ = -1;  // the folder of the final and temporary names
  int slot_ = -1;    // in the table of temporaries removed on a signal
  bool directory_ = false;
  bool inside_ = false;  // files staged inside the folder they go to
  bool done_ = true;     // until a temporary exists
  int fd_ = -1;
};

// Async-signal-safe: removes every temporary not yet committed or discarded
// (a folder's files with it), however many outputs there are. For handlers
// of signals that end the program.
void RemoveAllStagedForSignal();

}  // namespace files

#endif
