#include "host/display/terminal_display.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "host/display/terminal_type.h"
#include "host/display/wheel_keys.h"

namespace display {
namespace {

constexpr uint8_t kCtrlZ = 0x1A;

}  // namespace

namespace {

std::optional<ColourDepth> DepthAskedFor(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::k16: return ColourDepth::k16;
    case TerminalColours::k256: return ColourDepth::k256;
    case TerminalColours::kTrueColour: return ColourDepth::kTrueColour;
    case TerminalColours::kAuto: break;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(const TerminalSettings& settings,
                                                       bool art_viewer, std::string* error,
                                                       bool* too_small) {
  *too_small = false;
  const char* term = std::getenv("TERM");
  const std::string name = term != nullptr ? term : "";
  const TerminalType type = LookUpTerminal(name);
  if (name.empty()) {
    *error = "the terminal's type is unknown (TERM is unset)";
    return nullptr;
  }
  if (!type.known) {
    *error = "the terminal type TERM=" + name +
             " has no terminfo entry, so it is not known to move its cursor";
    return nullptr;
  }
  if (!type.moves_cursor) {
    *error = "the terminal TERM=" + name + " cannot move its cursor";
    return nullptr;
  }
  const ColourDepth depth = DepthAskedFor(settings.colours)
                                .value_or(ColourDepthFor(std::getenv("COLORTERM"), type.colours));
  std::unique_ptr<TerminalDisplay> display(new TerminalDisplay(depth, art_viewer));
  if (!display->session_.Open(kPictureColumns, kPictureRows, error, too_small)) return nullptr;
  return display;
}

void TerminalDisplay::Start() {
  // The mouse only where its wheel has something to move: reports take
  // the terminal's own selection by mouse away.
  session_.Start(art_viewer_);
  ClearScreen();
}

void TerminalDisplay::ClearScreen() {
  size_ = session_.Size();
  // Scroll whatever the terminal showed into its scrollback, so the show
  // starts on a blank screen and nothing of the session before is lost.
  bytes_ = "\x1b[0m";
  if (size_.rows > 0) {
    bytes_ += "\x1b[" + std::to_string(size_.rows) + ";1H";
    bytes_.append(static_cast<size_t>(size_.rows), '\n');
  } else {
    bytes_ += "\x1b[2J";
  }
  bytes_ += "\x1b[H";
}

void TerminalDisplay::ReadKeys(emu::FrontPanel& panel) {
  std::string bytes;
  const bool any = session_.ReadAvailable(&bytes);
  keys_.Feed(bytes.data(), bytes.size());
  for (const KeyPress& press : keys_.Take(!any)) {
    if (press.is_break) {
      panel.RequestBreak();
    } else if (press.wheel != WheelTurn::kNone) {
      if (art_viewer_) TypeWheelTurn(press.wheel, panel);
    } else if ((press.key & 0xFF) == kCtrlZ) {
      // Ctrl-Z stops the program, as the terminal's own would in a shell.
      session_.Suspend();
    } else {
      panel.PushKey(press.key);  // a full BIOS buffer drops the key, as on a PC
    }
  }
}

void TerminalDisplay::Draw(const emu::EmulatedPc& pc, uint64_t frame) {
  const TerminalSize size = session_.Size();
  if (size.columns != size_.columns || size.rows != size_.rows) {
    size_ = size;
    frames_.encoder().Invalidate();
  }
  frames_.Frame(pc, frame, &bytes_);
  if (!bytes_.empty()) session_.Write(bytes_);
  bytes_.clear();
}

namespace {

bool TooSmall(TerminalSize size) {
  const bool known = size.columns > 0 || size.rows > 0;
  return known && (size.columns < kPictureColumns || size.rows < kPictureRows);
}

}  // namespace

void TerminalDisplay::PauseWhileTooSmall(emu::FrontPanel& panel) {
  TerminalSize noted{};
  for (;;) {
    const TerminalSize size = session_.Size();
    if (!TooSmall(size)) break;
    if (size.columns != noted.columns || size.rows != noted.rows) {
      // One line, cut to the width so that it cannot wrap.
      std::string note = "ansiloader: paused: the terminal is " + std::to_string(size.columns) +
                         "x" + std::to_string(size.rows) + ", the show needs " +
                         std::to_string(kPictureColumns) + "x" + std::to_string(kPictureRows);
      if (size.columns > 0 && note.size() >= static_cast<size_t>(size.columns))
        note.resize(static_cast<size_t>(size.columns - 1));
      session_.Write("\x1b[0m\x1b[2J\x1b[H" + note);
      noted = size;
    }
    ReadKeys(panel);  // Ctrl-C still breaks; other keys wait in the BIOS buffer
    if (panel.BreakRequested()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (noted.columns == 0 && noted.rows == 0) return;  // never paused
  // Whatever the small terminal wrapped is cleared; the picture is drawn
  // whole, and the clock goes on from where it stopped.
  session_.Write("\x1b[0m\x1b[2J");
  frames_.encoder().Invalidate();
  size_ = session_.Size();
  panel.RestartPacing();
}

bool TerminalDisplay::ReadyToDraw(emu::FrontPanel& panel) {
  if (session_.TakeContinued()) resuming_ = true;
  // A job in the background neither reads nor draws (either would stop it
  // again); the show goes on until it is in the foreground.
  if (!session_.Foreground()) return false;
  if (resuming_) {
    // Back from a stop: raw mode, the whole screen drawn anew, and the show
    // goes on where it stood, the time stopped left out.
    resuming_ = false;
    session_.Resume();
    ClearScreen();
    frames_.encoder().Invalidate();
    keys_ = TerminalKeyDecoder();
    panel.RestartPacing();
  }
  return true;
}

void TerminalDisplay::OnRetrace(const emu::EmulatedPc& pc, const emu::RetraceEvent& event,
                                emu::FrontPanel& panel) {
  if (ended_) return;
  if (!session_.started()) Start();
  if (!ReadyToDraw(panel)) return;
  ReadKeys(panel);
  PauseWhileTooSmall(panel);
  if (panel.BreakRequested()) return;
  // Again: Ctrl-Z among the keys stopped the program until now.
  if (!ReadyToDraw(panel)) return;
  if (!event.late) Draw(pc, event.frame);
}

void TerminalDisplay::OnProgramEnd(const emu::EmulatedPc& pc, int exit_code) {
  if (ended_) return;
  ended_ = true;
  if (!session_.started()) Start();
  Draw(pc, pc.RetracesStarted());
  // The show's own end leaves the cursor where the PC's is, below the
  // credit line; any other end (a break, an error) on a new line below the
  // picture, so the shell's prompt does not land on it.
  if (exit_code != 0) {
    std::string below;
    below += "\x1b[";
    below += std::to_string(kPictureRows);
    below += ";1H\r\n";
    session_.Write(below);
  }
  session_.Restore();
}

}  // namespace display
