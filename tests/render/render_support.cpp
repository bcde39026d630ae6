#include "tests/render/render_support.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "machine/emulated/vga_timing.h"
#include "machine/machine.h"

namespace render_test {

VgaSnapshot TakeSnapshot(const emu::EmulatedPc& pc, uint64_t frame, uint64_t time_ns) {
  VgaSnapshot s;
  s.frame = frame;
  s.time_ns = time_ns;
  s.text = pc.ColourText();
  s.dac = pc.vga().dac.Entries();
  for (uint8_t r = 0; r < emu::VgaCrtc::kRegisterCount; ++r) s.crtc[r] = pc.vga().crtc.Get(r);
  s.attribute_palette = pc.vga().attribute.palette;
  s.overscan = pc.vga().attribute.overscan_colour;
  s.pel_panning = pc.vga().attribute.horizontal_pel_panning;
  s.blink_enabled = pc.vga().attribute.BlinkEnabled();
  return s;
}

bool SameState(const VgaSnapshot& a, const VgaSnapshot& b) {
  return a.text == b.text && a.dac == b.dac && a.crtc == b.crtc &&
         a.attribute_palette == b.attribute_palette && a.overscan == b.overscan &&
         a.pel_panning == b.pel_panning && a.blink_enabled == b.blink_enabled;
}

void LoadSnapshot(const VgaSnapshot& s, emu::EmulatedPc* pc) {
  pc->SetColourText(s.text);
  for (int i = 0; i < 256; ++i) pc->SetDacEntry(i, s.dac[i]);
  for (uint8_t r = 0; r < emu::VgaCrtc::kRegisterCount; ++r) pc->SetCrtcRegister(r, s.crtc[r]);
  uint8_t palette[17];
  for (int i = 0; i < 16; ++i) palette[i] = s.attribute_palette[i];
  palette[16] = s.overscan;
  pc->SetAllPaletteRegisters(palette);  // AX=1002h
  pc->Run([&s] { BiosSetBlinking(s.blink_enabled); });
  pc->SetAttributeRegister(emu::VgaAttributeController::kHorizontalPelPanning, s.pel_panning);
}

const std::vector<uint8_t>& ConsoleFont() {
  static const std::vector<uint8_t> glyphs = [] {
    gzFile file = gzopen("/usr/share/consolefonts/default8x16.psf.gz", "rb");
    if (file == nullptr) throw std::runtime_error("cannot open the console font");
    std::vector<uint8_t> bytes(4 + 256 * 16);
    const int got = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    // PSF1: magic 36 04, mode, 16 lines per glyph, then the glyphs.
    if (got != static_cast<int>(bytes.size()) || bytes[0] != 0x36 || bytes[1] != 0x04 ||
        bytes[3] != 16)
      throw std::runtime_error("the console font is not an 8x16 PSF1 font");
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
  }();
  return glyphs;
}

namespace {

// The 8-bit RGB of attribute colour `index`: its DAC entry's 6-bit levels
// widened.
void ColourOf(const VgaSnapshot& s, int index, uint8_t* rgb) {
  const emu::DacEntry& dac = s.dac[s.attribute_palette[index] & 63];
  rgb[0] = static_cast<uint8_t>(dac.red * 4 + dac.red / 16);
  rgb[1] = static_cast<uint8_t>(dac.green * 4 + dac.green / 16);
  rgb[2] = static_cast<uint8_t>(dac.blue * 4 + dac.blue / 16);
}

}  // namespace

render::Image ReferenceFrame(const VgaSnapshot& s, uint64_t frame) {
  const std::vector<uint8_t>& font = ConsoleFont();
  render::Image image{720, 400, std::vector<uint8_t>(720 * 400 * 3)};
  const int height = s.CharHeight();
  // Start address plus the byte panning (preset row scan bits 5-6), in
  // characters; the preset row scan proper (bits 0-4) moves every row up
  // by that many scan lines; the offset register gives the words from one
  // row to the next; pel panning moves every line left by 0-8 dots, 8
  // meaning none in 9-dot cells.
  const int start = (s.crtc[0x0C] << 8 | s.crtc[0x0D]) + ((s.crtc[0x08] >> 5) & 3);
  const int preset = s.crtc[0x08] & 0x1F;
  const int stride = s.crtc[0x13] * 2;
  const int pan = (s.pel_panning & 0x0F) >= 8 ? 0 : (s.pel_panning & 0x0F) + 1;
  const int cursor = ((s.crtc[0x0E] << 8 | s.crtc[0x0F]) + ((s.crtc[0x0B] >> 5) & 3)) % 16384;
  const int cursor_top = s.crtc[0x0A] & 0x1F;
  const int cursor_bottom = s.crtc[0x0B] & 0x1F;
  const bool cursor_enabled = (s.crtc[0x0A] & 0x20) == 0;
  const bool cursor_phase = (frame / 8) % 2 == 0;
  const bool blink_phase = (frame / 16) % 2 == 0;
  // A row of dots at a time, each character cell's bytes read once for its
  // dots on the line.
  for (int y = 0; y < 400; ++y) {
    const int row = (y + preset) / height;
    const int line = (y + preset) % height;
    uint8_t* pixel = &image.rgb[y * 720 * 3];
    for (int x = 0; x < 720;) {
      const int column = (x + pan) / 9;
      const int address = (start + row * stride + column) % 16384;  // in words
      const int ch = s.text[address * 2];
      const int attribute = s.text[address * 2 + 1];
      const int glyph_byte = line < 16 ? font[ch * 16 + line] : 0;
      const int foreground = attribute & 15;
      int background = attribute >> 4;
      bool blinked_off = false;
      if (s.blink_enabled) {
        background = background & 7;
        blinked_off = (attribute & 0x80) && !blink_phase;
      }
      const bool cursor_here = cursor_enabled && cursor_phase && cursor_top <= cursor_bottom &&
                               line >= cursor_top && line <= cursor_bottom && address == cursor;
      uint8_t lit_colour[3], unlit_colour[3];
      ColourOf(s, foreground, lit_colour);
      ColourOf(s, background, unlit_colour);
      for (int dot = (x + pan) % 9; dot < 9 && x < 720; ++dot, ++x, pixel += 3) {
        bool lit;
        if (dot < 8) {
          lit = (glyph_byte >> (7 - dot)) & 1;
        } else {
          lit = ch >= 0xC0 && ch <= 0xDF && (glyph_byte & 1);
        }
        if (blinked_off) lit = false;
        if (cursor_here) lit = true;
        const uint8_t* colour = lit ? lit_colour : unlit_colour;
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
      }
    }
  }
  return image;
}

namespace {

class HookObserver : public emu::MachineObserver {
 public:
  explicit HookObserver(const ShowHooks& hooks) : hooks_(hooks) {}
  void OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                 emu::FrontPanel&) override {
    if (hooks_.on_retrace) hooks_.on_retrace(pc, event);
  }
  void OnProgramEnd(const emu::EmulatedPc& pc, int) override {
    if (hooks_.on_end) hooks_.on_end(pc);
  }

 private:
  const ShowHooks& hooks_;
};

bool PaletteFullyLit(const emu::EmulatedPc& pc) {
  for (int i = 0; i < 64; ++i)
    if (!(pc.vga().dac.Entry(i) == emu::VgaDac::EgaColour(i))) return false;
  return true;
}

}  // namespace

int RunShow(uint64_t key_at_ns, const ShowHooks& hooks, bool console) {
  emu::EmulatedPc pc;
  std::FILE* file = console ? nullptr : std::tmpfile();
  const int out_fd = console ? open("/dev/null", O_WRONLY) : fileno(file);
  pc.SetOutputDescriptor(out_fd);
  pc.ScheduleKey(key_at_ns, emu::EmulatedPc::kDefaultKey);
  HookObserver observer(hooks);
  pc.AddObserver(&observer);
  const int exit_code = pc.RunProgram(LoaderMain);
  if (file != nullptr) {
    std::fclose(file);
  } else {
    close(out_fd);
  }
  return exit_code;
}

const ShowMoments& Moments() {
  static const ShowMoments moments = [] {
    ShowMoments m;
    const uint64_t frame_ns = emu::VgaTiming::RetraceStart(1) - emu::VgaTiming::RetraceStart(0);
    const uint64_t full_picture_at = kKeyAtNs - 100'000'000;
    const uint64_t wave_at = kKeyAtNs + 40 * frame_ns;
    const uint64_t light_green = 0x3A;  // DAC entry of attribute colour 10
    ShowHooks hooks;
    hooks.on_retrace = [&](const emu::EmulatedPc& pc, const emu::RetraceEvent& e) {
      const int height = pc.vga().crtc.CharacterHeight();
      auto keep = [&](std::optional<VgaSnapshot>& slot) {
        if (!slot) slot = TakeSnapshot(pc, e.frame, e.time_ns);
      };
      if (e.time_ns < kKeyAtNs) {
        if (height == 2 && PaletteFullyLit(pc)) keep(m.squeezed_lit);
        if (height == 9) keep(m.mid_stretch);
        if (e.time_ns >= full_picture_at) keep(m.full_picture);
      } else {
        if (e.time_ns >= wave_at) keep(m.wave);
        const uint8_t green = pc.vga().dac.Entry(light_green).green;
        if (pc.ColourTextByte(0) != 0 && green >= 20 && green <= 44) keep(m.credit_fading);
      }
    };
    hooks.on_end = [&](const emu::EmulatedPc& pc) {
      m.final_state = TakeSnapshot(pc, pc.RetracesStarted(), pc.NowNs());
    };
    m.exit_code = RunShow(kKeyAtNs, hooks);
    return m;
  }();
  return moments;
}

std::string FirstDifference(const render::Image& a, const render::Image& b) {
  if (a.width != b.width || a.height != b.height)
    return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    if (a.rgb[i] == b.rgb[i]) continue;
    const size_t pixel = i / 3;
    char text[160];
    const size_t p = pixel * 3;
    std::snprintf(text, sizeof text, "first difference at x=%zu y=%zu: %d,%d,%d vs %d,%d,%d",
                  pixel % a.width, pixel / a.width, a.rgb[p], a.rgb[p + 1], a.rgb[p + 2], b.rgb[p],
                  b.rgb[p + 1], b.rgb[p + 2]);
    return text;
  }
  return "identical";
}

}  // namespace render_test
