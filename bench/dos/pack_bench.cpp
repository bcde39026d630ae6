// The packer (exe::Pack) on real inputs: the images of LOADER.EXE and of the
// art program, and the cells --make-exe packs for pieces of art (those of
// tests/data/text0wnz, and any art files named on the command line).
//   pack_bench [benchmark options] [ART...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/exe/lzss.h"
#include "host/files/read_file.h"
#include "host/show_art/art_show.h"

namespace {

void Register(const std::string& name, std::vector<uint8_t> input) {
  benchmark::RegisterBenchmark(name.c_str(), [input](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(exe::Pack(input).data());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  });
}

void RegisterImage(const std::string& name, const std::string& path) {
  std::vector<uint8_t> image;
  std::string error;
  if (!files::ReadFile(path, &image, &error)) {
    std::fprintf(stderr, "pack_bench: %s\n", error.c_str());
    return;
  }
  Register(name, image);
}

// The cells of the art as --make-exe packs them.
void RegisterArt(const std::string& path) {
  show_art::ArtRequest request;
  request.file = path;
  show_art::PreparedArt art;
  std::string error;
  if (!show_art::PrepareArt(request, &art, &error)) {
    std::fprintf(stderr, "pack_bench: %s\n", error.c_str());
    return;
  }
  const std::string name = path.substr(path.rfind('/') + 1);
  Register("cells/" + name + "/" + std::to_string(art.block.Columns) + "x" +
               std::to_string(art.block.Rows),
           art.cells);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#ifdef LOADER_BIN
  RegisterImage("image/loader.bin", LOADER_BIN);
  RegisterImage("image/art_show.bin", ART_SHOW_BIN);
#endif
  RegisterArt(ART_DIR "/LDA-ANSIACADEMY.ANS");
  RegisterArt(ART_DIR "/zv-fonthow2.ans");
  RegisterArt(ART_DIR "/xz-neuromancer.xb");
  for (int i = 1; i < argc; ++i) RegisterArt(argv[i]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
