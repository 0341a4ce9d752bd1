#include "fft/internal/fft/scratch.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fft/internal/fft/fft.h"

namespace fft::fft {
namespace {

// Other tests of the binary leave buffers in the pools: idle ones are taken
// out (and freed) until the pool hands out a new, empty buffer.
template <class T>
void drain(base::Pool<ScratchBuffer<T>>* pool) {
  while (pool->Get()->capacity != 0) {
  }
}

TEST(ScratchTest, PooledBuffersKeepTheirStorage) {
  Init();
  drain(mrScratchPool64);
  drain(mrScratchPool128);
  auto a = getMRScratch64(10);
  EXPECT_EQ(a->View().size(), 10u);
  a->View()[9] = {1, 2};
  const fftypes::complex64* storage = a->storage.get();
  mrScratchPool64->Put(std::move(a));

  auto b = getMRScratch64(6);  // shorter, within its capacity
  EXPECT_EQ(b->storage.get(), storage);
  EXPECT_EQ(b->View().size(), 6u);
  EXPECT_EQ(b->capacity, 10u);
  mrScratchPool64->Put(std::move(b));

  auto c = getMRScratch64(10);  // lengthened again: the old values are still there
  EXPECT_EQ(c->View()[9], (fftypes::complex64{1, 2}));
  mrScratchPool64->Put(std::move(c));

  auto d = getMRScratch64(11);
  EXPECT_EQ(d->capacity, 11u);
  EXPECT_EQ(d->View().size(), 11u);
  mrScratchPool64->Put(std::move(d));

  auto e = getMRScratch128(3);
  EXPECT_EQ(e->View().size(), 3u);
  mrScratchPool128->Put(std::move(e));
  EXPECT_EQ(getMRScratch128(0)->View().size(), 0u);
  EXPECT_THROW(getMRScratch128(-1), std::out_of_range);
}

}  // namespace
}  // namespace fft::fft
