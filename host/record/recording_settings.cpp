#include "host/record/recording_settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace record {
namespace {

constexpr char kFormatsHelp[] =
    "use .gif, .mp4, .webm, .mkv or .y4m, or a directory name ending in '/' for PNG frames";

}  // namespace

std::optional<RecordFormat> FormatOf(const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = "--record needs a file name (" + std::string(kFormatsHelp) + ")";
    return std::nullopt;
  }
  if (path.back() == '/') return RecordFormat::kPngDirectory;
  const size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      *error = "cannot record to '" + path + "': it is a directory; for PNG frames in it write '" +
               path + "/'";
      return std::nullopt;
    }
    *error = "cannot record to '" + path + "': the name has no file type (" + kFormatsHelp + ")";
    return std::nullopt;
  }
  std::string extension = base.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "gif") return RecordFormat::kGif;
  if (extension == "y4m") return RecordFormat::kY4m;
  if (extension == "mp4") return RecordFormat::kMp4;
  if (extension == "webm") return RecordFormat::kWebm;
  if (extension == "mkv") return RecordFormat::kMkv;
  *error = "cannot record to '" + path + "': unknown file type '." + base.substr(dot + 1) + "' (" +
           kFormatsHelp + ")";
  return std::nullopt;
}

render::OutputShape ShapeOf(const RecordingSettings& settings) {
  return {settings.frame_width, settings.aspect, std::max(settings.scale, 1)};
}

}  // namespace record
