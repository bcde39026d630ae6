// Writing under a temporary name and putting the result in place.
#include "host/files/staged_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "host/files/write_fully.h"
#include "tests/record/record_support.h"

namespace record_test {
namespace {

TEST(StagedOutput, CommitReplacesWhatALinkPointsToAndKeepsTheLink) {
  TempDir dir;
  WriteFile(dir.File("real.gif"), "old");
  ASSERT_EQ(symlink("real.gif", (dir.File("link.gif")).c_str()), 0);
  std::string error;
  auto out = files::StagedOutput::CreateFile(dir.File("link.gif"), "write", &error);
  ASSERT_NE(out, nullptr) << error;
  ASSERT_TRUE(files::WriteFully(out->Descriptor(), "new", 3));
  EXPECT_EQ(ReadFile(dir.File("real.gif")), "old") << "untouched until complete";
  ASSERT_TRUE(out->Commit(&error)) << error;
  struct stat link {};
  ASSERT_EQ(lstat((dir.File("link.gif")).c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(ReadFile(dir.File("real.gif")), "new");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.gif", "real.gif"}));
}

TEST(StagedOutput, NewFilesGetTheUsualPermissions) {
  TempDir dir;
  const mode_t old_mask = umask(022);
  std::string error;
  auto out = files::StagedOutput::CreateFile(dir.File("show.y4m"), "write", &error);
  umask(old_mask);
  ASSERT_NE(out, nullptr) << error;
  ASSERT_TRUE(out->Commit(&error)) << error;
  struct stat info {};
  ASSERT_EQ(stat((dir.File("show.y4m")).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(StagedOutput, DroppedBeforeCommitLeavesNothing) {
  TempDir dir;
  std::string error;
  {
    auto file = files::StagedOutput::CreateFile(dir.File("show.gif"), "write", &error);
    ASSERT_NE(file, nullptr) << error;
    auto frames = files::StagedOutput::CreateDirectory(dir.File("frames/"), "write", &error);
    ASSERT_NE(frames, nullptr) << error;
    WriteFile(frames->TempPath() + "/frame_000001.png", "png");
    EXPECT_EQ(dir.Names().size(), 2u) << "both temporaries exist meanwhile";
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST(StagedOutput, DirectoryTakesThePlaceOfAnEmptyOne) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir.File("frames")).c_str(), 0755), 0);
  std::string error;
  auto out = files::StagedOutput::CreateDirectory(dir.File("frames//"), "write", &error);
  ASSERT_NE(out, nullptr) << error;
  WriteFile(out->TempPath() + "/frame_000001.png", "png");
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"frames"});
  EXPECT_EQ(ReadFile(dir.File("frames/frame_000001.png")), "png");
}

// The mode of what is replaced, both while the temporary is written (never
// open to anyone the old one was not open to) and once it is in place.
TEST(StagedOutput, TakesTheModeOfWhatItReplaces) {
  struct Case {
    const char* name;
    mode_t mode;
    bool folder;
  };
  const Case cases[] = {
      {"private.bin", 0600, false}, {"shared.bin", 0666, false}, {"read-only.bin", 0444, false},
      {"frames", 0700, true},       {"group", 02770, true},
  };
  const mode_t old_mask = umask(022);
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.File(c.name);
    if (c.folder) {
      ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    } else {
      WriteFile(target, "old");
    }
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    std::string error;
    auto out = c.folder ? files::StagedOutput::CreateDirectory(target + "/", "write", &error)
                        : files::StagedOutput::CreateFile(target, "write", &error);
    ASSERT_NE(out, nullptr) << c.name << ": " << error;
    struct stat staged {};
    ASSERT_EQ(stat(out->TempPath().c_str(), &staged), 0) << c.name;
    EXPECT_EQ(staged.st_mode & 077 & ~c.mode, 0u) << c.name << ": more open while written";
    ASSERT_TRUE(out->Commit(&error)) << c.name << ": " << error;
    struct stat done {};
    ASSERT_EQ(stat(target.c_str(), &done), 0) << c.name;
    EXPECT_EQ(done.st_mode & 07777, c.mode) << c.name;
    if (!c.folder) {
      EXPECT_EQ(ReadFile(target), "") << c.name << ": the new file";
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name}) << c.name;
  }
  umask(old_mask);
}

// More outputs at once than the first table of temporaries holds (32):
// what a signal handler removes is every one of them.
TEST(StagedOutput, ASignalRemovesTheTemporariesOfEveryOutput) {
  TempDir dir;
  std::vector<std::unique_ptr<files::StagedOutput>> outputs;
  std::string error;
  for (int i = 0; i < 70; ++i) {
    const std::string name = dir.File("out" + std::to_string(i));
    outputs.push_back(i % 10 == 0
                          ? files::StagedOutput::CreateDirectory(name + "/", "write", &error)
                          : files::StagedOutput::CreateFile(name, "write", &error));
    ASSERT_NE(outputs.back(), nullptr) << error;
  }
  WriteFile(outputs[60]->TempPath() + "/frame_000001.png", "png");
  outputs[5].reset();  // a slot freed on the way
  ASSERT_EQ(dir.Names().size(), 69u);
  files::RemoveAllStagedForSignal();
  EXPECT_TRUE(dir.Names().empty()) << dir.Names().size() << " left";
}

}  // namespace
}  // namespace record_test
