// ansiloader: runs the loader on the emulated PC and shows, records or
// dumps what the machine does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "host/display/display.h"
#include "host/dump/machine_dump.h"
#include "host/export/export_program.h"
#include "host/options.h"
#include "host/output_paths.h"
#include "host/record/recorder.h"
#include "host/render/screenshots.h"
#include "host/run/show_run.h"
#include "host/sauce/sauce.h"
#include "host/settings.h"
#include "host/show_art/art_show.h"
#include "host/signals.h"
#include "host/text/report.h"
#include "host/thumbnail/thumbnail.h"
#include "machine/emulated/emulated_pc.h"

namespace {

// Every message here may name a file or quote what another program said:
// text::ReportError makes it printable.
int Fail(const std::string& message) {
  text::ReportError(message);
  return 2;
}

// The loader says nothing when a file or a pipe does not take what it
// writes, as on DOS; the host says what was lost. (On a device the exit
// code is the DOS error.)
void ReportLostOutput(const emu::DosOutput& output) {
  const size_t lost = output.LostBytes();
  if (lost == 0 || output.Kind() != emu::OutputKind::kFile) return;
  text::ReportError("standard output: " + std::to_string(lost) +
                    (lost == 1 ? " byte was" : " bytes were") + " not written (" +
                    std::strerror(output.LostError()) + ")");
}

// --make-exe: the DOS program for the art (or the built-in show); nothing
// is shown.
dos_export::ExportSettings ExportSettingsOf(const host::Options& options) {
  dos_export::ExportSettings settings;
  settings.output = options.make_exe;
  settings.names = {options.title, options.author, options.group};
  return settings;
}

int MakeExe(const host::Options& options, const show_art::PreparedArt& art) {
  const dos_export::ExportSettings settings = ExportSettingsOf(options);
  std::string error;
  if (!dos_export::ExportProgram(settings, art.block, art.cells, art.sauce ? &*art.sauce : nullptr,
                                 &error))
    return Fail(error);
  return 0;
}

int RunProgram(int argc, char** argv) {
  host::Options options;
  if (const int code = host::ParseOptions(argc, argv, &options); code >= 0) return code;
  if (!options.sauce.empty()) return sauce::PrintRecordOf(options.sauce, sauce::Form::kText);
  if (!options.sauce_json.empty())
    return sauce::PrintRecordOf(options.sauce_json, sauce::Form::kJson);
  // No output may write over another or over a file the run reads (the
  // art, which is read before any output is opened).
  if (const std::string shared = host::SharedOutputIn(options); !shared.empty())
    return Fail(shared);
  // The program's name and SAUCE names before its art is read.
  if (std::string error; !options.make_exe.empty() &&
                         !dos_export::CheckExportSettings(ExportSettingsOf(options), &error))
    return Fail(error);
  // Art of the user's is read and fitted before anything is opened.
  show_art::PreparedArt prepared;
  std::string art_error;
  if (!show_art::PrepareArt(options.art, &prepared, &art_error)) return Fail(art_error);
  for (const std::string& note : prepared.notes) text::ReportLine(note);
  if (!options.make_exe.empty()) return MakeExe(options, prepared);
  if (!options.thumbnail.path.empty()) {
    std::string error;
    if (!thumbnail::WriteThumbnail(prepared, options.thumbnail.size, options.thumbnail.path,
                                   &error))
      return Fail(error);
    return 0;
  }
  // Square pixels when the art's SAUCE record asks for them and the user
  // has not chosen the shape.
  if (prepared.aspect == art::Aspect::kSquare && !options.aspect) options.square_pixels = true;

  const bool recording = !options.record.empty();
  const bool headless = options.display == host::DisplayChoice::kNone || recording;
  host::RunSetup setup;
  setup.start_screen = options.start_screen;
  setup.heap_limit = options.heap_limit;
  setup.key_at = options.key_at;
  setup.watched = !headless;
  const host::ViewTimeline timeline = host::TimelineOf(prepared, setup);
  const std::string view_note = host::ViewNote(prepared, setup, timeline);
  if (!view_note.empty()) text::ReportLine(view_note);
  host::ShowRun run(prepared, setup);
  emu::EmulatedPc& pc = run.pc();

  // Everything that can fail is opened before the show changes anything.
  // Every frame written has one size, decided from the art.
  const host::ShowGeometry geometry = host::GeometryOf(prepared);
  std::vector<std::unique_ptr<emu::MachineObserver>> observers;
  std::string error;
  if (!options.dump_frames.empty()) {
    auto frames = std::make_unique<host::FrameDumpWriter>();
    if (!frames->Open(options.dump_frames, &error)) return Fail(error);
    observers.push_back(std::move(frames));
  }
  if (!options.dump_state.empty()) {
    auto state = std::make_unique<host::StateDumpWriter>();
    if (!state->Open(options.dump_state, &error)) return Fail(error);
    observers.push_back(std::move(state));
  }
  if (!options.screenshots.empty()) {
    auto shots = render::MakeScreenshots(
        options.screenshots, host::ScreenshotShape(options, geometry.frame_width), &error);
    if (!shots) return Fail(error);
    observers.push_back(std::move(shots));
  }
  if (recording) {
    const std::optional<record::RecordingSettings> settings =
        host::RecordingSettingsOf(options, geometry.frame_width, &error);
    if (!settings) return Fail(error);
    auto recorder = record::OpenRecording(*settings, &error);
    if (!recorder) return Fail(error);
    observers.push_back(std::move(recorder));
  }
  display::Display* shown_on = nullptr;
  if (!headless) {
    display::DisplaySettings display_settings = host::DisplaySettingsOf(options);
    display_settings.art_viewer = timeline.viewer;  // the wheel moves the view
    auto display = display::OpenDisplay(display_settings, &error);
    if (!display) return Fail(error);
    shown_on = display.get();
    observers.push_back(std::move(display));
    pc.SetRealTime(true);
  }
  for (auto& observer : observers) pc.AddObserver(observer.get());

  host::SetBreakTarget(&pc);
  const int exit_code = run.Run();
  // The final screen stays up until the user is done with it; a break
  // (Ctrl-C, the window closed) ends at once, and so does a host fault.
  if (shown_on != nullptr && options.hold_window && !pc.BreakRequested() && pc.HostFault().empty())
    shown_on->HoldFinalScreen(pc);
  // Until here a break request ends the run with 255 and no output written;
  // from here one changes nothing, and the outputs are put in place.
  host::SetBreakTarget(nullptr);
  const bool broken = pc.BreakRequested();
  for (auto& observer : observers) observer->OnRunOver(broken);
  // Whatever else went wrong, nothing was written (a recording says so).
  if (broken) return 255;

  int result = exit_code;
  if (!pc.HostFault().empty()) result = Fail(pc.HostFault());
  for (auto& observer : observers) {
    const std::string failure = observer->Failure();
    if (!failure.empty()) result = Fail(failure);
  }
  ReportLostOutput(pc.dos_output());
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything can take a signal or open a file.
  host::OpenClosedStandardDescriptors();
  host::InstallSignalHandling();
  try {
    return RunProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    // The outputs' temporaries were removed as the stack unwound. The
    // message is written without allocating.
    constexpr char kMessage[] = "ansiloader: out of memory\n";
    ssize_t ignored = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    (void)ignored;
    return 2;
  }
}
