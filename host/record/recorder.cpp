#include "host/record/recorder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <csignal>

#include "host/record/ffmpeg_writer.h"
#include "host/record/frame_rate.h"
#include "host/record/gif_writer.h"
#include "host/record/png_sequence_writer.h"
#include "host/record/y4m_writer.h"

namespace record {
namespace {

constexpr char kFormatsHelp[] =
    "use .gif, .mp4, .webm, .mkv or .y4m, or a directory name ending in '/' for PNG frames";

std::unique_ptr<FrameSink> MakeSink(RecordFormat format, const RecordingSettings& settings,
                                    files::StagedOutput& output, int width, int height,
                                    std::string* error) {
  const FrameRate rate =
      settings.fps ? FrameRate{static_cast<uint64_t>(*settings.fps), 1} : FrameRate{};
  switch (format) {
    case RecordFormat::kGif:
      return GifWriter::Open(output.Descriptor(), settings.path, width, height,
                             settings.gif_min_delay_cs, error);
    case RecordFormat::kY4m:
      return std::make_unique<Y4mWriter>(output.Descriptor(), settings.path, width, height,
                                         settings.pixel_aspect, rate);
    case RecordFormat::kPngDirectory:
      return std::make_unique<PngSequenceWriter>(output.TempPath(), settings.path);
    case RecordFormat::kMp4:
    case RecordFormat::kWebm:
    case RecordFormat::kMkv:
      // ffmpeg writes the file itself, by name.
      if (!output.CloseDescriptor(error)) return nullptr;
      return FfmpegWriter::Start(format, width, height, settings.pixel_aspect, rate,
                                 settings.encoder_threads, output.TempPath(), settings.path, error);
  }
  return nullptr;
}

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

std::unique_ptr<RecordingObserver> OpenRecording(const RecordingSettings& settings,
                                                 std::string* error) {
  const std::optional<RecordFormat> format = FormatOf(settings.path, error);
  if (!format) return nullptr;
  const render::OutputShape shape = ShapeOf(settings);
  const int width = shape.OutputWidth(), height = shape.OutputHeight();
  std::unique_ptr<files::StagedOutput> output =
      *format == RecordFormat::kPngDirectory
          ? files::StagedOutput::CreateDirectory(settings.path, "write", error)
          : files::StagedOutput::CreateFile(settings.path, "write", error);
  if (!output) return nullptr;
  std::unique_ptr<FrameSink> sink = MakeSink(*format, settings, *output, width, height, error);
  if (!sink) return nullptr;
  if (settings.fps) sink = std::make_unique<FrameRateSink>(std::move(sink), *settings.fps);
  // A write past a file size limit must fail with an error the recorder
  // reports, not kill the program. (The program ignores SIGPIPE: a write
  // into an encoder that has gone fails as well.)
  std::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<RecordingObserver>(settings, std::move(output), std::move(sink));
}

}  // namespace record
