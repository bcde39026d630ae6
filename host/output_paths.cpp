#include "host/output_paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "host/text/quote.h"

namespace host {
namespace {

// What the path names on disk: device and inode of an existing file (so
// hard and symbolic links and other spellings match), else the real folder
// and the name (a file that does not exist yet).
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

std::vector<NamedFile> InputsOf(const Options& options) {
  std::vector<NamedFile> inputs;
  const auto add = [&](const std::string& label, const std::string& path) {
    if (!path.empty()) inputs.push_back({label + text::Printable(path), path});
  };
  add("FILE ", options.art.file);
  add("--sauce=", options.sauce);
  add("--sauce-json=", options.sauce_json);
  return inputs;
}

std::vector<NamedFile> OutputsOf(const Options& options) {
  std::vector<NamedFile> outputs;
  const auto add = [&](const std::string& option, const std::string& path) {
    if (!path.empty()) outputs.push_back({option + "=" + text::Printable(path), path});
  };
  add("--dump-state", options.dump_state);
  add("--dump-frames", options.dump_frames);
  add("--record", options.record);
  for (const ScreenshotRequest& shot : options.screenshots) add("--screenshot", shot.path);
  add("--make-exe", options.make_exe);
  add("--thumbnail", options.thumbnail.path);
  return outputs;
}

std::string SharedOutputIn(const Options& options) {
  const auto identified = [](const std::vector<NamedFile>& files) {
    std::vector<std::pair<std::string, std::string>> named;  // label, identity
    for (const NamedFile& file : files) named.emplace_back(file.label, IdentityOf(file.path));
    return named;
  };
  const auto outputs = identified(OutputsOf(options));
  const auto inputs = identified(InputsOf(options));
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[i].second == outputs[j].second)
        return outputs[i].first + " and " + outputs[j].first +
               " name the same file; give each output a file of its own";
  for (const auto& output : outputs)
    for (const auto& input : inputs)
      if (output.second == input.second)
        return output.first + " and " + input.first +
               " name the same file; an output never replaces a file the run reads";
  return "";
}

}  // namespace host
