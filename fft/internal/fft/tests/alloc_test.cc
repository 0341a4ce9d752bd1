// Once its stage tables exist the engine allocates nothing per transform.
// This executable replaces the global operator new with a counting one, so
// every allocation of the process through it is seen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "fft/internal/fft/scratch.h"
#include "fft/internal/fft/tests/engine_testing.h"
#include "fft/internal/fft/tests/leaf_testing.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* countedAlloc(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
// The nothrow forms too (std::stable_sort's buffer), so that every form
// pairs with the free below.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace fft::fft {
namespace {

using namespace enginetest;

// Counts the allocations of f.
template <class F>
long AllocationsOf(F f) {
  allocations = 0;
  counting = true;
  f();
  counting = false;
  return allocations.load();
}

template <class T>
class EngineAllocationTest : public EngineFixture {};

TYPED_TEST_SUITE(EngineAllocationTest, ElementTypes);

TYPED_TEST(EngineAllocationTest, SteadyTransformsAllocateNothing) {
  using T = TypeParam;
  // Every stage kind: tables (radix 2, 3, 5, 11, and 7 where AVX2 is
  // present), the wide scalar stage and the inline combine.
  const std::vector<std::vector<std::int64_t>> plans = {
      {3, 4, 5}, {7, 11}, {8, 3, 3}, {3, 4, 8}, {2, 8, 8}, {11, 11, 11}, {2, 3, 5, 7, 11},
  };
  for (const auto& radices : plans) {
    const std::int64_t n = ProductOf(radices);
    const std::vector<T> src = ct::MakeSignal<T>(ct::Signal::Random, n);
    const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(n);
    std::vector<T> dst(src.size());
    std::vector<T> work(src.size());
    for (bool inverse : {false, true}) {
      const auto run = [&] {
        Routines<T>::step()(dst, src, work, n, 1, 1, radices, twiddle, inverse, nullptr);
      };
      run();  // builds the tables
      EXPECT_EQ(AllocationsOf([&] {
                  for (int i = 0; i < 3; ++i) run();
                }),
                0)
          << Describe(radices, inverse);
    }
  }
}

// The leaf calls take their tables from the caches (the prepared one looked
// up by a signature too long for a short string) and their buffers from the
// pool.
TYPED_TEST(EngineAllocationTest, SteadyLeafTransformsAllocateNothing) {
  using T = TypeParam;
  registry::CodeletEntry<T> prepared = countingLeaf<T, 16>::Entry("dit16_prepared_leaf_of_the_allocation_test");
  prepared.TwiddleSize = plainTwiddleSize;
  prepared.PrepareTwiddle = preparePlain<T>;
  registry::CodeletEntry<T> plain = countingLeaf<T, 16>::Entry();
  const std::vector<std::int64_t> radices{3, 16};
  const std::vector<T> src = ct::MakeSignal<T>(ct::Signal::Random, 48);
  const std::vector<T> twiddle = math::ComputeTwiddleFactors<T>(48);
  std::vector<T> dst(src.size());
  std::vector<T> work(src.size());
  for (const registry::CodeletEntry<T>* leaf : {&prepared, &plain}) {
    for (bool inverse : {false, true}) {
      const auto run = [&] { Routines<T>::step()(dst, src, work, 48, 1, 1, radices, twiddle, inverse, leaf); };
      run();
      EXPECT_EQ(AllocationsOf([&] {
                  for (int i = 0; i < 3; ++i) run();
                }),
                0)
          << leaf->Signature << Describe(radices, inverse);
    }
  }
}

TEST(ScratchAllocationTest, ReturnedBuffersAreReused) {
  Init();
  mrScratchPool64->Put(getMRScratch64(256));
  EXPECT_EQ(AllocationsOf([] {
              for (int i = 0; i < 10; ++i) {
                auto a = getMRScratch64(200);
                mrScratchPool64->Put(std::move(a));
              }
            }),
            0);
}

}  // namespace
}  // namespace fft::fft
