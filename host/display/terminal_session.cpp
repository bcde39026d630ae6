#include "host/display/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/files/write_fully.h"

namespace display {
namespace {

// Ends synchronized output in case a frame was cut off, resets the colours
// and shows the cursor.
constexpr char kRestoreSequence[] = "\x1b[?2026l\x1b[0m\x1b[?25h";
// After a crash also a new line below the picture's 25 rows, for the
// shell's prompt.
constexpr char kCrashRestoreSequence[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[25;1H\r\n";
// Mouse reports (button presses, the wheel among them) in the SGR form,
// and off again. The older form is what a terminal without SGR reports
// sends instead.
constexpr char kMouseOnSequence[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOffSequence[] = "\x1b[?1006l\x1b[?1000l";
// Signals that end the program: the terminal is given back first.
constexpr int kCrashSignals[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                 SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr size_t kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

// What the crash handler needs, set before it is installed.
int g_crash_fd = -1;
termios g_crash_settings{};
// Whether the terminal reports the mouse now, for the handlers.
volatile std::sig_atomic_t g_mouse_on = 0;
struct sigaction g_previous[kCrashSignalCount];

// Async-signal-safe, as the handlers below need it: a write that may go
// wrong, its result ignored.
void WriteAnyway(int fd, const char* bytes, size_t count) {
  ssize_t ignored = write(fd, bytes, count);
  (void)ignored;
}

// Turns mouse reports off if they are on (async-signal-safe); a continue
// turns them on again with raw mode.
void MouseOffInHandler() {
  if (!g_mouse_on) return;
  WriteAnyway(g_crash_fd, kMouseOffSequence, sizeof kMouseOffSequence - 1);
  g_mouse_on = 0;
}

// Async-signal-safe: tcsetattr and write only. Then the handler that was
// there before (the program's own clean-up, a sanitizer, or the default
// action) gets the signal, raised again.
void OnCrashSignal(int signal_number) {
  if (g_crash_fd >= 0) {
    tcsetattr(g_crash_fd, TCSANOW, &g_crash_settings);
    MouseOffInHandler();
    WriteAnyway(g_crash_fd, kCrashRestoreSequence, sizeof kCrashRestoreSequence - 1);
  }
  for (size_t i = 0; i < kCrashSignalCount; ++i)
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &g_previous[i], nullptr);
  raise(signal_number);
}

void InstallCrashHandlers(int fd, const termios& settings) {
  g_crash_fd = fd;
  g_crash_settings = settings;
  struct sigaction action {};
  action.sa_handler = OnCrashSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < kCrashSignalCount; ++i) {
    sigaction(kCrashSignals[i], nullptr, &g_previous[i]);
    if (g_previous[i].sa_handler != SIG_IGN) sigaction(kCrashSignals[i], &action, nullptr);
  }
}

void RemoveCrashHandlers() {
  for (size_t i = 0; i < kCrashSignalCount; ++i)
    sigaction(kCrashSignals[i], &g_previous[i], nullptr);
  g_crash_fd = -1;
}

// Job control. A stop (Ctrl-Z, SIGTSTP, or a background job touching the
// terminal) gives the terminal back first, with the cursor on a new line
// below the picture for the shell's message; a continue is noted, and the
// display puts raw mode back and redraws once it is in the foreground.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
constexpr char kStopSequence[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[999;1H\r\n";
struct sigaction g_previous_stop[kStopSignalCount];
struct sigaction g_previous_continue;
volatile std::sig_atomic_t g_continued = 0;

// Gives the terminal its settings back, unless the program is already in
// the background, where the shell has set the terminal for itself.
void GiveTerminalBack() {
  if (g_crash_fd < 0 || tcgetpgrp(g_crash_fd) != getpgrp()) return;
  tcsetattr(g_crash_fd, TCSANOW, &g_crash_settings);
  MouseOffInHandler();
  WriteAnyway(g_crash_fd, kStopSequence, sizeof kStopSequence - 1);
}

void OnStopSignal(int signal_number) {
  const int saved = errno;
  GiveTerminalBack();
  // Stop as the signal's default would: the handler set back to the
  // default for a moment, the signal let through and raised again.
  struct sigaction stop {
  }, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal_number, &stop, &mine);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  // Continued.
  sigaction(signal_number, &mine, nullptr);
  g_continued = 1;
  errno = saved;
}

void OnContinueSignal(int) { g_continued = 1; }

void InstallJobControlHandlers() {
  struct sigaction action {};
  // One stop at a time: no other stop signal runs the handler inside it.
  sigemptyset(&action.sa_mask);
  for (int signal_number : kStopSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnStopSignal;
  for (size_t i = 0; i < kStopSignalCount; ++i) {
    sigaction(kStopSignals[i], nullptr, &g_previous_stop[i]);
    if (g_previous_stop[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
  action.sa_handler = OnContinueSignal;
  sigaction(SIGCONT, &action, &g_previous_continue);
}

void RemoveJobControlHandlers() {
  for (size_t i = 0; i < kStopSignalCount; ++i)
    sigaction(kStopSignals[i], &g_previous_stop[i], nullptr);
  sigaction(SIGCONT, &g_previous_continue, nullptr);
}

}  // namespace

TerminalSession::~TerminalSession() {
  Restore();
  if (fd_ >= 0) close(fd_);
  if (read_fd_ >= 0) close(read_fd_);
}

bool TerminalSession::Open(int columns, int rows, std::string* error, bool* too_small) {
  *too_small = false;
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    *error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  // Reads go through a second, non-blocking opening of the terminal, so no
  // read can wait (whatever mode the terminal is in after a stop), while
  // writes still wait for the terminal to take them.
  read_fd_ = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (read_fd_ < 0) {
    *error = std::string("cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  if (tcgetattr(fd_, &saved_) != 0) {
    *error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  const TerminalSize size = Size();
  const bool known = size.columns > 0 || size.rows > 0;
  if (known && (size.columns < columns || size.rows < rows)) {
    *error = "the terminal has " + std::to_string(size.columns) + "x" + std::to_string(size.rows) +
             " cells and the show needs " + std::to_string(columns) + "x" + std::to_string(rows);
    *too_small = true;
    return false;
  }
  return true;
}

TerminalSize TerminalSession::Size() const {
  winsize ws{};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0) return {};
  return {ws.ws_col, ws.ws_row};
}

void TerminalSession::Start(bool report_mouse) {
  if (started_ || fd_ < 0) return;
  report_mouse_ = report_mouse;
  InstallCrashHandlers(fd_, saved_);
  g_continued = 0;
  InstallJobControlHandlers();
  EnterRawMode();
  started_ = true;
}

void TerminalSession::EnterRawMode() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // TCSANOW, not TCSAFLUSH: keys typed before the show starts are kept.
  tcsetattr(fd_, TCSANOW, &raw);
  // Reports on only once the terminal is raw, so that none is echoed.
  // The flag first: a signal between the two then turns them off anyway.
  if (report_mouse_) {
    g_mouse_on = 1;
    Write(kMouseOnSequence);
  }
}

bool TerminalSession::Foreground() const {
  const pid_t group = tcgetpgrp(fd_);
  return group < 0 || group == getpgrp();
}

bool TerminalSession::TakeContinued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

void TerminalSession::Resume() {
  if (started_) EnterRawMode();
}

void TerminalSession::Suspend() {
  // The terminal first: a shell that started the program through a script
  // takes the terminal back as soon as the script stops, perhaps before
  // this program's handler runs. Then the stop goes to the whole process
  // group, as the terminal's own would, so the shell sees its job stop.
  if (!started_) return;
  GiveTerminalBack();
  kill(0, SIGTSTP);
}

bool TerminalSession::Write(const std::string& bytes) {
  return files::WriteFully(fd_, bytes.data(), bytes.size());
}

bool TerminalSession::ReadAvailable(std::string* bytes) {
  bool any = false;
  char buffer[256];
  for (;;) {
    const ssize_t n = read(read_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return any;
    bytes->append(buffer, static_cast<size_t>(n));
    any = true;
  }
}

void TerminalSession::Restore() {
  if (!started_) return;
  started_ = false;
  if (g_mouse_on) {
    Write(kMouseOffSequence);
    g_mouse_on = 0;
  }
  Write(kRestoreSequence);
  tcsetattr(fd_, TCSANOW, &saved_);
  RemoveJobControlHandlers();
  RemoveCrashHandlers();
}

}  // namespace display
