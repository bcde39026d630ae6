// The GIF encoder against giflib's: the same calls give the same bytes, for
// tables of every size, images long enough to fill the code table many
// times, runs and noise, transparency and the loop block.
#include "host/record/gif_encoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace record_test {
namespace {

struct Picture {
  int left, top, width, height;
  int colours;  // 0: the global table
  int transparent;
  int delay_cs;
  std::vector<uint8_t> indices;
};

int Collect(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

std::vector<uint32_t> TableOf(int colours) {
  std::vector<uint32_t> table(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) table[static_cast<size_t>(i)] = 0x010203u * (i + 1) ^ 0x804020u;
  return table;
}

// What giflib writes for the screen, the loop block and the pictures.
std::vector<uint8_t> ByGiflib(int width, int height, int plays,
                              const std::vector<Picture>& pictures) {
  std::vector<uint8_t> out;
  int code = 0;
  GifFileType* gif = EGifOpen(&out, Collect, &code);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = GifMakeMapObject(256, nullptr);
  EXPECT_NE(EGifPutScreenDesc(gif, width, height, 8, 0, global), GIF_ERROR);
  GifFreeMapObject(global);
  if (plays != 1) {
    static const GifByteType kName[] = "NETSCAPE2.0";
    const int repeats = plays > 0 ? plays - 1 : 0;
    const GifByteType loop[] = {1, static_cast<GifByteType>(repeats),
                                static_cast<GifByteType>(repeats >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, kName);
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const Picture& p : pictures) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = p.delay_cs;
    control.TransparentColor = p.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EXPECT_NE(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_ERROR);
    ColorMapObject* local = nullptr;
    if (p.colours > 0) {
      local = GifMakeMapObject(p.colours, nullptr);
      const std::vector<uint32_t> table = TableOf(p.colours);
      for (int i = 0; i < p.colours; ++i)
        local->Colors[i] = {static_cast<GifByteType>(table[static_cast<size_t>(i)] >> 16),
                            static_cast<GifByteType>(table[static_cast<size_t>(i)] >> 8),
                            static_cast<GifByteType>(table[static_cast<size_t>(i)])};
    }
    EXPECT_NE(EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, false, local), GIF_ERROR);
    GifFreeMapObject(local);
    std::vector<GifPixelType> line(static_cast<size_t>(p.width));
    for (int y = 0; y < p.height; ++y) {
      std::copy_n(p.indices.begin() + static_cast<ptrdiff_t>(y) * p.width, p.width, line.begin());
      EXPECT_NE(EGifPutLine(gif, line.data(), p.width), GIF_ERROR);
    }
    // giflib keeps the last local table and would drop it unfreed.
    if (gif->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
  }
  EXPECT_NE(EGifCloseFile(gif, &code), GIF_ERROR);
  return out;
}

std::vector<uint8_t> ByEncoder(int width, int height, int plays,
                               const std::vector<Picture>& pictures) {
  std::vector<uint8_t> out;
  record::GifEncoder encoder(&out);
  encoder.Start(width, height, plays);
  for (const Picture& p : pictures) {
    encoder.Control(p.delay_cs, p.transparent);
    const std::vector<uint32_t> table = TableOf(p.colours);
    encoder.Image(p.left, p.top, p.width, p.height, p.colours > 0 ? &table : nullptr,
                  p.indices.data());
  }
  encoder.End();
  return out;
}

// Indices below `colours` (256 for the global table): runs of random length
// with noise between, `noise` of a thousand pixels random.
std::vector<uint8_t> Indices(size_t count, int colours, int noise, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> indices(count);
  uint8_t run = 0;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 1000 < static_cast<unsigned>(noise)) {
      indices[i] = static_cast<uint8_t>(random() % colours);
    } else {
      if (random() % 40 == 0) run = static_cast<uint8_t>(random() % colours);
      indices[i] = run;
    }
  }
  return indices;
}

TEST(GifEncoder, WritesGiflibsBytes) {
  for (const int plays : {0, 1, 4}) {
    std::vector<Picture> pictures;
    uint32_t seed = 1;
    for (const int colours : {2, 4, 8, 16, 32, 64, 128, 256, 0}) {
      for (const int noise : {0, 30, 1000}) {
        Picture p{3, 2, 97, 61, colours, colours > 0 ? colours - 1 : 255, 7, {}};
        const int table = colours > 0 ? colours : 256;
        p.indices = Indices(static_cast<size_t>(p.width) * p.height, table, noise, seed++);
        pictures.push_back(p);
      }
    }
    // A whole screen of noise: the code table fills and starts again.
    Picture big{0, 0, 200, 150, 0, record::GifEncoder::kOpaque, 65535, {}};
    big.indices = Indices(200 * 150, 256, 1000, 99);
    pictures.push_back(big);
    // One pixel, as a pause is written.
    pictures.push_back({0, 0, 1, 1, 0, 255, 300, {255}});
    EXPECT_TRUE(ByEncoder(200, 150, plays, pictures) == ByGiflib(200, 150, plays, pictures))
        << "plays " << plays;
  }
}

}  // namespace
}  // namespace record_test
