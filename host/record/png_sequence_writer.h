// DIR/: one PNG per frame, frame_000001.png, frame_000002.png, ...
#ifndef ANSILOADER_HOST_RECORD_PNG_SEQUENCE_WRITER_H
#define ANSILOADER_HOST_RECORD_PNG_SEQUENCE_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/record/frame_sink.h"

namespace record {

// The file name of frame `number` (1-based) inside the directory.
std::string PngFrameName(uint64_t number);

class PngSequenceWriter : public FrameSink {
 public:
  // Writes into `directory`; `name` is the directory the user asked for.
  PngSequenceWriter(std::string directory, std::string name);
  bool Write(const render::Image& frame, bool changed, const render::DirtyLines& changed_lines,
             bool moved, std::string* error) override;
  bool Finish(std::string* error) override;
  void Abandon() override {}

 private:
  std::string directory_;
  std::string name_;
  uint64_t frames_ = 0;
  // The last frame's file, written again for each unchanged frame.
  std::vector<uint8_t> png_;
};

}  // namespace record

#endif
