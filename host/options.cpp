#include "host/options.h"

#include <CLI/CLI.hpp>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <span>
#include <sstream>
#include <vector>

#include "host/files/write_fully.h"
#include "host/option_table.h"
#include "host/option_text.h"
#include "host/text/quote.h"
#include "host/text/report.h"

namespace host {

namespace {

// "--name=" with nothing after the '=': the parser would take the next
// argument as the value, so it is refused before parsing.
std::string EmptyValueIn(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") break;
    if (argument.rfind("--", 0) == 0 && argument.size() > 3 && argument.back() == '=')
      return argument.substr(0, argument.size() - 1) + ": the value is empty";
  }
  return "";
}

// What the parser gives for one option of the table.
struct Given {
  const OptionSpec* spec = nullptr;
  CLI::Option* option = nullptr;
  std::string value;
  std::vector<std::string> values;  // a repeatable option's
  bool flag = false;

  bool Present() const { return option->count() > 0; }
};

// Each option given: what it needs, then its value checked and stored, in
// the table's order; a message for the first refusal.
std::string Store(const std::vector<Given>& given, Options* options) {
  const auto present = [&](const std::string& name) {
    for (const Given& g : given)
      if (name == g.spec->name) return g.Present();
    return false;
  };
  for (const Given& g : given) {
    if (!g.Present()) continue;
    const OptionSpec& spec = *g.spec;
    if (spec.needs != nullptr && std::string(spec.needs) == "FILE" && !present("FILE"))
      return std::string(spec.name) + " needs an art FILE";
    if (spec.repeatable) {
      for (const std::string& value : g.values)
        if (std::string error = spec.store(spec, value, options); !error.empty()) return error;
    } else if (std::string error = spec.store(spec, g.value, options); !error.empty()) {
      return error;
    }
  }
  return "";
}

// Options that stand for the whole run, given with others; options that
// contradict; options given to a run without the outputs they apply to.
// Each is refused rather than ignored.
std::string CheckCombinations(const std::vector<Given>& given, const Options& options) {
  for (const Given& alone : given) {
    const OptionSpec& spec = *alone.spec;
    if (spec.alone == Alone::kNo || !alone.Present()) continue;
    // FILE and the options of the Art and DOS program sections, for an
    // option that takes them.
    std::string takes;
    const auto allowed = [&](const OptionSpec& other) {
      if (spec.alone == Alone::kWithReadingOnly) return other.reading;
      return spec.alone == Alone::kWithArtOnly &&
             (other.section == Section::kArt || other.section == Section::kProgram);
    };
    if (spec.alone == Alone::kEntirely) {
      takes = "no other options";
    } else {
      std::vector<std::string> names;
      for (const OptionSpec& other : OptionTable())
        if (&other != &spec && allowed(other)) names.push_back(other.name);
      takes = JoinedChoices(names, " and ") + " only";
    }
    for (const Given& other : given) {
      if (other.spec == &spec || !other.Present() || allowed(*other.spec)) continue;
      return std::string(spec.name) + " " + spec.does + "; it takes " + takes + " (" +
             other.spec->name + " was given)";
    }
  }
  // Two shapes of pixel at once: neither may silently win.
  if (options.square_pixels && options.aspect)
    return "--square-pixels and --aspect contradict each other (720x400 square pixels, or every "
           "output resampled to 720x540); give one of them";
  const bool recording = !options.record.empty();
  if (recording &&
      (options.display == DisplayChoice::kWindow || options.display == DisplayChoice::kTerminal)) {
    return std::string(
               "--record runs the show without a display, faster than real time; "
               "it cannot also play it on --display=") +
           (options.display == DisplayChoice::kWindow ? "window" : "terminal");
  }
  RunShape run;
  run.recording = recording;
  run.window = !recording && (options.display == DisplayChoice::kAuto ||
                              options.display == DisplayChoice::kWindow);
  run.terminal = !recording && (options.display == DisplayChoice::kAuto ||
                                options.display == DisplayChoice::kTerminal);
  const auto recording_to = [&](const char* extension) {
    const size_t n = std::strlen(extension);
    return recording && options.record.size() > n &&
           strcasecmp(options.record.c_str() + options.record.size() - n, extension) == 0;
  };
  run.gif = recording_to(".gif");
  run.video =
      recording_to(".mp4") || recording_to(".webm") || recording_to(".mkv") || recording_to(".y4m");
  run.screenshots = !options.screenshots.empty();
  for (const Given& g : given) {
    const SectionInfo& section = InfoOf(g.spec->section);
    if (g.Present() && section.present != nullptr && !section.present(run))
      return std::string(g.spec->name) + " applies to " + section.where +
             " only, and this run has none";
  }
  return "";
}

}  // namespace

int ParseOptions(int argc, char** argv, Options* options) {
  CLI::App app{std::string("ansiloader - ") + kProgramSummary, "ansiloader"};
  // ANSILOADER_VERSION: the project version from CMakeLists.txt.
  app.set_version_flag("--version", std::string("ansiloader ") + ANSILOADER_VERSION);
  app.formatter_fn([](const CLI::App*, std::string, CLI::AppFormatMode) { return HelpText(); });

  const std::span<const OptionSpec> table = OptionTable();
  std::vector<Given> given(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const OptionSpec& spec = table[i];
    Given& g = given[i];
    g.spec = &spec;
    if (spec.value == Value::kNone) {
      g.option = app.add_flag(spec.name, g.flag, spec.help);
      continue;
    }
    if (spec.repeatable) {
      g.option =
          app.add_option(spec.name, g.values, spec.help)->allow_extra_args(false)->take_all();
    } else {
      g.option = app.add_option(spec.name, g.value, spec.help);
    }
    g.option->type_name(spec.value_name);
    if (ParserChecksChoices(spec)) g.option->check(CLI::IsMember(spec.choices()));
  }
  for (const Given& g : given) {
    if (g.spec->needs != nullptr && std::string(g.spec->needs) != "FILE")
      g.option->needs(app.get_option(g.spec->needs));
  }

  // CLI11's messages quote the arguments: each is made printable, and its
  // own advice after it kept.
  app.failure_message([](const CLI::App* parser, const CLI::Error& e) {
    const std::string what = e.what();
    return text::Printable(what) + CLI::FailureMessage::simple(parser, e).substr(what.size());
  });

  if (const std::string error = EmptyValueIn(argc, argv); !error.empty()) {
    text::ReportError(error);
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version: their text goes out in full or the failure is
    // reported (a closed pipe, a full disk), as coreutils programs do.
    std::ostringstream out;
    const int code = app.exit(e, out, std::cerr);
    const std::string printed = out.str();
    if (!printed.empty() && !files::WriteFully(STDOUT_FILENO, printed.data(), printed.size())) {
      text::ReportError(std::string("write error: ") + std::strerror(errno));
      return 2;
    }
    return code == 0 ? 0 : 2;
  }
  std::string error = Store(given, options);
  if (error.empty()) error = CheckCombinations(given, *options);
  if (!error.empty()) {
    text::ReportError(error);
    return 2;
  }
  return -1;
}

}  // namespace host
