// A helper program fed through a pipe on its standard input, started from an
// argument vector (never through a shell), with its error output kept for
// messages. It runs in a process group of its own, so a terminal's Ctrl-C
// reaches only this program, which then ends it; and a signal that ends
// this program kills and reaps it first (KillChildrenForSignal), so that it
// writes nothing after the outputs' temporaries are removed.
#ifndef ANSILOADER_HOST_RECORD_CHILD_PROCESS_H
#define ANSILOADER_HOST_RECORD_CHILD_PROCESS_H

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

namespace record {

// The first executable `name` in the directories of PATH, or "".
std::string FindOnPath(const std::string& name);

// Async-signal-safe: kills every child still running and waits for its end.
// For handlers of signals that end the program, before they remove the
// outputs' temporaries.
void KillChildrenForSignal();

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Runs `program` (a path) with `arguments` (argv[0] first). Its standard
  // output goes to /dev/null, its error output to a private file.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::string* error);
  enum class Result { kDone, kFailed, kInterrupted };
  // Writes to its standard input. kFailed with a message when the program
  // has gone (or the write failed otherwise); kInterrupted when a break
  // request came while the program was not reading.
  Result Write(const void* data, size_t size, std::string* error);
  // The flag a break signal's handler sets: once it is set, a wait for the
  // program returns kInterrupted, however early the signal came; other
  // signals do not end a wait (nullptr: any signal during a wait ends it).
  void WatchBreakFlag(const volatile std::sig_atomic_t* flag) { break_flag_ = flag; }
  // Closes its input and waits for its end: kFailed with a message unless
  // it exited with status 0; kInterrupted, with the program killed, when a
  // break request came first.
  Result Finish(std::string* error);
  // Ends it at once.
  void Kill();
  // The last line the program wrote to its error output ("" for none).
  std::string LastErrorLine() const;

 private:
  // Waits for the child and describes how it ended ("" for exit status 0).
  std::string Reap();
  // Waits until the child has ended, leaving it to Reap; false when a break
  // request came first.
  bool WaitForEnd();

  std::string name_;
  pid_t pid_ = -1;
  int input_ = -1;
  int error_output_ = -1;
  const volatile std::sig_atomic_t* break_flag_ = nullptr;
};

}  // namespace record

#endif
