#include "tests/dos/dosbox_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace dos_test {

namespace fs = std::filesystem;

namespace {

// Seconds before DOSBox is stopped; a normal run takes well under 20.
const char kTimeLimit[] = "90";

}  // namespace

std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

DosBoxSession::DosBoxSession() {
  std::string pattern = (fs::temp_directory_path() / "ansiloader-dosbox.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return;
  root_ = pattern;
  drive_ = root_ + "/c";
  fs::create_directories(drive_);
  fs::create_directories(root_ + "/home");
}

DosBoxSession::~DosBoxSession() {
  if (!root_.empty()) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
}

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
  if (root_.empty()) {
    *error = "no temporary folder for DOSBox";
    return false;
  }
  {
    std::ofstream out(drive_ + "/TEST.BAT", std::ios::binary);
    out << "@echo off\r\n";
    for (const std::string& line : batch) out << line << "\r\n";
  }
  const std::string log = root_ + "/dosbox.log";
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    const std::string batch_path = drive_ + "/TEST.BAT";
    execlp("timeout", "timeout", "--kill-after=5", kTimeLimit, DOSBOX_PROGRAM, "-conf",
           DOSBOX_CONF, batch_path.c_str(), "-exit", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::ostringstream message;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 124)
    message << "DOSBox did not finish within " << kTimeLimit << " s";
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    message << "cannot run " << DOSBOX_PROGRAM << " under timeout";
  else
    message << "DOSBox ended with status " << status;
  const std::vector<uint8_t> text = ReadHostFile(log);
  message << "; its output:\n" << std::string(text.begin(), text.end());
  *error = message.str();
  return false;
}

std::vector<uint8_t> DosBoxSession::Read(const std::string& dos_name) const {
  return ReadHostFile(drive_ + "/" + dos_name);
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
