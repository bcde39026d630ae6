// make_exe: builds a DOS EXE file from a program linked for the tiny model.
//   make_exe [--pack=STUB] [--minimum-memory] PROGRAM.elf PROGRAM.bin OUT.EXE
// PROGRAM.elf gives the entry and the memory the program needs, PROGRAM.bin
// (objcopy -O binary) the image. --pack puts the image, packed, behind the
// unpacker STUB (a flat binary); --minimum-memory asks DOS for exactly the
// memory the program needs, so that its heap is empty.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dos/exe/program_exe.h"
#include "host/files/read_file.h"

namespace {

int Usage(const std::string& message) {
  std::cerr << "make_exe: " << message << "\n"
            << "usage: make_exe [--pack=STUB] [--minimum-memory] PROGRAM.elf PROGRAM.bin "
               "OUT.EXE\n";
  return 2;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string stub_path;
  bool minimum_memory = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--pack=", 0) == 0) {
      stub_path = arg.substr(7);
    } else if (arg == "--minimum-memory") {
      minimum_memory = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 3) return Usage("expected three files");

  std::string error;
  exe::ProgramExeRequest request;
  request.minimum_memory = minimum_memory;
  if (!files::ReadFile(files[0], &request.elf, &error) ||
      !files::ReadFile(files[1], &request.image, &error) ||
      (!stub_path.empty() && !files::ReadFile(stub_path, &request.stub, &error))) {
    std::cerr << "make_exe: " << error << "\n";
    return 2;
  }
  if (!stub_path.empty() && request.stub.empty()) {
    std::cerr << "make_exe: " << stub_path << " is empty\n";
    return 2;
  }
  std::vector<uint8_t> file;
  if (!exe::BuildProgramExe(request, &file, &error)) {
    std::cerr << "make_exe: " << files[0] << ": " << error << "\n";
    return 2;
  }
  if (!WriteFile(files[2], file, &error)) {
    std::cerr << "make_exe: " << error << "\n";
    return 2;
  }
  return 0;
}
