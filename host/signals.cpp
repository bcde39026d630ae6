#include "host/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/files/staged_output.h"
#include "host/record/child_process.h"

namespace host {
namespace {

enum Phase : int { kStarting, kRunning, kEnded };

volatile std::sig_atomic_t g_phase = kStarting;
emu::EmulatedPc* volatile g_pc = nullptr;

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals whose default action ends the program (SIGKILL and SIGSTOP
// cannot be caught; SIGPIPE and SIGXFSZ are ignored instead).
constexpr int kFatalSignals[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                 SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
struct sigaction g_previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// What a signal that ends the program leaves behind: nothing. Helpers that
// write outputs (the encoder) are killed and reaped first, so none writes
// after its temporary is removed.
void RemoveOutputs() {
  record::KillChildrenForSignal();
  files::RemoveAllStagedForSignal();
}

void OnBreak(int) {
  switch (g_phase) {
    case kStarting: RemoveOutputs(); _exit(255);
    case kRunning:
      if (g_pc != nullptr) g_pc->RequestBreak();
      break;
    default: break;
  }
}

// Removes the outputs, then hands the signal to what was there before
// (the default action, or a sanitizer's report) by raising it again.
void OnFatal(int signal_number) {
  const int saved = errno;
  RemoveOutputs();
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == signal_number) sigaction(signal_number, &g_previous[i], nullptr);
  }
  errno = saved;
  raise(signal_number);
}

}  // namespace

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number: this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
}

void InstallSignalHandling() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnBreak;
  for (int signal_number : kBreakSignals) sigaction(signal_number, &action, nullptr);
  action.sa_handler = OnFatal;
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    sigaction(kFatalSignals[i], nullptr, &g_previous[i]);
    // A signal that the program was started with ignored stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    sigaction(kFatalSignals[i], &action, nullptr);
  }
}

void SetBreakTarget(emu::EmulatedPc* pc) {
  g_pc = pc;
  g_phase = pc != nullptr ? kRunning : kEnded;
}

}  // namespace host
