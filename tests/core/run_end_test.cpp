// How a run on the emulated PC ends: by a break request, by a host fault
// (heap misuse, an observer out of memory), by the program's end deep in
// the logic or by the routine returning. Each leaves through every frame
// between the machine operation and the run, so the objects on the way
// (on the routine's stack, in its std::function) are destroyed, those
// whose destructor still uses the machine too; the observers hear of the
// end, and the same machine runs again afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "machine/emulated/emulated_pc.h"
#include "machine/machine.h"

using emu::EmulatedPc;

namespace {

// A page buffer as a host routine would hold one: taken from the machine's
// heap and given back by its destructor, which counts itself.
class HeldBlock {
 public:
  explicit HeldBlock(int* destroyed) : destroyed_(destroyed), block_(HeapGet(kSize)) {}
  HeldBlock(const HeldBlock&) = delete;
  HeldBlock& operator=(const HeldBlock&) = delete;
  ~HeldBlock() {
    if (block_ != nullptr) HeapRelease(block_, kSize);
    ++*destroyed_;
  }

 private:
  static constexpr uint16_t kSize = 64;
  int* destroyed_;
  void* block_;
};

// `depth` nested calls, each holding a block, and then `end`.
void Nested(int depth, int* destroyed, const std::function<void()>& end) {
  HeldBlock held(destroyed);
  if (depth == 0)
    end();
  else
    Nested(depth - 1, destroyed, end);
}
constexpr int kDepth = 3;  // kDepth + 1 blocks held

// What the observer does to the run, and what it hears of its end.
enum class Trouble { kNone, kBreakAtRetrace, kBreakAtKeyRequest, kOutOfMemoryAtRetrace };

class TroubleMaker : public emu::MachineObserver {
 public:
  explicit TroubleMaker(Trouble trouble) : trouble_(trouble) {}
  void OnRetrace(const EmulatedPc&, const emu::RetraceEvent& event,
                 emu::FrontPanel& panel) override {
    if (event.frame != 2) return;
    if (trouble_ == Trouble::kBreakAtRetrace) panel.RequestBreak();
    if (trouble_ == Trouble::kOutOfMemoryAtRetrace) throw std::bad_alloc();
  }
  void OnKeyRequest(const EmulatedPc&, emu::FrontPanel& panel, bool) override {
    if (trouble_ == Trouble::kBreakAtKeyRequest) panel.RequestBreak();
  }
  void OnProgramEnd(const EmulatedPc&, int exit_code) override { ends.push_back(exit_code); }

  std::vector<int> ends;

 private:
  Trouble trouble_;
};

void WaitForever() {
  for (;;) BiosWaitMicroseconds(1000);
}

struct EndCase {
  const char* name;
  Trouble trouble;
  bool program;  // RunProgram (it must end), else Run
  std::function<void()> end;
  int exit_code;
  const char* fault;  // a part of HostFault(), or "" for none
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RunEnd : public testing::TestWithParam<EndCase> {};

TEST_P(RunEnd, UnwindsEveryFrameBetweenAndTheMachineRunsAgain) {
  const EndCase& c = GetParam();
  EmulatedPc pc;
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  pc.SetOutputDescriptor(null);
  pc.SetKeyDelayAfterWait(1'000'000'000);
  TroubleMaker observer(c.trouble);
  pc.AddObserver(&observer);

  int destroyed = 0;
  const auto captured = std::make_shared<int>(0);
  const std::function<void()> routine = [&destroyed, &c, captured] {
    Nested(kDepth, &destroyed, c.end);
  };
  const int exit_code = c.program ? pc.RunProgram(routine) : pc.Run(routine);
  EXPECT_EQ(exit_code, c.exit_code);
  EXPECT_EQ(destroyed, kDepth + 1) << "the routine's frames unwound";
  EXPECT_EQ(pc.HeapBlocks(), 0u) << "each destructor gave its block back";
  EXPECT_EQ(captured.use_count(), 2) << "the std::function holds its capture once";
  if (*c.fault == '\0')
    EXPECT_EQ(pc.HostFault(), "");
  else
    EXPECT_NE(pc.HostFault().find(c.fault), std::string::npos) << pc.HostFault();
  const std::vector<int> ended =
      c.exit_code >= 0 ? std::vector<int>{c.exit_code} : std::vector<int>{};
  EXPECT_EQ(observer.ends, ended);

  // The same machine again: it runs, and ends as a program ends (a break
  // requested stays requested, so that run ends at its first operation).
  const bool broken = c.exit_code == 255;
  destroyed = 0;
  EXPECT_EQ(pc.Run([&destroyed] { Nested(kDepth, &destroyed, [] { ProgramEnd(7); }); }),
            broken ? 255 : 7);
  EXPECT_EQ(destroyed, broken ? 0 : kDepth + 1);
  EXPECT_EQ(pc.HeapBlocks(), 0u);
  if (!broken) {
    pc.ScheduleKey(pc.NowNs() + 1'000'000, 0x1C0D);
    uint16_t key = 0;
    EXPECT_EQ(pc.Run([&key] { key = BiosReadKey(); }), -1);
    EXPECT_EQ(key, 0x1C0D);
  }
  close(null);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunEnd,
    testing::Values(
        EndCase{"BreakAtARetrace", Trouble::kBreakAtRetrace, false, WaitForever, 255, ""},
        EndCase{"BreakAtAKeyRequest", Trouble::kBreakAtKeyRequest, false, [] { BiosReadKey(); },
                255, ""},
        EndCase{"HeapMisuse", Trouble::kNone, false,
                [] {
                  static uint8_t not_the_heaps[16];
                  HeapRelease(not_the_heaps, sizeof not_the_heaps);
                },
                EmulatedPc::kExitHostFault, "heap block"},
        EndCase{"ObserverOutOfMemory", Trouble::kOutOfMemoryAtRetrace, false, WaitForever,
                EmulatedPc::kExitHostFault, "out of memory"},
        // The whole show: its end comes from the logic's own frames.
        EndCase{"ProgramEndInTheLogic", Trouble::kNone, true, LoaderMain, 0, ""},
        EndCase{"ProgramEnd", Trouble::kNone, true, [] { ProgramEnd(9); }, 9, ""},
        EndCase{"RoutineReturns", Trouble::kNone, false, [] { BiosWaitMicroseconds(10); }, -1, ""},
        EndCase{"ProgramReturns", Trouble::kNone, true, [] { BiosWaitMicroseconds(10); },
                EmulatedPc::kExitHostFault, "returned without ending"}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

}  // namespace
