#include "host/record/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace record {
namespace {

// Names longer than this are shortened in the temporary name, which adds a
// prefix and a suffix and must stay within the file system's name limit.
constexpr size_t kMaxBaseInTempName = 200;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string ErrnoText(int number) { return std::strerror(number); }

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

void SplitPath(const std::string& path, std::string* directory, std::string* base) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    *directory = ".";
    *base = path;
  } else {
    *directory = slash == 0 ? "/" : path.substr(0, slash);
    *base = path.substr(slash + 1);
  }
}

std::string TempPattern(const std::string& directory, const std::string& base) {
  const std::string prefix = directory == "/" ? "/" : directory + "/";
  return prefix + "." + base.substr(0, kMaxBaseInTempName) + ".partial-XXXXXX";
}

// Follows a symbolic link at `path` so that the file it points to is the
// one replaced. False with an error for a link that leads nowhere.
bool FollowLink(std::string* path, std::string* error) {
  struct stat link {};
  if (lstat(path->c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  char* real = realpath(path->c_str(), nullptr);
  if (real == nullptr) {
    *error = "cannot write " + Quoted(*path) + ": it is a symbolic link to " +
             "a missing file (" + ErrnoText(errno) + ")";
    return false;
  }
  *path = real;
  std::free(real);
  return true;
}

bool CheckDirectory(const std::string& directory, const std::string& target,
                    std::string* error) {
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) {
    *error = "cannot write " + Quoted(target) + ": directory " + Quoted(directory) +
             (errno == ENOENT ? " does not exist" : ": " + ErrnoText(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "cannot write " + Quoted(target) + ": " + Quoted(directory) +
             " is not a directory";
    return false;
  }
  return true;
}

bool IsEmptyDirectory(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return false;
  bool empty = true;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(dir);
  return empty;
}

}  // namespace

std::unique_ptr<StagedOutput> StagedOutput::CreateFile(const std::string& final_path,
                                                       std::string* error) {
  std::string path = final_path;
  if (!FollowLink(&path, error)) return nullptr;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      *error = "cannot write " + Quoted(final_path) +
               ": it is a directory (end the name with '/' for numbered PNG files)";
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      *error = "cannot write " + Quoted(final_path) + ": it is not a regular file";
      return nullptr;
    }
  } else if (errno != ENOENT) {
    *error = "cannot write " + Quoted(final_path) + ": " + ErrnoText(errno);
    return nullptr;
  }
  std::string directory, base;
  SplitPath(path, &directory, &base);
  if (base.empty() || base == "." || base == "..") {
    *error = "cannot write " + Quoted(final_path) + ": not a file name";
    return nullptr;
  }
  if (!CheckDirectory(directory, final_path, error)) return nullptr;

  std::string temp = TempPattern(directory, base);
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write " + Quoted(final_path) + ": cannot create a file in " +
             Quoted(directory) + ": " + ErrnoText(errno);
    return nullptr;
  }
  // mkostemp makes the file private; a recording gets the usual permissions.
  fchmod(fd, 0666 & ~CurrentUmask());
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->final_path_ = path;
  out->temp_path_ = temp;
  out->fd_ = fd;
  return out;
}

std::unique_ptr<StagedOutput> StagedOutput::CreateDirectory(const std::string& final_path,
                                                            std::string* error) {
  std::string path = final_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/" || path.empty()) {
    *error = "cannot record into " + Quoted(final_path) + ": not a directory to create";
    return nullptr;
  }
  if (!FollowLink(&path, error)) return nullptr;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      *error = "cannot record into " + Quoted(final_path) + ": it exists and is not a directory";
      return nullptr;
    }
    if (!IsEmptyDirectory(path)) {
      *error = "cannot record into " + Quoted(final_path) +
               ": the directory is not empty (name a new or empty directory)";
      return nullptr;
    }
  } else if (errno != ENOENT) {
    *error = "cannot record into " + Quoted(final_path) + ": " + ErrnoText(errno);
    return nullptr;
  }
  std::string parent, base;
  SplitPath(path, &parent, &base);
  if (base == "." || base == "..") {
    *error = "cannot record into " + Quoted(final_path) +
             ": name the directory itself, not '.' or '..'";
    return nullptr;
  }
  if (!CheckDirectory(parent, final_path, error)) return nullptr;

  std::string temp = TempPattern(parent, base);
  if (mkdtemp(temp.data()) == nullptr) {
    *error = "cannot record into " + Quoted(final_path) + ": cannot create a directory in " +
             Quoted(parent) + ": " + ErrnoText(errno);
    return nullptr;
  }
  chmod(temp.c_str(), 0777 & ~CurrentUmask());
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->final_path_ = path;
  out->temp_path_ = temp;
  out->directory_ = true;
  return out;
}

StagedOutput::~StagedOutput() {
  if (!done_) Discard();
}

bool StagedOutput::CloseDescriptor(std::string* error) {
  if (fd_ < 0) return true;
  const int result = close(fd_);
  fd_ = -1;
  if (result != 0) {
    *error = "cannot write " + Quoted(final_path_) + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

bool StagedOutput::Commit(std::string* error) {
  if (!CloseDescriptor(error)) {
    Discard();
    return false;
  }
  if (std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    *error = "cannot put the recording in place as " + Quoted(final_path_) + ": " +
             ErrnoText(errno);
    Discard();
    return false;
  }
  done_ = true;
  return true;
}

void StagedOutput::Discard() {
  if (done_) return;
  done_ = true;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  std::error_code ignored;
  if (directory_) {
    std::filesystem::remove_all(temp_path_, ignored);
  } else {
    std::filesystem::remove(temp_path_, ignored);
  }
}

}  // namespace record
