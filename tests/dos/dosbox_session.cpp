#include "tests/dos/dosbox_session.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/program_run.h"

namespace dos_test {

namespace fs = std::filesystem;

namespace {

// Seconds before DOSBox is stopped; a normal run takes well under 20.
const char kTimeLimit[] = "90";

}  // namespace

DosBoxSession::DosBoxSession() : drive_(root_.File("c")) {
  fs::create_directories(drive_);
  fs::create_directories(root_.File("home"));
}

DosBoxSession::~DosBoxSession() = default;

void DosBoxSession::Put(const std::string& host_path, const std::string& dos_name) {
  fs::copy_file(host_path, drive_ + "/" + dos_name, fs::copy_options::overwrite_existing);
}

std::vector<std::string> DosBoxSession::RecordExitCode(const std::string& code_file) {
  std::vector<std::string> lines;
  for (int code = 0; code < 256; ++code)
    lines.push_back("IF ERRORLEVEL " + std::to_string(code) + " ECHO " + std::to_string(code) +
                    " >>" + code_file);
  return lines;
}

bool DosBoxSession::Run(const std::vector<std::string>& batch, std::string* error) {
  if (root_.path().empty()) {
    *error = "no temporary folder for DOSBox";
    return false;
  }
  {
    std::ofstream out(drive_ + "/TEST.BAT", std::ios::binary);
    out << "@echo off\r\n";
    for (const std::string& line : batch) out << line << "\r\n";
  }
  testing_support::ProgramSetup setup;
  setup.environment = {"HOME=" + root_.File("home"), "SDL_VIDEODRIVER=dummy",
                       "SDL_AUDIODRIVER=dummy"};
  const testing_support::ProgramRun run =
      testing_support::RunProgram({"timeout", "--kill-after=5", kTimeLimit, DOSBOX_PROGRAM, "-conf",
                                   DOSBOX_CONF, drive_ + "/TEST.BAT", "-exit"},
                                  setup);
  if (run.exit_code == 0) return true;
  std::ostringstream message;
  if (run.exit_code == 124)
    message << "DOSBox did not finish within " << kTimeLimit << " s";
  else if (run.exit_code == 127)
    message << "cannot run " << DOSBOX_PROGRAM << " under timeout";
  else
    message << "DOSBox ended with exit code " << run.exit_code;
  message << "; its output:\n" << run.out << run.err;
  *error = message.str();
  return false;
}

std::vector<uint8_t> DosBoxSession::Read(const std::string& dos_name) const {
  return testing_support::ReadBytes(drive_ + "/" + dos_name);
}

bool DosBoxSession::Exists(const std::string& dos_name) const {
  return fs::exists(drive_ + "/" + dos_name);
}

int DosBoxSession::ExitCode(const std::string& code_file) const {
  const std::vector<uint8_t> bytes = Read(code_file);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  int code = -1;
  for (int value; in >> value;) code = value;
  return code;
}

}  // namespace dos_test
