// The controlling terminal (/dev/tty) while the show plays on it: raw mode
// with its cursor hidden, and its settings given back on every way out,
// crash signals included.
#ifndef ANSILOADER_HOST_DISPLAY_TERMINAL_SESSION_H
#define ANSILOADER_HOST_DISPLAY_TERMINAL_SESSION_H

#include <termios.h>

#include <cstddef>
#include <string>

namespace display {

struct TerminalSize {
  int columns = 0;
  int rows = 0;  // 0 x 0: the terminal does not say
};

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Opens /dev/tty and checks that it has at least `columns` x `rows`
  // cells; false with an error message (too_small set when that is what
  // failed). Changes nothing on the terminal.
  bool Open(int columns, int rows, std::string* error, bool* too_small);
  TerminalSize Size() const;

  // Raw mode (no echo, no line editing, Ctrl-C as a byte, reads that never
  // block), with `report_mouse` the mouse reported (xterm's SGR reports:
  // the wheel reaches the program, clicks no longer select text). Until
  // Restore, a crash signal gives the settings back first (reports off),
  // and so does a stop (job control).
  void Start(bool report_mouse);
  bool started() const { return started_; }

  // Writes all bytes, in one write() unless the terminal takes them in
  // parts. False when the terminal is gone.
  bool Write(const std::string& bytes);
  // Appends whatever the terminal has sent; false when nothing came.
  bool ReadAvailable(std::string* bytes);

  // Turns mouse reports off, resets the colours, shows the cursor and puts
  // the settings back as Start found them. Safe to call more than once.
  void Restore();

  // Job control: a stop gives the terminal back before the program stops.
  // True once after the program was continued (the display then redraws).
  bool TakeContinued();
  // True when the program's process group owns the terminal (not a job in
  // the background), or when the terminal does not say.
  bool Foreground() const;
  // Raw mode (and mouse reports) again after a stop.
  void Resume();
  // Stops the program as Ctrl-Z in a shell would (the terminal given back
  // first); returns once it is continued.
  void Suspend();

 private:
  void EnterRawMode();

  int fd_ = -1;
  int read_fd_ = -1;
  bool started_ = false;
  bool report_mouse_ = false;
  termios saved_{};
};

}  // namespace display

#endif
