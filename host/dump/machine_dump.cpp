#include "host/dump/machine_dump.h"

#include <cerrno>
#include <cstring>

namespace host {

namespace {

void AppendCursorAndHeight(const emu::EmulatedPc& pc, std::vector<uint8_t>* out) {
  uint8_t start, end, row, col;
  pc.GetCursor(&start, &end, &row, &col);
  out->push_back(pc.vga.crtc.Get(emu::VgaCrtc::kMaximumScanLine));
  out->insert(out->end(), {start, end, row, col});
}

void AppendDac(const emu::EmulatedPc& pc, int entries, std::vector<uint8_t>* out) {
  for (int i = 0; i < entries; ++i) {
    const emu::DacEntry& e = pc.vga.dac.Entry(i);
    out->insert(out->end(), {e.red, e.green, e.blue});
  }
}

void AppendPage(const emu::EmulatedPc& pc, std::vector<uint8_t>* out) {
  const size_t at = out->size();
  out->resize(at + 4000);
  pc.TextRead(ColourTextMemory, 0, out->data() + at, 4000);
}

}  // namespace

std::vector<uint8_t> EncodeState(const emu::EmulatedPc& pc) {
  std::vector<uint8_t> out;
  out.reserve(kStateSize);
  out.insert(out.end(), kStateMagic, kStateMagic + 8);
  AppendPage(pc, &out);
  AppendDac(pc, 256, &out);
  AppendCursorAndHeight(pc, &out);
  out.push_back(pc.bios.Byte(emu::BiosDataArea::kVideoMode));
  out.push_back(pc.bios.Byte(emu::BiosDataArea::kScreenColumns));
  return out;
}

std::vector<uint8_t> EncodeFrameRecord(const emu::EmulatedPc& pc, uint64_t time_ns) {
  const auto us = static_cast<uint32_t>(time_ns / 1000);
  std::vector<uint8_t> out = {static_cast<uint8_t>(us), static_cast<uint8_t>(us >> 8),
                              static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 24)};
  out.reserve(kFrameRecordSize);
  AppendCursorAndHeight(pc, &out);
  AppendDac(pc, 64, &out);
  AppendPage(pc, &out);
  return out;
}

void StateDumpWriter::OnProgramEnd(emu::EmulatedPc& pc, int /*exit_code*/) {
  const std::vector<uint8_t> state = EncodeState(pc);
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  if (f == nullptr) {
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    return;
  }
  const bool ok = std::fwrite(state.data(), 1, state.size(), f) == state.size();
  const int saved = errno;
  if (std::fclose(f) != 0 || !ok)
    error_ = "cannot write " + path_ + ": " + std::strerror(ok ? errno : saved);
}

FrameDumpWriter::~FrameDumpWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FrameDumpWriter::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr || std::fwrite(kFrameMagic, 1, 8, file_) != 8) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void FrameDumpWriter::OnRetrace(emu::EmulatedPc& pc, const emu::RetraceEvent& event) {
  if (file_ == nullptr || !error_.empty()) return;
  const std::vector<uint8_t> record = EncodeFrameRecord(pc, event.time_ns);
  if (std::fwrite(record.data(), 1, record.size(), file_) != record.size())
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
}

void FrameDumpWriter::OnProgramEnd(emu::EmulatedPc&, int) {
  if (file_ == nullptr) return;
  if (std::fclose(file_) != 0 && error_.empty())
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
  file_ = nullptr;
}

}  // namespace host
