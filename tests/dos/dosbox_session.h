// Test support: one headless DOSBox run of a batch file on a temporary
// drive C, with the project's DOSBox configuration and HOME in a temporary
// folder of its own.
#ifndef ANSILOADER_TESTS_DOS_DOSBOX_SESSION_H
#define ANSILOADER_TESTS_DOS_DOSBOX_SESSION_H

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace dos_test {

class DosBoxSession {
 public:
  DosBoxSession();
  ~DosBoxSession();
  DosBoxSession(const DosBoxSession&) = delete;
  DosBoxSession& operator=(const DosBoxSession&) = delete;

  // Copies a host file onto drive C under a DOS name.
  void Put(const std::string& host_path, const std::string& dos_name);
  // Batch lines: run NAME.EXE, then append its exit code (0-255) to
  // code_file. The DOSBox shell truncates a ">" target even when the IF is
  // false, so every line appends; the last number written is the code.
  static std::vector<std::string> RecordExitCode(const std::string& code_file);
  // Runs the batch file in DOSBox (with -exit, under a time-out); false with
  // a message when DOSBox did not end by itself with exit code 0.
  bool Run(const std::vector<std::string>& batch, std::string* error);

  // A file of drive C after the run; empty when it is missing.
  std::vector<uint8_t> Read(const std::string& dos_name) const;
  bool Exists(const std::string& dos_name) const;
  // The exit code a RecordExitCode file holds, or -1.
  int ExitCode(const std::string& code_file) const;

 private:
  testing_support::TempDir root_;  // holds drive c/ and home/
  std::string drive_;
};

}  // namespace dos_test

#endif
