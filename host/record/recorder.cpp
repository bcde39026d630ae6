#include "host/record/recorder.h"

#include "host/record/ffmpeg_writer.h"
#include "host/record/frame_rate.h"
#include "host/record/png_sequence_writer.h"
#include "host/record/y4m_writer.h"

namespace record {
namespace {

std::unique_ptr<FrameSink> MakeSink(RecordFormat format, const RecordingSettings& settings,
                                    files::StagedOutput& output, int width, int height,
                                    std::string* error) {
  const FrameRate rate =
      settings.fps ? FrameRate{static_cast<uint64_t>(*settings.fps), 1} : FrameRate{};
  switch (format) {
    case RecordFormat::kGif: return MakeGifSink(settings, output, width, height, error);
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

std::unique_ptr<RecordingObserver> OpenRecording(const RecordingSettings& settings,
                                                 std::string* error) {
  return OpenRecordingWith(settings, MakeSink, error);
}

}  // namespace record
