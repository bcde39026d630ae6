#include "host/files/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/files/output_location.h"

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

// The table grows with the outputs of the run (all of them are created
// before the show): a larger one is filled in and only then takes the
// place of the old one, which stays allocated (a handler may be walking
// it) and reachable.
struct SlotTable {
  size_t size;
  Slot* slots;
  SlotTable* previous;
};
constexpr size_t kFirstSlots = 32;
Slot g_first_slots[kFirstSlots];
SlotTable g_first_table{kFirstSlots, g_first_slots, nullptr};
std::atomic<SlotTable*> g_table{&g_first_table};
static_assert(std::atomic<SlotTable*>::is_always_lock_free, "the signal handler reads it");

SlotTable* GrownTable(SlotTable* table) {
  const size_t size = table->size * 2;
  std::unique_ptr<Slot[]> slots(new Slot[size]());
  auto grown = std::make_unique<SlotTable>(SlotTable{size, slots.get(), table});
  for (size_t i = 0; i < table->size; ++i) {
    const Slot& from = table->slots[i];
    Slot& to = slots[i];
    to.folder = from.folder;
    to.directory = from.directory;
    std::memcpy(to.name, from.name, sizeof to.name);
    to.used = from.used;
  }
  slots.release();
  g_table.store(grown.get(), std::memory_order_release);
  return grown.release();
}

int TakeSlot(int folder, const std::string& name, bool directory) {
  SlotTable* table = g_table.load(std::memory_order_relaxed);
  for (;;) {
    for (size_t i = 0; i < table->size; ++i) {
      Slot& slot = table->slots[i];
      if (slot.used) continue;
      slot.folder = folder;
      slot.directory = directory;
      std::memcpy(slot.name, name.c_str(), name.size() + 1);
      slot.used = 1;
      return static_cast<int>(i);
    }
    table = GrownTable(table);
  }
}

void FreeSlot(int index) {
  if (index >= 0) g_table.load(std::memory_order_relaxed)->slots[index].used = 0;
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

// A folder's path for programs and messages: "." for the working directory.
std::string ByName(const std::string& folder_path) {
  return folder_path.empty() ? "." : folder_path;
}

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

// A link that leads to no file. In /proc/self/fd a link to a pipe or a
// socket has no file at its end, but stat() still says what is there.
std::string MissingLinkTarget(const std::string& path) {
  struct stat target {};
  const bool exists = stat(path.c_str(), &target) == 0;
  const int number = errno;
  if (exists) {
    return S_ISFIFO(target.st_mode)   ? "it is a pipe, not a regular file"
           : S_ISSOCK(target.st_mode) ? "it is a socket, not a regular file"
                                      : "it leads to a file without a name";
  }
  return "it is a symbolic link to a missing file (" + ErrnoText(number) + ")";
}

// Whether a file system is mounted on `name` in `folder` (or a file is
// mounted over it): rename cannot replace it (EBUSY), which would be found
// only once the whole show is made.
bool IsMountPoint(int folder, const std::string& name, const struct stat& entry) {
  struct stat parent {};
  if (fstat(folder, &parent) == 0 && parent.st_dev != entry.st_dev) return true;
#if defined(__GLIBC__) && defined(STATX_ATTR_MOUNT_ROOT)
  // A bind mount from the same file system keeps the device number.
  struct statx extended {};
  if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &extended) == 0 &&
      (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
      (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
    return true;
#else
  (void)name;
#endif
  return false;
}

// Whether the caller may write `name` in `folder`, as access(2) says with
// the effective ids: on a writable file system root may write anything.
bool MayWrite(int folder, const char* name, int mode, int* number) {
  if (faccessat(folder, name, mode, AT_EACCESS) == 0) return true;
  *number = errno;
  return false;
}

std::string WriteRefusal(int number, const char* what) {
  if (number == EACCES || number == EPERM)
    return std::string("the ") + what + " is write-protected (" + ErrnoText(number) + ")";
  return ErrnoText(number);
}

bool IsEmptyDirectory(int folder, const std::string& name) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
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

// The permissions a new file or folder takes over from the one it
// replaces: set-user-ID and set-group-ID of a file are not taken (the new
// one belongs to the caller), a folder's set-group-ID and sticky bits are.
mode_t KeptMode(mode_t old_mode, bool directory) {
  return old_mode & (directory ? (07777 & ~S_ISUID) : 0777);
}

// While it is written, a temporary that is to replace a file is open to no
// one the old file was not open to; its owner keeps what writing it takes.
void RestrictLike(int fd, mode_t old_mode, bool directory) {
  struct stat now {};
  if (fstat(fd, &now) != 0) return;
  const mode_t owner = directory ? S_IRWXU : (S_IRUSR | S_IWUSR);
  fchmod(fd, (now.st_mode & old_mode & 0777) | owner);
}

// Moves `name` from one folder to another without replacing a file there.
bool MoveNoReplace(int from, int to, const std::string& name) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
  if (renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;  // a file system without the flag
#endif
  struct stat there {};
  if (fstatat(to, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return renameat(from, name.c_str(), to, name.c_str()) == 0;
}

}  // namespace

void RemoveAllStagedForSignal() {
  const SlotTable* table = g_table.load(std::memory_order_acquire);
  for (size_t i = 0; i < table->size; ++i) {
    const Slot& slot = table->slots[i];
    if (slot.used) RemoveEntry(slot.folder, slot.name, slot.directory);
  }
}

std::unique_ptr<StagedOutput> StagedOutput::CreateFile(const std::string& final_path,
                                                       const std::string& action,
                                                       std::string* error) {
  const auto fail = [&](const std::string& why) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": " + why;
    return nullptr;
  };
  std::string directory, base;
  SplitPath(final_path, &directory, &base);
  if (base.empty() || base == "." || base == "..") return fail("not a file name");
  OutputLocation where;
  if (!LocateOutput(final_path, action, &where, error)) return nullptr;
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->folder_ = where.folder;
  out->shown_name_ = final_path;
  out->final_base_ = where.name;
  if (where.exists) {
    if (S_ISDIR(where.entry.st_mode)) return fail("it is a directory");
    if (!S_ISREG(where.entry.st_mode)) return fail("it is not a regular file");
    if (IsMountPoint(where.folder, where.name, where.entry))
      return fail("a file system is mounted on it, and a mount point cannot be replaced");
    int number = 0;
    if (!MayWrite(where.folder, where.name.c_str(), W_OK, &number))
      return fail(WriteRefusal(number, "file"));
  } else if (where.through_link) {
    return fail(MissingLinkTarget(final_path));
  }
  // The usual permissions (0666 less the umask), unlike mkstemp's 0600.
  for (int attempt = 0; attempt < 100 && out->fd_ < 0; ++attempt) {
    out->temp_base_ = TempName(where.name);
    out->fd_ =
        openat(out->folder_, out->temp_base_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out->fd_ < 0 && errno != EEXIST) break;
  }
  if (out->fd_ < 0) {
    const int number = errno;
    return fail("cannot create a file in " + Quoted(ByName(where.folder_path)) + ": " +
                ErrnoText(number));
  }
  out->done_ = false;
  if (where.exists) RestrictLike(out->fd_, where.entry.st_mode, false);
  out->temp_path_ = JoinPath(ByName(where.folder_path), out->temp_base_);
  out->slot_ = TakeSlot(out->folder_, out->temp_base_, false);
  return out;
}

std::unique_ptr<StagedOutput> StagedOutput::CreateDirectory(const std::string& final_path,
                                                            const std::string& action,
                                                            std::string* error) {
  const auto fail = [&](const std::string& why) {
    *error = "cannot " + action + " " + Quoted(final_path) + ": " + why;
    return nullptr;
  };
  std::string path = final_path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path == "/" || path.empty()) return fail("not a directory to create");
  std::string parent, base;
  SplitPath(path, &parent, &base);
  const char* const kNotDotNames = "name the directory itself, not '.' or '..'";
  if (base == "." || base == "..") return fail(kNotDotNames);
  OutputLocation where;
  if (!LocateOutput(path, action, &where, error)) return nullptr;
  std::unique_ptr<StagedOutput> out(new StagedOutput);
  out->folder_ = where.folder;
  out->shown_name_ = final_path;
  out->final_base_ = where.name;
  out->directory_ = true;
  if (where.name == "." || where.name == "..") return fail(kNotDotNames);
  std::string stage_in = where.folder_path;  // where the temporary goes, by name
  if (where.exists) {
    if (!S_ISDIR(where.entry.st_mode)) return fail("it exists and is not a directory");
    if (!IsEmptyDirectory(where.folder, where.name))
      return fail("the directory is not empty (name a new or empty directory)");
    if (IsMountPoint(where.folder, where.name, where.entry))
      return fail(
          "a file system is mounted on it, and a mount point cannot be replaced; name a new "
          "directory inside it");
    int number = 0;
    if (!MayWrite(where.folder, where.name.c_str(), W_OK | X_OK, &number))
      return fail(WriteRefusal(number, "directory"));
    if (!MayWrite(where.folder, ".", W_OK | X_OK, &number)) {
      // No temporary can go beside it: the files are staged inside it.
      const int inside =
          openat(where.folder, where.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inside < 0) {
        const int open_error = errno;
        return fail(ErrnoText(open_error));
      }
      close(out->folder_);
      out->folder_ = inside;
      out->inside_ = true;
      stage_in = JoinPath(where.folder_path, where.name);
    }
  } else if (where.through_link) {
    return fail("it is a symbolic link to a missing directory");
  }
  bool made = false;
  for (int attempt = 0; attempt < 100 && !made; ++attempt) {
    out->temp_base_ = TempName(where.name);
    made = mkdirat(out->folder_, out->temp_base_.c_str(), out->inside_ ? 0700 : 0777) == 0;
    if (!made && errno != EEXIST) break;
  }
  if (!made) {
    const int number = errno;
    return fail("cannot create a directory in " + Quoted(ByName(stage_in)) + ": " +
                ErrnoText(number));
  }
  out->done_ = false;
  if (where.exists && !out->inside_) {
    const int made_fd = openat(out->folder_, out->temp_base_.c_str(),
                               O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (made_fd >= 0) {
      RestrictLike(made_fd, where.entry.st_mode, true);
      close(made_fd);
    }
  }
  out->temp_path_ = JoinPath(ByName(stage_in), out->temp_base_);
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

// The file or folder being replaced gives the new one its permissions, as
// writing into it would have kept them. Where the file system cannot
// change them, the new one goes in place only when it is no more open.
bool StagedOutput::KeepModeOfReplaced(std::string* error) {
  struct stat old {};
  if (fstatat(folder_, final_base_.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISDIR(old.st_mode) != directory_) return true;  // rename refuses it
  int fd = fd_;
  if (fd < 0) {
    const int flags = directory_ ? O_RDONLY | O_DIRECTORY : O_WRONLY | O_NONBLOCK;
    fd = openat(folder_, temp_base_.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  }
  const mode_t wanted = KeptMode(old.st_mode, directory_);
  bool kept = fd >= 0 && fchmod(fd, wanted) == 0;
  int number = errno;
  struct stat now {};
  if (!kept && fd >= 0 && fstat(fd, &now) == 0 && (now.st_mode & 0777 & ~wanted) == 0) kept = true;
  if (fd >= 0 && fd != fd_) close(fd);
  if (!kept)
    *error = "cannot put " + Quoted(shown_name_) +
             " in place with the permissions of the one it replaces: " + ErrnoText(number);
  return kept;
}

// The files staged inside the folder move out of their hidden folder into
// it, with signals held back meanwhile: a signal that ends the program
// finds either all of them in place or the hidden folder whole, and
// removes it.
bool StagedOutput::MoveFilesIntoPlace(std::string* error) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  int number = 0;
  const int staged =
      openat(folder_, temp_base_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = staged >= 0 ? fdopendir(staged) : nullptr;
  if (dir == nullptr) {
    number = errno;
    if (staged >= 0) close(staged);
  } else {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.emplace_back(entry->d_name);
    }
    size_t moved = 0;
    for (; moved < names.size(); ++moved) {
      if (!MoveNoReplace(staged, folder_, names[moved])) {
        number = errno;
        break;
      }
    }
    // Put back, for Discard to remove.
    if (number != 0)
      for (size_t i = 0; i < moved; ++i)
        renameat(folder_, names[i].c_str(), staged, names[i].c_str());
    closedir(dir);
  }
  if (number == 0) {
    unlinkat(folder_, temp_base_.c_str(), AT_REMOVEDIR);
    FreeSlot(slot_);
    slot_ = -1;
    done_ = true;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (number == 0) return true;
  *error = "cannot put " + Quoted(shown_name_) + " in place: " +
           (number == EEXIST ? "a file of the same name appeared in it" : ErrnoText(number));
  Discard();
  return false;
}

bool StagedOutput::Commit(std::string* error) {
  if (!inside_ && !KeepModeOfReplaced(error)) {
    Discard();
    return false;
  }
  if (!CloseDescriptor(error)) {
    Discard();
    return false;
  }
  if (inside_) return MoveFilesIntoPlace(error);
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
