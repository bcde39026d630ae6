// No output destroys an input or opens up what it replaces, as a user
// meets it: an output naming the art is refused, a link another user
// planted in a shared folder is not followed, a replaced file or folder
// keeps its mode, and a mount point or a write-protected target is refused
// before the show. The tests run as root; uid 65534 stands for another
// user, and for the user when permissions must apply.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::ProgramRun;
using testing_support::ProgramSetup;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr uid_t kOtherUser = 65534;

// Runs ansiloader in `dir` (so relative names land there), as root or, with
// `as_other_user`, as kOtherUser.
ProgramRun RunIn(const TempDir& dir, std::vector<std::string> args, bool as_other_user = false) {
  args.insert(args.begin(), ANSILOADER_BINARY);
  const std::string where = dir.path();
  ProgramSetup setup;
  setup.in_child = [where, as_other_user] {
    if (chdir(where.c_str()) != 0) _exit(126);
    if (as_other_user &&
        (setgroups(0, nullptr) != 0 || setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
         setresuid(kOtherUser, kOtherUser, kOtherUser) != 0))
      _exit(126);
  };
  return testing_support::RunProgram(std::move(args), setup);
}

void MakeFolder(const std::string& path, mode_t mode, uid_t owner) {
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(chown(path.c_str(), owner, owner), 0) << path;
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void MakeLink(const std::string& target, const std::string& path, uid_t owner) {
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A show cut short, for recordings quick to make: the emulated DOS grants
// too little heap for the page buffers, and the program ends with Runtime
// error 203 after some 150 frames.
const std::vector<std::string> kShortShow = {"--heap-limit=1000", "--start-screen=blank",
                                             "--hold=0"};
constexpr int kShortShowExit = 203;

bool IsPng(const std::string& path) { return ReadFile(path).rfind("\x89PNG\r\n", 0) == 0; }

// A file system mounted for the length of a test.
class Mounted {
 public:
  Mounted(const std::string& source, const std::string& target, const char* type,
          unsigned long flags, const char* data)
      : target_(target) {
    mounted_ = mount(source.c_str(), target.c_str(), type, flags, data) == 0;
    if (!mounted_)
      ADD_FAILURE() << "mount on " << target << ": " << std::strerror(errno)
                    << " (the tests run as root)";
  }
  ~Mounted() {
    if (mounted_) umount2(target_.c_str(), MNT_DETACH);
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

 private:
  std::string target_;
  bool mounted_ = false;
};

// Every kind of output, however it names the art, is refused before
// anything is read or written: the art stays as it was.
TEST(OutputProtection, AnOutputNamingTheArtIsRefused) {
  struct Kind {
    std::vector<std::string> args;
    const char* option;
    const char* extension;
  };
  const Kind kinds[] = {
      {{"--display=none"}, "--dump-state=", ".gif"},
      {{"--display=none"}, "--dump-frames=", ".gif"},
      {{"--display=none"}, "--screenshot=1:", ".png"},
      {{}, "--record=", ".gif"},
      {{}, "--make-exe=", ".gif"},
  };
  enum class Made { kArt, kHardLink, kSymbolicLink, kNothing };
  struct Spelling {
    const char* name;
    Made made;  // art.EXT, and other.EXT as a link to it
    const char* art;
    const char* output;
  };
  const Spelling spellings[] = {
      {"the same name", Made::kArt, "art", "art"},
      {"another spelling", Made::kArt, "art", "./art"},
      {"a hard link", Made::kHardLink, "art", "other"},
      {"a symbolic link", Made::kSymbolicLink, "art", "other"},
      {"the art through a symbolic link", Made::kSymbolicLink, "other", "art"},
      {"neither existing yet", Made::kNothing, "art", "art"},
  };
  const std::string art_bytes = "\x1b[1;33mthe art\x1b[0m\r\n";
  for (const Kind& kind : kinds) {
    for (const Spelling& spelling : spellings) {
      const std::string what = std::string(kind.option) + ": " + spelling.name;
      TempDir dir;
      const std::string ext = kind.extension;
      const std::string art = dir.File("art" + ext), other = dir.File("other" + ext);
      if (spelling.made != Made::kNothing) WriteFile(art, art_bytes);
      if (spelling.made == Made::kHardLink) {
        ASSERT_EQ(link(art.c_str(), other.c_str()), 0);
      }
      if (spelling.made == Made::kSymbolicLink) {
        ASSERT_EQ(symlink(("art" + ext).c_str(), other.c_str()), 0);
      }
      const std::vector<std::string> before = dir.Names();
      std::vector<std::string> args = kind.args;
      args.push_back(kind.option + std::string(spelling.output) + ext);
      args.push_back(spelling.art + ext);
      const ProgramRun r = RunIn(dir, args);
      EXPECT_EQ(r.exit_code, 2) << what << ": " << r.err;
      EXPECT_EQ(r.out, "") << what << ": the show did not run";
      EXPECT_NE(r.err.find("name the same file"), std::string::npos) << what << ": " << r.err;
      if (spelling.made != Made::kNothing) {
        EXPECT_TRUE(ReadFile(art) == art_bytes) << what << ": the art was replaced";
      }
      EXPECT_EQ(dir.Names(), before) << what << ": nothing written";
    }
  }
}

// A link is followed as the kernel's fs.protected_symlinks follows it,
// whatever the system's setting: in a sticky world-writable folder only a
// link of the caller's or of the folder's owner. "mine.png" is the
// caller's file that a planted link aims a screenshot at.
TEST(OutputProtection, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
    const char* output;
    const char* link;  // the link named when refused; nullptr: followed
  };
  const auto shared = [](const TempDir& d, mode_t mode, uid_t owner) {
    MakeFolder(d.File("shared"), mode, owner);
  };
  const Case cases[] = {
      {"another user's link in a sticky world-writable folder",
       [&](const TempDir& d) {
         shared(d, 01777, 0);
         MakeLink("../mine.png", d.File("shared/shot.png"), kOtherUser);
       },
       "shared/shot.png", "shared/shot.png"},
      {"the caller's own link there",
       [&](const TempDir& d) {
         shared(d, 01777, 0);
         MakeLink("../mine.png", d.File("shared/shot.png"), 0);
       },
       "shared/shot.png", nullptr},
      {"the folder owner's link there",
       [&](const TempDir& d) {
         shared(d, 01777, kOtherUser);
         MakeLink("../mine.png", d.File("shared/shot.png"), kOtherUser);
       },
       "shared/shot.png", nullptr},
      {"another user's link in a folder that is not sticky",
       [&](const TempDir& d) {
         shared(d, 0777, 0);
         MakeLink("../mine.png", d.File("shared/shot.png"), kOtherUser);
       },
       "shared/shot.png", nullptr},
      {"another user's link in a sticky folder only its owner writes",
       [&](const TempDir& d) {
         shared(d, 01755, 0);
         MakeLink("../mine.png", d.File("shared/shot.png"), kOtherUser);
       },
       "shared/shot.png", nullptr},
      {"the caller's link to another user's link in a sticky world-writable folder",
       [&](const TempDir& d) {
         shared(d, 01777, 0);
         MakeLink("../mine.png", d.File("shared/theirs.png"), kOtherUser);
         MakeLink("shared/theirs.png", d.File("shot.png"), 0);
       },
       "shot.png", "shared/theirs.png"},
      {"another user's link to a folder there, on the way",
       [&](const TempDir& d) {
         shared(d, 01777, 0);
         MakeLink("..", d.File("shared/up"), kOtherUser);
       },
       "shared/up/mine.png", "shared/up"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("mine.png"), "mine");
    c.plant(dir);
    const std::vector<std::string> before = dir.Names(),
                                   shared_before = NamesIn(dir.File("shared"));
    const ProgramRun r = RunIn(dir, {"--display=none", std::string("--screenshot=1:") + c.output});
    if (c.link == nullptr) {
      EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
      EXPECT_TRUE(IsPng(dir.File("mine.png"))) << c.name << ": the link's target replaced";
      EXPECT_TRUE(IsLink(dir.File(c.output))) << c.name << ": the link kept";
    } else {
      EXPECT_EQ(r.exit_code, 2) << c.name << ": " << r.err;
      EXPECT_NE(r.err.find("symbolic link '" + std::string(c.link) + "'"), std::string::npos)
          << c.name << ": " << r.err;
      EXPECT_TRUE(ReadFile(dir.File("mine.png")) == "mine") << c.name;
    }
    EXPECT_EQ(dir.Names(), before) << c.name;
    EXPECT_EQ(NamesIn(dir.File("shared")), shared_before) << c.name;
  }
}

// Replacing a file or the folder of frames keeps its mode, narrower or
// wider than new files get.
TEST(OutputProtection, AReplacedOutputKeepsItsMode) {
  struct Case {
    std::vector<std::string> args;
    const char* target;
    mode_t mode;
    bool folder;
  };
  const Case cases[] = {
      {{"--display=none", "--dump-state=out.bin"}, "out.bin", 0600, false},
      {{"--display=none", "--dump-frames=out.bin"}, "out.bin", 0640, false},
      {{"--display=none", "--screenshot=1:out.png"}, "out.png", 0604, false},
      {{"--record=out.gif"}, "out.gif", 0666, false},
      {{"--make-exe=out.exe"}, "out.exe", 0750, false},
      {{"--record=frames/"}, "frames", 0700, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir.File(c.target);
    if (c.folder) {
      ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    } else {
      WriteFile(target, "old");
    }
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    std::vector<std::string> args = c.args;
    const bool recording = args[0].rfind("--record=", 0) == 0;
    if (recording) args.insert(args.end(), kShortShow.begin(), kShortShow.end());
    const ProgramRun r = RunIn(dir, args);
    EXPECT_EQ(r.exit_code, recording ? kShortShowExit : 0) << c.target << ": " << r.err;
    EXPECT_EQ(ModeOf(target), c.mode) << c.target;
    if (c.folder) {
      EXPECT_TRUE(IsPng(target + "/frame_000001.png")) << c.target;
    } else {
      EXPECT_NE(ReadFile(target), "old") << c.target << ": replaced";
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.target}) << c.target << ": no temporary";
  }
}

// A target the user may not write is refused before the show, however the
// program would manage to replace it.
TEST(OutputProtection, AWriteProtectedTargetIsRefusedBeforeTheShow) {
  struct Case {
    std::vector<std::string> args;
    const char* target;
    bool folder;
  };
  const Case cases[] = {
      {{"--display=none", "--dump-state=old.bin"}, "old.bin", false},
      {{"--display=none", "--dump-frames=old.bin"}, "old.bin", false},
      {{"--display=none", "--screenshot=1:old.png"}, "old.png", false},
      {{"--record=old.gif"}, "old.gif", false},
      {{"--make-exe=old.exe"}, "old.exe", false},
      {{"--record=frames/"}, "frames", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The user's own folder, so that only the target's mode stands in the way.
    ASSERT_EQ(chown(dir.path().c_str(), kOtherUser, kOtherUser), 0);
    const std::string target = dir.File(c.target);
    const mode_t mode = c.folder ? 0555 : 0444;
    if (c.folder) {
      ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    } else {
      WriteFile(target, "kept");
    }
    ASSERT_EQ(chown(target.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    const ProgramRun r = RunIn(dir, c.args, true);
    ASSERT_LT(r.exit_code, 126) << "ansiloader did not start as uid " << kOtherUser;
    EXPECT_EQ(r.exit_code, 2) << c.target << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.target << ": the show did not run";
    EXPECT_NE(r.err.find("is write-protected (Permission denied)"), std::string::npos)
        << c.target << ": " << r.err;
    EXPECT_EQ(ModeOf(target), mode) << c.target;
    if (c.folder) {
      EXPECT_TRUE(NamesIn(target).empty()) << c.target;
    } else {
      EXPECT_TRUE(ReadFile(target) == "kept") << c.target;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.target}) << c.target;
  }
}

// A file system mounted on the folder of frames, or a file mounted over a
// dump: rename cannot replace either, so they are refused before the show
// rather than after it.
TEST(OutputProtection, AMountPointIsRefusedBeforeTheShow) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("mounted").c_str(), 0755), 0);
  WriteFile(dir.File("under.bin"), "under");
  WriteFile(dir.File("over.bin"), "over");
  const Mounted tmpfs("tmpfs", dir.File("mounted"), "tmpfs", 0, "size=64k");
  const Mounted bound(dir.File("over.bin"), dir.File("under.bin"), nullptr, MS_BIND, nullptr);
  const std::vector<std::string> cases[] = {
      {"--record=mounted/"},
      {"--record=" + dir.File("mounted") + "/"},
      {"--display=none", "--dump-state=under.bin"},
  };
  for (const std::vector<std::string>& args : cases) {
    const ProgramRun r = RunIn(dir, args);
    EXPECT_EQ(r.exit_code, 2) << args.back() << ": " << r.err;
    EXPECT_EQ(r.out, "") << args.back() << ": the show did not run";
    EXPECT_NE(r.err.find("a mount point cannot be replaced"), std::string::npos)
        << args.back() << ": " << r.err;
    EXPECT_TRUE(NamesIn(dir.File("mounted")).empty()) << args.back();
    EXPECT_TRUE(ReadFile(dir.File("under.bin")) == "over") << args.back();
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"mounted", "over.bin", "under.bin"}));
}

// An existing empty folder of the user's, in a folder the user cannot
// write: the frames are staged inside it and moved into it at the end, and
// the folder stays the user's, with its mode.
TEST(OutputProtection, FramesGoIntoAnEmptyFolderWhoseParentIsNotWritable) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string frames = dir.File("frames");
  MakeFolder(frames, 0750, kOtherUser);
  std::vector<std::string> args = {"--record=frames/"};
  args.insert(args.end(), kShortShow.begin(), kShortShow.end());
  const ProgramRun r = RunIn(dir, args, true);
  ASSERT_NE(r.exit_code, 126) << "ansiloader did not start as uid " << kOtherUser;
  EXPECT_EQ(r.exit_code, kShortShowExit) << r.err;
  const std::vector<std::string> names = NamesIn(frames);
  ASSERT_GT(names.size(), 50u);
  EXPECT_EQ(names.front(), "frame_000001.png");
  EXPECT_EQ(names.back(), "frame_" + std::string(6 - std::to_string(names.size()).size(), '0') +
                              std::to_string(names.size()) + ".png")
      << "only the frames, numbered from 1";
  EXPECT_TRUE(IsPng(frames + "/" + names.back()));
  struct stat info {};
  ASSERT_EQ(stat(frames.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  EXPECT_EQ(info.st_uid, kOtherUser);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"frames"});
}

}  // namespace
