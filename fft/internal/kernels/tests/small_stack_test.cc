// Hosts run audio and UI threads with small stacks. Every codelet of the
// family, at every size, must run on a thread with a 256 KiB stack, give the
// same bits as on the main thread, allocate nothing after its thread's first
// call, keep its working storage apart from other threads' and fail loudly
// when that storage cannot be had.
//
// This executable replaces the global allocation functions to count
// allocations and to make them fail; nothing else may share it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>

#include "fft/internal/kernels/tests/dit_cases.h"
#include "fft/internal/math/twiddle.h"

namespace {

// Per thread: the allocations made, and whether over-aligned ones (the
// working storage's) are to fail.
thread_local long allocationCount = 0;
thread_local bool failAlignedAllocations = false;

void* allocate(std::size_t size, std::size_t alignment) {
  ++allocationCount;
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  if (failAlignedAllocations) return nullptr;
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
// GCC sees these free() calls inlined after a call of the replaced operator
// new and, not looking into it, reports them as mismatched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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

// Runs body on a new thread with a 256 KiB stack and waits for it.
void onSmallStackThreads(std::size_t count, const std::function<void(std::size_t)>& body) {
  struct Start {
    const std::function<void(std::size_t)>* body;
    std::size_t index;
  };
  std::vector<Start> starts(count);
  std::vector<pthread_t> threads(count);
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
  for (std::size_t i = 0; i < count; ++i) {
    starts[i] = {&body, i};
    const auto run = [](void* arg) -> void* {
      const auto* start = static_cast<Start*>(arg);
      (*start->body)(start->index);
      return nullptr;
    };
    ASSERT_EQ(pthread_create(&threads[i], &attr, run, &starts[i]), 0);
  }
  for (pthread_t thread : threads) ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
}

template <class T>
void expectSameResults(const std::vector<Call<T>>& got, const std::vector<Call<T>>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(std::string(what) + ", call " + std::to_string(i) + " of size " + std::to_string(want[i].src.size()));
    ASSERT_TRUE(got[i].ok && want[i].ok);
    ct::ExpectSameBits<T>(got[i].dst, want[i].dst, "against the main thread");
  }
}

template <class T>
std::vector<Call<T>> onMainThread() {
  std::vector<Call<T>> calls = callsOfAllCodelets<T>();
  for (Call<T>& call : calls) call.run();
  return calls;
}

template <class T>
class SmallStack : public ditcases::InitialisedTest<T> {};
TYPED_TEST_SUITE(SmallStack, ditcases::ElementTypes);

// Every call twice on one small-stack thread; the second round must not
// allocate.
TYPED_TEST(SmallStack, EveryCodeletRunsAlikeWithoutLaterAllocations) {
  using T = TypeParam;
  std::vector<Call<T>> first = callsOfAllCodelets<T>();
  std::vector<Call<T>> second = callsOfAllCodelets<T>();
  long secondRoundAllocations = -1;
  onSmallStackThreads(1, [&](std::size_t) {
    for (Call<T>& call : first) call.run();
    const long before = allocationCount;
    for (Call<T>& call : second) call.run();
    secondRoundAllocations = allocationCount - before;
  });
  EXPECT_EQ(secondRoundAllocations, 0);
  const std::vector<Call<T>> want = onMainThread<T>();
  expectSameResults(first, want, "first round");
  expectSameResults(second, want, "second round");
}

// Threads running at once each work in storage of their own.
TYPED_TEST(SmallStack, ConcurrentThreadsKeepTheirOwnStorage) {
  using T = TypeParam;
  constexpr std::size_t kThreads = 4;
  std::vector<std::vector<Call<T>>> perThread(kThreads);
  for (auto& calls : perThread) calls = callsOfAllCodelets<T>();
  onSmallStackThreads(kThreads, [&](std::size_t i) {
    for (Call<T>& call : perThread[i]) call.run();
  });
  const std::vector<Call<T>> want = onMainThread<T>();
  for (const auto& calls : perThread) expectSameResults(calls, want, "concurrent thread");
}

// When a thread's working storage cannot be made, the call faults before it
// writes anything, and a later call on the same thread makes it.
TYPED_TEST(SmallStack, UnavailableWorkingStorageFaults) {
  using T = TypeParam;
  const ditcases::Case<T> c = ditcases::ofSize(ditcases::radix4Cases<T>(), 256);
  const std::vector<T> src = ct::MakeSignal<T>(ct::Signal::Random, 256, 5);
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(256);
  const std::vector<T> untouched(256, T{7, 7});
  std::vector<T> dst = untouched;
  std::vector<T> scratch = untouched;
  std::vector<T> retried(256);
  bool faulted = false;
  bool retryOk = false;
  onSmallStackThreads(1, [&](std::size_t) {
    failAlignedAllocations = true;
    try {
      c.forward(dst, src, twiddle, scratch);
    } catch (const std::logic_error&) {
      faulted = true;
    }
    failAlignedAllocations = false;
    retryOk = c.forward(retried, src, twiddle, scratch);
  });
  EXPECT_TRUE(faulted);
  EXPECT_TRUE(dst == untouched);
  EXPECT_TRUE(retryOk);
  ct::ExpectSameBits<T>(retried, ct::Transform<T>(c, false, src), "after the failed call");
}

}  // namespace
}  // namespace fft::kernels
