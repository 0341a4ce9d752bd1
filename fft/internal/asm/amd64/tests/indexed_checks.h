// Checks of the raw kernels that gather through a caller's permutation,
// shared by the tests of the SIMD sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/frame.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64::indexedchecks {

// A permutation shorter than n (or none) is refused before anything is
// touched; a full one is accepted.
template <class T>
void ExpectShortPermutationRefused(RawIndexedCodelet<T> kernel, std::int64_t n) {
  namespace ct = kernels::codelettest;
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(n);
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 9);
  const T mark{-7, 7};
  std::vector<std::int64_t> perm(static_cast<std::size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);  // any permutation will do for the refusal
  std::vector<T> dst(perm.size(), mark), scratch(perm.size(), mark);
  EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n - 1));
  EXPECT_FALSE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, nullptr, 0));
  ct::ExpectSameBits<T>(dst, std::vector<T>(perm.size(), mark), "dst after a refusal");
  ct::ExpectSameBits<T>(scratch, std::vector<T>(perm.size(), mark), "scratch after a refusal");
  EXPECT_TRUE(kernel(dst.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, perm.data(), n));
}

// The kernel reads src only through its table: the table composed with a
// permutation σ transforms x as the table itself transforms x∘σ, bit for bit.
template <class T>
void ExpectTableDecidesInputOrder(RawIndexedCodelet<T> kernel, std::span<const std::int64_t> table) {
  namespace ct = kernels::codelettest;
  const std::int64_t n = std::ssize(table);
  const std::size_t size = table.size();
  std::vector<std::int64_t> sigma(size);
  std::iota(sigma.begin(), sigma.end(), 0);
  std::shuffle(sigma.begin(), sigma.end(), std::mt19937_64(12));
  std::vector<std::int64_t> composed(size);
  for (std::size_t i = 0; i < size; ++i) composed[i] = sigma[static_cast<std::size_t>(table[i])];
  const std::vector<T> x = ct::MakeSignal<T>(ct::Signal::Random, n, 8);
  std::vector<T> shuffled(size);
  for (std::size_t j = 0; j < size; ++j) shuffled[j] = x[static_cast<std::size_t>(sigma[j])];
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(n);
  std::vector<T> got(size), want(size), scratch(size);
  ASSERT_TRUE(kernel(got.data(), n, x.data(), n, tw.data(), n, scratch.data(), n, composed.data(), n));
  ASSERT_TRUE(kernel(want.data(), n, shuffled.data(), n, tw.data(), n, scratch.data(), n, table.data(), n));
  ct::ExpectSameBits<T>(got, want, "composed table against shuffled input");
}

}  // namespace fft::amd64::indexedchecks
