// The two debugging dumps of the emulated machine.
//
// ALSTATE1 (4783 bytes): "ALSTATE1", colour text memory bytes 0-3999, DAC
// entries 0-255 as red, green, blue (0-63 each), CRTC register 9, cursor
// start, cursor end, cursor row, cursor column (as INT 10h AH=03h reports
// them), BIOS mode byte, BIOS columns byte.
//
// ALSTATE2 (8900 bytes), the format of the DOS tools' DUMPSTAT /2 and
// KEYSTATE: "ALSTATE2", the fields of ALSTATE1, then attribute registers
// 10h (mode control) and 13h (pel panning), attribute palette registers
// 00h-0Fh, sequencer register 01h (clocking mode), the miscellaneous output
// register, BIOS byte 0040:0065 (mode select, bit 5 blink), and font block 0
// of plane 2: 256 glyphs of 16 lines (the first 16 of each glyph's 32 bytes).
//
// ALSTATE3 (41672 bytes), the format of DUMPSTAT /3 and KEYSTATE:
// "ALSTATE3", the fields of ALSTATE2, then CRTC registers 0Ch and 0Dh (start
// address high and low), 08h (preset row scan) and 13h (offset), and the
// whole colour text window B800:0000-7FFF (32768 bytes), where the view of
// art larger than the screen lives beyond page 0.
//
// ALFRAME1: "ALFRAME1", then one 4201-byte record per vertical retrace:
// virtual time in microseconds (uint32 little-endian), CRTC register 9,
// cursor start, end, row, column, DAC entries 0-63 (192 bytes), colour text
// memory bytes 0-3999.
#ifndef ANSILOADER_HOST_DUMP_MACHINE_DUMP_H
#define ANSILOADER_HOST_DUMP_MACHINE_DUMP_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/files/staged_output.h"
#include "machine/emulated/emulated_pc.h"

namespace host {

inline constexpr char kStateMagic[] = "ALSTATE1";
inline constexpr char kFrameMagic[] = "ALFRAME1";
inline constexpr size_t kStateSize = 4783;
inline constexpr char kState2Magic[] = "ALSTATE2";
inline constexpr size_t kState2Size = 8900;
inline constexpr char kState3Magic[] = "ALSTATE3";
inline constexpr size_t kState3Size = 41672;
inline constexpr size_t kFrameRecordSize = 4201;

std::vector<uint8_t> EncodeState(const emu::EmulatedPc& pc);
std::vector<uint8_t> EncodeState2(const emu::EmulatedPc& pc);
std::vector<uint8_t> EncodeState3(const emu::EmulatedPc& pc);
std::vector<uint8_t> EncodeFrameRecord(const emu::EmulatedPc& pc, uint64_t time_ns);

// Writes the state at program end. The file is made under a temporary name
// when the writer opens, so a target that cannot be written stops the
// program before the show, and an old file stays until the new one is whole;
// it is put in place once the run is over. After a break request (at any
// moment until then) nothing is written and an old file stays as it was.
class StateDumpWriter : public emu::MachineObserver {
 public:
  // False with an error message.
  bool Open(const std::string& path, std::string* error);
  void OnRetrace(const emu::EmulatedPc&, const emu::RetraceEvent&, emu::FrontPanel&) override {}
  void OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) override;
  void OnRunOver(bool broken) override;
  std::string Failure() const override { return error_; }

 private:
  std::unique_ptr<files::StagedOutput> output_;
  std::string path_;
  std::string error_;
  bool written_ = false;
};

// Appends one record per retrace; the file is put in place once the run is
// over, and, as the state dump, not at all after a break request.
class FrameDumpWriter : public emu::MachineObserver {
 public:
  // Makes the temporary file and writes the magic; false with an error.
  bool Open(const std::string& path, std::string* error);
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override;
  void OnRunOver(bool broken) override;
  std::string Failure() const override { return error_; }

 private:
  std::unique_ptr<files::StagedOutput> output_;
  std::string path_;
  std::string error_;
};

}  // namespace host

#endif
