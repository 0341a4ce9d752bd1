// Steady-state blocks allocate nothing. This executable replaces the C
// allocator's entry points with counting ones that forward to glibc; the
// module, built with its own static C++ runtime, reaches malloc through the
// dynamic linker, so its operator new lands here too, as does the host's.
// The sanitizers bring allocators of their own, so there the test skips.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tests/e2e/blocks.h"
#include "tests/module/classes.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESTS_COUNTING_ALLOCATOR 0
#else
#define TESTS_COUNTING_ALLOCATOR 1
#endif

#if TESTS_COUNTING_ALLOCATOR
namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
  count();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  count();
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
  count();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  count();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  count();
  void* p = __libc_memalign(align, n);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace tests::e2e {
namespace {

class AllocationTest : public ModuleFixture {
 protected:
  static void SetUpTestSuite() { OpenModule(TOVRAK_TEST_BUNDLE); }
};

TEST_F(AllocationTest, SteadyStateBlocksAllocateNothing) {
#if !TESTS_COUNTING_ALLOCATOR
  GTEST_SKIP() << "the sanitizers replace the allocator that this test counts";
#else
  // The counter itself must see allocations, or a zero proves nothing.
  counting = true;
  void* probe = std::malloc(16);
  counting = false;
  std::free(probe);
  ASSERT_EQ(allocations.exchange(0), 1);

  Instance in = create(module::ClassQuiet);
  in.start(48000, 256);

  // The module's own allocations are seen too: saving the state allocates.
  {
    FakeStream s;
    s.data.reserve(4096);
    counting = true;
    abi::tresult r = in.saveState(s);
    counting = false;
    ASSERT_EQ(r, abi::kResultOk);
    ASSERT_GT(allocations.exchange(0), 0);
  }

  // Blocks with 128 parameter changes over four parameters (a program change
  // among them), 128 note events, a playing transport and an output event
  // list, all made before counting.
  constexpr int kBlocks = 40;
  std::vector<std::unique_ptr<Block>> blocks;
  for (int n = 0; n < kBlocks; ++n) {
    auto b = std::make_unique<Block>(256);
    b->context.state = abi::kPlaying | abi::kTempoValid | abi::kProjectTimeMusicValid | abi::kContTimeValid;
    b->context.tempo = 120;
    b->context.projectTimeSamples = int64_t(n) * 256;
    std::vector<std::pair<int32_t, double>> level, tone, preset;
    for (int i = 0; i < 42; ++i) {
      level.push_back({(i * 6 + n) % 256, (i % 10) / 10.0});
      tone.push_back({(i * 5 + 3) % 256, (i % 7) / 7.0});
      preset.push_back({(i * 11) % 300, (i % 4) / 3.0});
    }
    b->changes.Add(module::BlocksLevel, level);
    b->changes.Add(module::BlocksTone, tone);
    b->changes.Add(module::BlocksPreset, preset);
    b->changes.Add(module::ProgramParameterID, {{128, (n % 4) / 3.0}, {200, NAN}});
    for (int i = 0; i < 128; ++i) b->events.events.push_back(noteEvent(i % 2 == 0, (i * 2) % 256, int16_t(i % 100)));
    blocks.push_back(std::move(b));
  }
  // Warm-up: the first blocks may size the queues they will keep.
  for (int n = 0; n < 4; ++n) ASSERT_EQ(in.process(blocks[size_t(n)]->Data()), abi::kResultOk);

  long before = allocations.load();
  for (int n = 4; n < kBlocks; ++n) {
    Block& b = *blocks[size_t(n)];
    abi::ProcessData* data = b.Data();
    b.output.events.clear();  // keeps its room
    if (n % 5 == 0) {  // left pending for the block
      ASSERT_EQ(in.set(module::ProgramParameterID, (n % 3) / 3.0), abi::kResultOk);
    }
    counting = true;
    abi::tresult r = in.process(data);
    counting = false;
    ASSERT_EQ(r, abi::kResultOk);
    ASSERT_EQ(b.output.events.size(), 128u) << n;  // every note echoed
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(in.processing(false), abi::kResultOk);
#endif
}

}  // namespace
}  // namespace tests::e2e
