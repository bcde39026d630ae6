#include "machine/emulated/vga.h"

#include "machine/machine.h"

namespace emu {

namespace {

// CRTC and Input Status 1 ports of the monochrome I/O address.
constexpr uint16_t kMonoCrtcIndex = 0x3B4;
constexpr uint16_t kMonoCrtcData = 0x3B5;
constexpr uint16_t kMonoInputStatus1 = 0x3BA;
constexpr uint16_t kDacPelMask = 0x3C6;

// A port of the colour or the monochrome I/O address.
constexpr uint16_t At(bool colour, uint16_t colour_port, uint16_t mono_port) {
  return colour ? colour_port : mono_port;
}

}  // namespace

void Vga::LoadModeThreeRegisters() {
  misc = VgaMiscOutput{};
  sequencer.LoadModeThree();
  crtc.LoadModeThreeDefault();
  graphics.LoadModeThree();
  attribute.LoadModeThree();
  dac.LoadModeThreeDefault();
  LatchFrameStart();
}

void Vga::LatchFrameStart() {
  frame_start_.start_address = static_cast<uint16_t>(crtc.StartAddress() + crtc.BytePanning());
  frame_start_.preset_row_scan = static_cast<uint8_t>(crtc.PresetRowScan());
  frame_start_.pel_panning = attribute.horizontal_pel_panning;
}

uint8_t Vga::PortIn(uint16_t port, bool in_retrace) {
  // The CRTC answers at 0x3Dx or 0x3Bx, as the miscellaneous output says.
  const bool colour = misc.ColourIoAddress();
  if (port == At(colour, PortCrtcIndex, kMonoCrtcIndex)) return crtc.ReadIndex();
  if (port == At(colour, PortCrtcData, kMonoCrtcData)) return crtc.ReadData();
  if (port == At(colour, PortInputStatus1, kMonoInputStatus1)) {
    attribute.ResetFlipFlop();
    // Bit 3: vertical retrace. Bit 0: display disabled (set in retrace and
    // in horizontal blanking; modelled for the vertical part only).
    return in_retrace ? 0x09 : 0x00;
  }
  switch (port) {
    case PortAttributeAddress: return attribute.ReadIndex();
    case PortAttributeDataRead: return attribute.ReadData();
    case PortSequencerIndex: return sequencer.ReadIndex();
    case PortSequencerData: return sequencer.ReadData();
    case kDacPelMask: return dac.pel_mask;
    case PortDacReadIndex: return dac.ReadState();
    case PortDacWriteIndex: return dac.ReadWriteIndex();
    case PortDacData: return dac.ReadData();
    case PortMiscOutputRead: return misc.value;
    case PortGraphicsIndex: return graphics.ReadIndex();
    case PortGraphicsData: return graphics.ReadData();
    default: return 0xFF;
  }
}

void Vga::PortOut(uint16_t port, uint8_t value) {
  const bool colour = misc.ColourIoAddress();
  if (port == At(colour, PortCrtcIndex, kMonoCrtcIndex)) return crtc.WriteIndex(value);
  if (port == At(colour, PortCrtcData, kMonoCrtcData)) return crtc.WriteData(value);
  switch (port) {
    case PortAttributeAddress: attribute.Write(value); break;
    case PortMiscOutputWrite: misc.value = value; break;
    case PortSequencerIndex: sequencer.WriteIndex(value); break;
    case PortSequencerData: sequencer.WriteData(value); break;
    case kDacPelMask: dac.pel_mask = value; break;
    case PortDacReadIndex: dac.WriteReadIndex(value); break;
    case PortDacWriteIndex: dac.WriteWriteIndex(value); break;
    case PortDacData: dac.WriteData(value); break;
    case PortGraphicsIndex: graphics.WriteIndex(value); break;
    case PortGraphicsData: graphics.WriteData(value); break;
    default: break;
  }
}

uint8_t Vga::CpuRead(uint32_t address) const {
  const uint32_t start = graphics.WindowStart();
  if (address < start || address - start >= graphics.WindowSize()) return 0xFF;
  const uint32_t offset = address - start;
  if (sequencer.memory_mode & VgaSequencer::kChain4) return memory.Read(offset & 3, offset & ~3u);
  if (graphics.graphics_mode & VgaGraphicsController::kOddEvenRead)
    return memory.Read((graphics.read_map_select & 2) | (offset & 1), offset & ~1u);
  return memory.Read(graphics.read_map_select, offset);
}

void Vga::CpuWrite(uint32_t address, uint8_t value) {
  const uint32_t start = graphics.WindowStart();
  if (address < start || address - start >= graphics.WindowSize()) return;
  const uint32_t offset = address - start;
  // Write mode 0 without rotation, set/reset or logic: the byte as it is,
  // which is all text screens and font loading use.
  if (sequencer.memory_mode & VgaSequencer::kChain4) {
    const int plane = static_cast<int>(offset & 3);
    if (sequencer.map_mask & (1 << plane)) memory.Write(plane, offset & ~3u, value);
    return;
  }
  uint8_t planes = sequencer.map_mask;
  uint32_t plane_address = offset;
  if (!(sequencer.memory_mode & VgaSequencer::kOddEvenDisable)) {
    // Odd/even: even addresses reach planes 0 and 2, odd ones 1 and 3.
    planes &= (offset & 1) ? 0x0A : 0x05;
    plane_address = offset & ~1u;
  }
  for (int plane = 0; plane < VgaMemory::kPlaneCount; ++plane)
    if (planes & (1 << plane)) memory.Write(plane, plane_address, value);
}

void Vga::CpuWriteBlock(uint32_t address, const uint8_t* source, uint32_t count) {
  const uint32_t start = graphics.WindowStart();
  const bool odd_even =
      !(sequencer.memory_mode & (VgaSequencer::kChain4 | VgaSequencer::kOddEvenDisable));
  // Even addresses to plane 0 only, odd ones to plane 1 only.
  const bool text_planes =
      odd_even && (sequencer.map_mask & 0x05) == 0x01 && (sequencer.map_mask & 0x0A) == 0x02;
  if (!text_planes || address < start || address - start >= graphics.WindowSize() ||
      graphics.WindowSize() - (address - start) < count) {
    for (uint32_t i = 0; i < count; ++i) CpuWrite(address + i, source[i]);
    return;
  }
  memory.WriteCharactersAndAttributes(address - start, source, count);
}

}  // namespace emu
