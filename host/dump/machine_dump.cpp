#include "host/dump/machine_dump.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "host/files/write_fully.h"

namespace host {

namespace {

void AppendCursorAndHeight(const emu::EmulatedPc& pc, std::vector<uint8_t>* out) {
  uint8_t start, end, row, col;
  pc.GetCursor(&start, &end, &row, &col);
  out->push_back(pc.vga().crtc.Get(emu::VgaCrtc::kMaximumScanLine));
  out->insert(out->end(), {start, end, row, col});
}

void AppendDac(const emu::EmulatedPc& pc, int entries, std::vector<uint8_t>* out) {
  for (int i = 0; i < entries; ++i) {
    const emu::DacEntry& e = pc.vga().dac.Entry(i);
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
  out.push_back(pc.bios().Byte(emu::BiosDataArea::kVideoMode));
  out.push_back(pc.bios().Byte(emu::BiosDataArea::kScreenColumns));
  return out;
}

std::vector<uint8_t> EncodeState2(const emu::EmulatedPc& pc) {
  std::vector<uint8_t> out = EncodeState(pc);
  std::copy(kState2Magic, kState2Magic + 8, out.begin());
  out.reserve(kState2Size);
  const emu::VgaAttributeController& attribute = pc.vga().attribute;
  out.push_back(attribute.Get(emu::VgaAttributeController::kModeControl));
  out.push_back(attribute.Get(emu::VgaAttributeController::kHorizontalPelPanning));
  for (uint8_t colour = 0; colour < 16; ++colour)
    out.push_back(
        attribute.Get(static_cast<uint8_t>(emu::VgaAttributeController::kPalette0 + colour)));
  out.push_back(pc.vga().sequencer.clocking_mode);
  out.push_back(pc.vga().misc.value);
  out.push_back(pc.bios().Byte(emu::BiosDataArea::kModeSelect));
  const uint8_t* font = pc.vga().memory.Plane(emu::VgaMemory::kFontPlane);
  for (int glyph = 0; glyph < 256; ++glyph)
    out.insert(out.end(), font + glyph * 32, font + glyph * 32 + 16);
  return out;
}

std::vector<uint8_t> EncodeState3(const emu::EmulatedPc& pc) {
  std::vector<uint8_t> out = EncodeState2(pc);
  std::copy(kState3Magic, kState3Magic + 8, out.begin());
  out.reserve(kState3Size);
  const emu::VgaCrtc& crtc = pc.vga().crtc;
  out.insert(out.end(),
             {crtc.Get(emu::VgaCrtc::kStartAddressHigh), crtc.Get(emu::VgaCrtc::kStartAddressLow),
              crtc.Get(emu::VgaCrtc::kPresetRowScan), crtc.Get(emu::VgaCrtc::kOffset)});
  const std::array<uint8_t, emu::EmulatedPc::kTextMemorySize> window = pc.ColourText();
  out.insert(out.end(), window.begin(), window.end());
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

namespace {

std::string WriteError(const std::string& path, int number) {
  return "cannot write '" + path + "': " + std::strerror(number);
}

}  // namespace

bool StateDumpWriter::Open(const std::string& path, std::string* error) {
  path_ = path;
  output_ = files::StagedOutput::CreateFile(path, "write", error);
  return output_ != nullptr;
}

void StateDumpWriter::OnProgramEnd(const emu::EmulatedPc& pc, int /*exit_code*/) {
  // A break leaves no dump: there is nothing to write.
  if (!output_ || pc.BreakRequested()) return;
  const std::vector<uint8_t> state = EncodeState(pc);
  if (!files::WriteFully(output_->Descriptor(), state.data(), state.size())) {
    error_ = WriteError(path_, errno);
    output_.reset();
    return;
  }
  written_ = true;
}

void StateDumpWriter::OnRunOver(bool broken) {
  if (output_ && written_ && !broken) output_->Commit(&error_);
  output_.reset();  // removes the temporary unless it was committed
}

bool FrameDumpWriter::Open(const std::string& path, std::string* error) {
  path_ = path;
  output_ = files::StagedOutput::CreateFile(path, "write", error);
  if (!output_) return false;
  if (!files::WriteFully(output_->Descriptor(), kFrameMagic, 8)) {
    *error = WriteError(path, errno);
    output_.reset();
    return false;
  }
  return true;
}

void FrameDumpWriter::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                                emu::FrontPanel&) {
  if (!output_ || !error_.empty()) return;
  const std::vector<uint8_t> record = EncodeFrameRecord(pc, event.time_ns);
  if (!files::WriteFully(output_->Descriptor(), record.data(), record.size())) {
    error_ = WriteError(path_, errno);
    output_.reset();  // no half a dump under its name
  }
}

void FrameDumpWriter::OnRunOver(bool broken) {
  if (output_ && !broken) output_->Commit(&error_);
  output_.reset();  // removes the temporary unless it was committed
}

}  // namespace host
