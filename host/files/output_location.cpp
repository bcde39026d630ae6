#include "host/files/output_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace files {
namespace {

// As many links as the kernel follows in one path before ELOOP.
constexpr int kMaxLinks = 40;

// The names of `path` pushed so that the first is taken first (last in).
void PushNames(const std::string& path, std::vector<std::string>* pending) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  pending->insert(pending->end(), names.rbegin(), names.rend());
}

// The kernel's rule (fs.protected_symlinks = 1, may_follow_link): a link
// is followed when it belongs to the caller, when its folder is not both
// sticky and world-writable, or when it belongs to the folder's owner.
// Root is no exception.
bool MayFollow(int folder, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  struct stat dir {};
  if (fstat(folder, &dir) != 0) return false;
  if ((dir.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return dir.st_uid == link.st_uid;
}

bool ReadLink(int folder, const std::string& name, std::string* target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t got = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (got < 0) return false;
    if (static_cast<size_t>(got) < buffer.size()) {
      target->assign(buffer.data(), static_cast<size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int OpenRoot(bool absolute) { return open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC); }

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool LocateOutput(const std::string& path, const std::string& action, OutputLocation* location,
                  std::string* error) {
  const auto fail = [&](const std::string& why) {
    *error = "cannot " + action + " '" + path + "': " + why;
    return false;
  };
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> pending;
  PushNames(path, &pending);
  std::string at_path = absolute ? "/" : "";
  int at = OpenRoot(absolute);
  if (at < 0) return fail(std::strerror(errno));
  int links = 0;
  bool through_link = false;
  for (;;) {
    // A path or link that ends at a folder ("/", "a/..") leaves its "."
    // for the caller to refuse.
    const std::string name = pending.empty() ? "." : pending.back();
    if (!pending.empty()) pending.pop_back();
    const bool last = pending.empty();
    const std::string shown = JoinPath(at_path, name);
    struct stat entry {};
    const bool exists = fstatat(at, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
      const int number = errno;
      close(at);
      return fail(shown + ": " + std::strerror(number));
    }
    if (exists && S_ISLNK(entry.st_mode)) {
      std::string target;
      const char* refusal = nullptr;
      if (++links > kMaxLinks) {
        refusal = "too many levels of symbolic links";
      } else if (!MayFollow(at, entry)) {
        close(at);
        return fail("the symbolic link '" + shown +
                    "' belongs to another user in a sticky world-writable directory; "
                    "it is not followed there");
      } else if (!ReadLink(at, name, &target)) {
        refusal = std::strerror(errno);
      } else if (target.empty()) {
        refusal = std::strerror(ENOENT);
      }
      if (refusal != nullptr) {
        close(at);
        return fail(shown + ": " + refusal);
      }
      if (last) through_link = true;
      PushNames(target, &pending);
      if (target[0] == '/') {
        close(at);
        at = OpenRoot(true);
        at_path = "/";
        if (at < 0) return fail(std::strerror(errno));
      }
      continue;
    }
    if (last) {
      location->folder = at;
      location->folder_path = at_path;
      location->name = name;
      location->exists = exists;
      location->entry = entry;
      location->through_link = through_link;
      return true;
    }
    if (name == ".") continue;
    // O_NOFOLLOW: a folder swapped for a link since fstatat is refused.
    const int next = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      const int number = errno;
      close(at);
      if (number == ENOENT) return fail("directory '" + shown + "' does not exist");
      if (number == ENOTDIR) return fail("'" + shown + "' is not a directory");
      return fail("directory '" + shown + "': " + std::strerror(number));
    }
    close(at);
    at = next;
    at_path = shown;
  }
}

}  // namespace files
