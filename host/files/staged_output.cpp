#include "host/files/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace files {
namespace {

// Names longer than this are shortened in the temporary name, which adds a
// prefix and a suffix and must stay within the file system's name limit.
constexpr size_t kMaxBaseInTempName = 200;

// The temporaries a signal handler removes: plain data, filled in before
// `used` is set and never touched by the handler while `used` is clear.
struct Slot {
  volatile std::sig_atomic_t used;
  int folder;
  bool directory;
  char name[256];
};
Slot g_slots[32];

int TakeSlot(int folder, const std::string& name, bool directory) {
  for (int i = 0; i < static_cast<int>(sizeof g_slots / sizeof g_slots[0]); ++i) {
    Slot& slot = g_slots[i];
    if (slot.used) continue;
    slot.folder = folder;
    slot.directory = directory;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.used = 1;
    return i;
  }
  return -1;  // more outputs than slots: this one is not removed on a signal
}

void FreeSlot(int index) {
  if (index >= 0) g_slots[index].used = 0;
}

// Removes `name` in `folder`, and when it is a folder, the files in it
// first (the temporary folders hold files only). Async-signal-safe: system
// calls only, no allocation.
void RemoveEntry(int folder, const char* name, bool directory) {
  if (!directory) {
    unlinkat(folder, name, 0);
    return;
  }
  const int inside = openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (inside >= 0) {
    alignas(dirent64) char buffer[4096];
    for (;;) {
      // As a dirent64 pointer: glibc takes any buffer, musl (the web build) that.
      const ssize_t got = getdents64(inside, reinterpret_cast<dirent64*>(buffer), sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        at += entry->d_reclen;
        const char* entry_name = entry->d_name;
        if (std::strcmp(entry_name, ".") != 0 && std::strcmp(entry_name, "..") != 0)
          unlinkat(inside, entry_name, 0);
      }
    }
    close(inside);
  }
  unlinkat(folder, name, AT_REMOVEDIR);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string ErrnoText(int number) { return std::strerror(number); }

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

// ".NAME.partial-XXXXXX" with six random letters and digits.
std::string TempName(const std::string& base) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[6];
  if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != sizeof noise) {
    static unsigned seed =
        static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid());
    for (unsigned char& c : noise) c = static_cast<unsigned char>(rand_r(&seed));
  }
  std::string name = "." + base.substr(0, kMaxBaseInTempName) + ".partial-";
  for (const unsigned char c : noise) name += kLetters[c % (sizeof kLetters - 1)];
  return name;
}

// Follows a symbolic link at `path` so that the file it points to is the
// one replaced. False with an error for a link that leads nowhere.
bool FollowLink(std::string* path, const std::string& action, std::string* error) {
  struct stat link {};
  if (lstat(path->c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  char* real = realpath(path->c_str(), nullptr);
  if (real == nullptr) {
    *error = "cannot " + action + " " + Quoted(*path) + ": it is a symbolic link to " +
             "a missing file (" + ErrnoText(errno) + ")";
    return false;
  }
  *path = real;
  std::free(real);
  return true;
}

// The folder, opened; -1 with an error.
int OpenFolder(const std::string& directory, const std::string& target, const std::string& action,
               std::string* error) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int number = errno;
  struct stat info {};
  if (number == ENOTDIR || (stat(directory.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))) {
    *error = "cannot " + action + " " + Quoted(target) + ": " + Quoted(directory) +
             " is not a directory";
  } else {
    *error = "cannot " + action + " " + Quoted(target) + ": directory " + Quoted(directory) +
             (number == ENOENT ? " does not exist" : ": " + ErrnoText(number));
  }
  return -1;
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

void RemoveAllStagedForSignal() {
  for (Slot& slot : g_slots)
    if (slot.used) RemoveEntry(slot.folder, slot.name, slot.directory);
}

std::unique_ptr<StagedOutput> StagedOutput::CreateFile(const std::string& final_path,
                                                       const std::string& action,
                                                       std::string* error) {
  std::string path = final_path;
  if (!FollowLink(&path, action, error)) return nullptr;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      *error = "cannot " + action + " " + Quoted(final_path) + ": it is a directory";
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      *error = "cannot " + action + " " + Quoted(final_path) + ": it is not a regular file";
      return nullptr;
    }
  } else if (errno != ENOENT) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": " + ErrnoText(errno);
    return nullptr;
  }
  std::string directory, base;
  SplitPath(path, &directory, &base);
  if (base.empty() || base == "." || base == "..") {
    *error = "cannot " + action + " " + Quoted(final_path) + ": not a file name";
    return nullptr;
  }
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->shown_name_ = final_path;
  out->final_base_ = base;
  out->folder_ = OpenFolder(directory, final_path, action, error);
  if (out->folder_ < 0) return nullptr;
  // The usual permissions (0666 less the umask), unlike mkstemp's 0600.
  for (int attempt = 0; attempt < 100 && out->fd_ < 0; ++attempt) {
    out->temp_base_ = TempName(base);
    out->fd_ =
        openat(out->folder_, out->temp_base_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out->fd_ < 0 && errno != EEXIST) break;
  }
  if (out->fd_ < 0) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": cannot create a file in " +
             Quoted(directory) + ": " + ErrnoText(errno);
    out->done_ = true;
    return nullptr;
  }
  out->temp_path_ = (directory == "/" ? "" : directory) + "/" + out->temp_base_;
  out->slot_ = TakeSlot(out->folder_, out->temp_base_, false);
  return out;
}

std::unique_ptr<StagedOutput> StagedOutput::CreateDirectory(const std::string& final_path,
                                                            const std::string& action,
                                                            std::string* error) {
  std::string path = final_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/" || path.empty()) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": not a directory to create";
    return nullptr;
  }
  if (!FollowLink(&path, action, error)) return nullptr;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      *error = "cannot " + action + " " + Quoted(final_path) + ": it exists and is not a directory";
      return nullptr;
    }
    if (!IsEmptyDirectory(path)) {
      *error = "cannot " + action + " " + Quoted(final_path) +
               ": the directory is not empty (name a new or empty directory)";
      return nullptr;
    }
  } else if (errno != ENOENT) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": " + ErrnoText(errno);
    return nullptr;
  }
  std::string parent, base;
  SplitPath(path, &parent, &base);
  if (base == "." || base == "..") {
    *error = "cannot " + action + " " + Quoted(final_path) +
             ": name the directory itself, not '.' or '..'";
    return nullptr;
  }
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->shown_name_ = final_path;
  out->final_base_ = base;
  out->directory_ = true;
  out->folder_ = OpenFolder(parent, final_path, action, error);
  if (out->folder_ < 0) return nullptr;
  bool made = false;
  for (int attempt = 0; attempt < 100 && !made; ++attempt) {
    out->temp_base_ = TempName(base);
    made = mkdirat(out->folder_, out->temp_base_.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) break;
  }
  if (!made) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": cannot create a directory in " +
             Quoted(parent) + ": " + ErrnoText(errno);
    out->done_ = true;
    return nullptr;
  }
  out->temp_path_ = (parent == "/" ? "" : parent) + "/" + out->temp_base_;
  out->slot_ = TakeSlot(out->folder_, out->temp_base_, true);
  return out;
}

StagedOutput::~StagedOutput() {
  if (!done_) Discard();
  if (folder_ >= 0) close(folder_);
}

int StagedOutput::OpenForReading() const {
  if (directory_ || done_) return -1;
  return openat(folder_, temp_base_.c_str(), O_RDONLY | O_CLOEXEC);
}

bool StagedOutput::CloseDescriptor(std::string* error) {
  if (fd_ < 0) return true;
  const int result = close(fd_);
  fd_ = -1;
  if (result != 0) {
    *error = "cannot write " + Quoted(shown_name_) + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

bool StagedOutput::Commit(std::string* error) {
  if (!CloseDescriptor(error)) {
    Discard();
    return false;
  }
  if (renameat(folder_, temp_base_.c_str(), folder_, final_base_.c_str()) != 0) {
    *error = "cannot put " + Quoted(shown_name_) + " in place: " + ErrnoText(errno);
    Discard();
    return false;
  }
  FreeSlot(slot_);
  slot_ = -1;
  done_ = true;
  return true;
}

void StagedOutput::Discard() {
  if (done_) return;
  done_ = true;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  RemoveEntry(folder_, temp_base_.c_str(), directory_);
  FreeSlot(slot_);
  slot_ = -1;
}

}  // namespace files
