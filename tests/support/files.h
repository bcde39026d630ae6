// Test support: temporary folders and whole files.
#ifndef ANSILOADER_TESTS_SUPPORT_FILES_H
#define ANSILOADER_TESTS_SUPPORT_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A new empty folder under the test's temporary directory, removed with
// everything in it at the end. A failure to make it fails the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted, hidden ones included.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// The same as a vector, for tests that index and compare bytes.
std::vector<uint8_t> ReadBytes(const std::string& path);
// Creates or replaces the file; mode 0755 when `executable`.
void WriteFile(const std::string& path, const std::string& bytes, bool executable = false);
bool FileExists(const std::string& path);

}  // namespace testing_support

#endif
