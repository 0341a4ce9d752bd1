// 128-point transform of complex128: the 64-point register transform of
// avx512_f64.h on the even inputs and then on the odd ones, joined by one
// radix-2 pass with constant W128^k. The work buffer (dst, or scratch when
// dst is src) carries exactly the odd inputs and the even half's result.
#include <cstdint>

#include "fft/internal/asm/amd64/avx512_f64.h"

namespace fft::amd64 {
namespace {

alignas(64) constexpr double p128Negodd[8] = {0.0, -0.0, 0.0, -0.0, 0.0, -0.0, 0.0, -0.0};
constexpr RegisterTransformTables p128Tables = registerTransformTables(oneTwentyEighth64);

// Vector kk, lane m: W128^(4·kk + m).
struct CombineTables {
  SplitTable s4k[16];
};
constexpr CombineTables combineTables() {
  CombineTables t{};
  for (int kk = 0; kk < 16; ++kk) {
    for (int lane = 0; lane < 4; ++lane) setLane(t.s4k[kk], lane, 4 * kk + lane, 128, 1.0);
  }
  return t;
}
constexpr CombineTables p128Combine = combineTables();

template <bool Inverse>
bool size128(complex128* dst, std::int64_t dstLen, const complex128* src, std::int64_t srcLen, const complex128*,
             std::int64_t twiddleLen, complex128* scratch, std::int64_t scratchLen) {
  if (!acceptsFixedSize(128, dstLen, srcLen, twiddleLen, scratchLen)) return false;
  complex128* work = dst == src ? scratch : dst;
  const V negImag = loadConst(p128Negodd);
  V v[16];
  // Each odd vector is stored only after the pair holding it has been read.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const V a = load(src + 8 * i), b = load(src + 8 * i + 4);
    v[i] = chunks<0, 2, 0, 2>(a, b);
    store(work + 4 * i, chunks<1, 3, 1, 3>(a, b));
  }
  transform64<Inverse>(v, p128Tables, oneTwentyEighth64, negImag);
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) store(work + 64 + 4 * i, v[i]);
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) v[i] = load(work + 4 * i);
  transform64<Inverse>(v, p128Tables, oneTwentyEighth64, negImag);
  // Each even result is read before the stores that may overwrite it.
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const V e = load(work + 64 + 4 * i);
    const V t = twiddleTable<Inverse>(v[i], p128Combine.s4k[i]);
    store(dst + 4 * i, add(e, t));
    store(dst + 64 + 4 * i, sub(e, t));
  }
  return true;
}

}  // namespace

FFT_AMD64_CODELET(forwardAVX512Size128Radix4Then2Complex128, complex128, size128<false>)
FFT_AMD64_CODELET(inverseAVX512Size128Radix4Then2Complex128, complex128, size128<true>)

}  // namespace fft::amd64
