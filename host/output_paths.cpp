#include "host/output_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace host {
namespace {

// What the path names on disk: device and inode of an existing file (so
// links and other spellings match), else the real folder and the name.
std::string IdentityOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  if (stat(path.c_str(), &info) == 0)
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char* real = realpath(folder.c_str(), nullptr);
  const std::string where = real != nullptr ? real : folder;
  std::free(real);
  return "new " + where + "/" + name;
}

}  // namespace

std::string SharedOutputIn(const Options& options) {
  std::vector<std::pair<std::string, std::string>> outputs;  // option=path, identity
  const auto add = [&](const std::string& option, const std::string& path) {
    if (!path.empty()) outputs.emplace_back(option + "=" + path, IdentityOf(path));
  };
  add("--dump-state", options.dump_state);
  add("--dump-frames", options.dump_frames);
  add("--record", options.record);
  for (const ScreenshotRequest& shot : options.screenshots) add("--screenshot", shot.path);
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[i].second == outputs[j].second)
        return outputs[i].first + " and " + outputs[j].first +
               " name the same file; give each output a file of its own";
  return "";
}

}  // namespace host
