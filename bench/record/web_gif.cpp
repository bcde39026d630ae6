// Writes the show as a GIF for web pages (the one in the docs is made with
// it): like --record=FILE.gif, but no image shorter than 2/100 s, because
// browsers play shorter GIF delays as 1/10 s. Usage: web_gif FILE.gif
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/record/recorder.h"
#include "machine/emulated/emulated_pc.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_gif FILE.gif\n");
    return 2;
  }
  record::RecordingSettings settings;
  settings.path = argv[1];
  settings.gif_min_delay_cs = 2;
  settings.progress = isatty(STDERR_FILENO) != 0;
  std::string error;
  auto recorder = record::OpenRecording(settings, &error);
  if (!recorder) {
    std::fprintf(stderr, "web_gif: %s\n", error.c_str());
    return 2;
  }
  emu::EmulatedPc pc;
  const int null_fd = open("/dev/null", O_WRONLY);
  pc.SetOutputDescriptor(null_fd);
  pc.SetKeyDelayAfterWait(1'000'000'000);
  pc.AddObserver(recorder.get());
  pc.Run();
  close(null_fd);
  if (!recorder->Completed()) {
    std::fprintf(stderr, "web_gif: %s\n", (pc.HostFault() + recorder->Failure()).c_str());
    return 2;
  }
  return 0;
}
