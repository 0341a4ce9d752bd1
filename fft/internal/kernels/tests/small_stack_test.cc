// Hosts run audio and UI threads with small stacks. Every codelet of the
// family, at every size, must run on a thread with a 256 KiB stack, give the
// same bits as on the main thread, and allocate nothing after its thread's
// first call.
//
// This executable replaces the global allocation functions to count
// allocations; nothing else may share it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "fft/internal/kernels/kernels.h"
#include "fft/internal/kernels/tests/dit_cases.h"
#include "fft/internal/math/twiddle.h"

namespace {

std::atomic<long> allocationCount{0};

void* allocate(std::size_t size, std::size_t alignment) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace fft::kernels {
namespace {

namespace ct = codelettest;
using ditcases::Case;

constexpr std::size_t kSmallStack = 256 * 1024;

// One codelet call with its own buffers, made before the thread starts so
// that the thread itself allocates nothing but what the codelets do.
template <class T>
struct Call {
  fftypes::CodeletFunc<T> fn = nullptr;
  std::vector<T> src, twiddle, dst, scratch;
  bool ok = false;

  void run() { ok = fn(dst, src, twiddle, scratch); }
};

template <class T>
std::vector<Call<T>> callsOfAllCodelets() {
  std::vector<Call<T>> calls;
  for (const Case<T>& c : ditcases::allCases<T>()) {
    for (bool inverse : {false, true}) {
      Call<T> call;
      call.fn = inverse ? c.inverse : c.forward;
      call.src = ct::MakeSignal<T>(ct::Signal::Random, c.n, static_cast<std::uint64_t>(c.n));
      call.twiddle = math::ComputeTwiddleFactors<T>(c.n);
      call.dst.assign(call.src.size(), T{0, 0});
      call.scratch.assign(call.src.size(), T{0, 0});
      calls.push_back(std::move(call));
    }
  }
  return calls;
}

// Runs every call twice on one small-stack thread; the second round must not
// allocate.
template <class T>
struct Rounds {
  std::vector<Call<T>> first;
  std::vector<Call<T>> second;
  long secondRoundAllocations = -1;
};

template <class T>
void* runRounds(void* arg) {
  auto* rounds = static_cast<Rounds<T>*>(arg);
  for (Call<T>& call : rounds->first) call.run();
  const long before = allocationCount.load();
  for (Call<T>& call : rounds->second) call.run();
  rounds->secondRoundAllocations = allocationCount.load() - before;
  return nullptr;
}

template <class T>
class SmallStack : public ::testing::Test {
 protected:
  void SetUp() override { Init(); }
};
using ElementTypes = ::testing::Types<complex64, complex128>;
TYPED_TEST_SUITE(SmallStack, ElementTypes);

TYPED_TEST(SmallStack, EveryCodeletRunsAlikeWithoutLaterAllocations) {
  using T = TypeParam;
  Rounds<T> rounds{callsOfAllCodelets<T>(), callsOfAllCodelets<T>()};
  std::vector<Call<T>> onMain = callsOfAllCodelets<T>();
  for (Call<T>& call : onMain) call.run();

  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &runRounds<T>, &rounds), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);

  EXPECT_EQ(rounds.secondRoundAllocations, 0);
  for (std::size_t i = 0; i < onMain.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i) + " of size " + std::to_string(onMain[i].src.size()));
    ASSERT_TRUE(onMain[i].ok && rounds.first[i].ok && rounds.second[i].ok);
    ct::ExpectSameBits<T>(rounds.first[i].dst, onMain[i].dst, "first round against the main thread");
    ct::ExpectSameBits<T>(rounds.second[i].dst, onMain[i].dst, "second round against the main thread");
  }
}

}  // namespace
}  // namespace fft::kernels
