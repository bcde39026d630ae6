#include "host/record/ffmpeg_writer.h"

namespace record {

std::vector<std::string> FfmpegArguments(RecordFormat format, int width, int height,
                                         PixelAspect pixel, FrameRate rate, int threads,
                                         const std::string& output_path) {
  std::vector<std::string> args = {
      "-hide_banner",
      "-loglevel",
      "error",
      "-nostats",
      "-f",
      "rawvideo",
      "-pixel_format",
      "yuv420p",
      "-video_size",
      std::to_string(width) + "x" + std::to_string(height),
      "-framerate",
      std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator),
      "-i",
      "pipe:0",
      "-an"};
  if (format == RecordFormat::kWebm) {
    args.insert(args.end(), {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                             "-row-mt", "1", "-crf", "30", "-b:v", "0"});
  } else {
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-x264-params", "cabac=1",
                             "-crf", "18"});
  }
  // The frames come in BT.601, limited range; the file says so.
  args.insert(args.end(),
              {"-pix_fmt", "yuv420p", "-colorspace", "smpte170m", "-color_range", "tv"});
  // The display aspect, from which ffmpeg sets the sample aspect in the
  // stream and the container (width x height pixels of the given shape).
  args.insert(args.end(), {"-aspect", std::to_string(width * pixel.width) + ":" +
                                          std::to_string(height * pixel.height)});
  if (threads > 0) args.insert(args.end(), {"-threads", std::to_string(threads)});
  switch (format) {
    case RecordFormat::kMp4:
      args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
      break;
    case RecordFormat::kWebm: args.insert(args.end(), {"-f", "webm"}); break;
    default: args.insert(args.end(), {"-f", "matroska"}); break;
  }
  // "file:" keeps ffmpeg from reading a protocol or an option into the name.
  args.insert(args.end(), {"-y", "file:" + output_path});
  return args;
}

std::unique_ptr<FfmpegWriter> FfmpegWriter::Start(RecordFormat format, int width, int height,
                                                  PixelAspect pixel, FrameRate rate, int threads,
                                                  const std::string& output_path,
                                                  const std::string& name, std::string* error) {
  const std::string program = FindOnPath("ffmpeg");
  if (program.empty()) {
    *error = "cannot record " + name +
             ": the ffmpeg program is not installed (not found on PATH); install the "
             "Debian package ffmpeg (apt-get install ffmpeg), or record .y4m, .gif or DIR/";
    return nullptr;
  }
  std::vector<std::string> arguments = {"ffmpeg"};
  const std::vector<std::string> rest =
      FfmpegArguments(format, width, height, pixel, rate, threads, output_path);
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  std::unique_ptr<FfmpegWriter> writer(new FfmpegWriter(width, height));
  writer->name_ = name;
  if (!writer->ffmpeg_.Start(program, arguments, error)) return nullptr;
  return writer;
}

bool FfmpegWriter::Write(const render::Image& frame, bool changed,
                         const render::DirtyLines& changed_lines, bool /*moved*/,
                         std::string* error) {
  if (changed || !have_frame_) yuv_.Convert(frame, changed_lines);
  have_frame_ = true;
  std::string cause;
  switch (ffmpeg_.Write(yuv_.Planes().data(), yuv_.Planes().size(), &cause)) {
    case ChildProcess::Result::kDone: return true;
    case ChildProcess::Result::kInterrupted:
      interrupted_ = true;
      *error = "recording " + name_ + " was interrupted by a signal";
      return false;
    case ChildProcess::Result::kFailed: break;
  }
  *error = "recording " + name_ + " failed: " + cause;
  return false;
}

bool FfmpegWriter::Finish(std::string* error) {
  if (!have_frame_) {
    ffmpeg_.Kill();
    *error = "cannot write " + name_ + ": the show ended before its first frame";
    return false;
  }
  std::string cause;
  switch (ffmpeg_.Finish(&cause)) {
    case ChildProcess::Result::kDone: {
      // ffmpeg runs at its error log level, so anything it says is an
      // error, even when it exits with success (a failed trailer does).
      const std::string said = ffmpeg_.LastErrorLine();
      if (said.empty()) return true;
      *error = "recording " + name_ + " failed: ffmpeg reported an error: " + said;
      return false;
    }
    case ChildProcess::Result::kInterrupted:
      interrupted_ = true;
      *error = "recording " + name_ + " was interrupted by a signal";
      return false;
    case ChildProcess::Result::kFailed: break;
  }
  *error = "recording " + name_ + " failed: " + cause;
  return false;
}

}  // namespace record
