// Writing under a temporary name and putting the result in place.
#include "host/files/staged_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace record_test
