// The AVX2 fixed-size codelets through the shared harness, and the radix-2
// family against a scalar model of its fused products.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/math/twiddle.h"

namespace fft::amd64 {
namespace {

namespace ct = kernels::codelettest;
using ct::LongerAliasedDst;
using ct::ScratchAfter;

// How a codelet treats its buffers. Registers: reads all of src, then writes
// dst only. WorkBuffer: reads all of src, writes its results to scratch when
// dst is src. Passes: like WorkBuffer, but dst must not overlap src otherwise.
// Matrix: reads all of src into scratch, whatever the aliasing.
enum class Work { Registers, WorkBuffer, Passes, Matrix };

// Fills the fields shared by every AVX2 case, then sets the buffer expectations from work; a field
// a branch does not assign keeps its CodeletCase default, so Passes leaves toleratesOverlap as
// declared there, and every branch but Matrix leaves scratchOutOfPlace as declared there.
template <class T>
ct::CodeletCase<T> avx2Case(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                            std::int64_t n, Work work, std::function<bool(std::int64_t)> unread) {
  ct::CodeletCase<T> c;
  c.name = std::move(name);
  c.forward = forward;
  c.inverse = inverse;
  c.n = n;
  c.exactSource = true;
  c.level = fftypes::SIMDAVX2;
  c.exact = ct::kExactImpulse | ct::kExactConstant;
  // unread is true for twiddle indices the codelet is expected to leave alone, and it is handed to
  // the harness as is.
  c.unreadTwiddle = std::move(unread);
  switch (work) {
    case Work::Registers:
      c.scratchInPlace = ScratchAfter::Untouched;
      c.longerAliasedDst = LongerAliasedDst::OutOfPlace;
      c.toleratesOverlap = true;
      break;
    case Work::WorkBuffer:
      c.scratchInPlace = ScratchAfter::HoldsResult;
      c.longerAliasedDst = LongerAliasedDst::InPlace;
      c.toleratesOverlap = true;
      break;
    case Work::Passes:
      c.scratchInPlace = ScratchAfter::HoldsResult;
      c.longerAliasedDst = LongerAliasedDst::InPlace;
      break;
    case Work::Matrix:
      c.scratchInPlace = ScratchAfter::Clobbered;
      c.scratchOutOfPlace = ScratchAfter::Clobbered;
      c.longerAliasedDst = LongerAliasedDst::OutOfPlace;
      c.toleratesOverlap = true;
      break;
  }
  return c;
}

// The entries an 8-point member reads besides W_1 to W_3.
std::function<bool(std::int64_t)> size8Reads(bool w0) {
  // True for 4 and up, and for 0 unless w0 is set: with w0 false the indices left are 1 to 3, with
  // w0 true they are 0 to 3.
  return [w0](std::int64_t k) { return k >= 4 || (k == 0 && !w0); };
}

template <class T>
ct::CodeletCase<T> radix2Case(std::string name, fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> inverse,
                              std::int64_t n) {
  // Sizes 8 and 16 take the Registers expectations and 32 and 64 take Passes; the predicate bound
  // n / 2 matches the model below, whose stages index only tw[0] to tw[n/2 − 1].
  auto c = avx2Case<T>(std::move(name), forward, inverse, n, n <= 16 ? Work::Registers : Work::Passes,
                       ct::TwiddlesReadOnly(0, n / 2));
  // The 32-point inverse scales on the way from its work buffer to dst.
  if (n == 32) c.scratchInPlace = ScratchAfter::HoldsUnscaledResult;
  return c;
}

// The registration call runs while this namespace-scope constant is initialized, before main
// starts. Size16Radix16's predicate leaves 0 to 4 and 6 as its readable indices.
const bool registered64 = ct::RegisterCodeletTests<complex64>(
    "AVX2Complex64",
    {
        avx2Case<complex64>("Size4Radix4", ForwardAVX2Size4Radix4Complex64Asm, InverseAVX2Size4Radix4Complex64Asm, 4,
                            Work::Registers, ct::TwiddlesReadOnly(0, 0)),
        avx2Case<complex64>("Size8Radix4", ForwardAVX2Size8Radix4Complex64Asm, InverseAVX2Size8Radix4Complex64Asm, 8,
                            Work::WorkBuffer, size8Reads(false)),
        avx2Case<complex64>("Size8Radix8", ForwardAVX2Size8Radix8Complex64Asm, InverseAVX2Size8Radix8Complex64Asm, 8,
                            Work::Registers, size8Reads(true)),
        radix2Case<complex64>("Size8Radix2", ForwardAVX2Size8Radix2Complex64Asm, InverseAVX2Size8Radix2Complex64Asm,
                              8),
        radix2Case<complex64>("Size16Radix2", ForwardAVX2Size16Radix2Complex64Asm,
                              InverseAVX2Size16Radix2Complex64Asm, 16),
        radix2Case<complex64>("Size32Radix2", ForwardAVX2Size32Radix2Complex64Asm,
                              InverseAVX2Size32Radix2Complex64Asm, 32),
        radix2Case<complex64>("Size64Radix2", ForwardAVX2Size64Radix2Complex64Asm,
                              InverseAVX2Size64Radix2Complex64Asm, 64),
        avx2Case<complex64>("Size16Radix16", ForwardAVX2Size16Radix16Complex64Asm,
                            InverseAVX2Size16Radix16Complex64Asm, 16, Work::Registers,
                            [](std::int64_t k) { return k == 5 || k > 6; }),
        avx2Case<complex64>("Size32Radix32", ForwardAVX2Size32Radix32Complex64Asm,
                            InverseAVX2Size32Radix32Complex64Asm, 32, Work::Matrix,
                            [](std::int64_t k) {
                              // Marks 11, 13, 16, 17, 19, 20 and everything from 22 as unread,
                              // leaving 0 to 10, 12, 14, 15, 18 and 21.
                              return k == 11 || k == 13 || k == 16 || k == 17 || k == 19 || k == 20 || k >= 22;
                            }),
    });

// The complex128 Size8Radix2 member goes through avx2Case with Registers and size8Reads(false),
// not through radix2Case, so it gets the size-8 predicate rather than one built from n / 2.
const bool registered128 = ct::RegisterCodeletTests<complex128>(
    "AVX2Complex128",
    {
        avx2Case<complex128>("Size8Radix4", ForwardAVX2Size8Radix4Complex128Asm,
                             InverseAVX2Size8Radix4Complex128Asm, 8, Work::WorkBuffer, size8Reads(false)),
        avx2Case<complex128>("Size8Radix8", ForwardAVX2Size8Radix8Complex128Asm,
                             InverseAVX2Size8Radix8Complex128Asm, 8, Work::Registers, size8Reads(false)),
        avx2Case<complex128>("Size8Radix2", ForwardAVX2Size8Radix2Complex128Asm,
                             InverseAVX2Size8Radix2Complex128Asm, 8, Work::Registers, size8Reads(false)),
    });

// ---- The radix-2 family against a scalar model ----

// t = w·b as the family forms it: (b.im·w.im, b.re·w.im) rounded, then one
// fused step per part; the inverse with the conjugate of w.
complex64 fusedProduct(complex64 b, complex64 w, bool inverse) {
  // Both cross terms are rounded to float first, and each w.re term enters through one fma.
  // Forward gives re = b.re·w.re − b.im·w.im and im = b.im·w.re + b.re·w.im; the inverse flips the
  // sign of both w.im terms. A plain complex multiply can differ in the last bit, which the
  // bit-for-bit test would catch.
  const float pRe = b.im * w.im, pIm = b.re * w.im;
  if (inverse) return {std::fma(b.re, w.re, pRe), std::fma(b.im, w.re, -pIm)};
  return {std::fma(b.re, w.re, -pRe), std::fma(b.im, w.re, pIm)};
}

// Radix-2 decimation in time on the bit-reversed order: the first stage adds
// and subtracts, every later butterfly multiplies, W_0 included.
std::vector<complex64> radix2Model(const std::vector<complex64>& x, const std::vector<complex64>& tw,
                                   bool inverse) {
  // bits is the smallest count with 2^bits ≥ n, 3 for n = 8; the reversal assumes n is a power of
  // two, as every size the test passes is.
  const std::size_t n = x.size();
  int bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  std::vector<complex64> v(n);
  for (std::size_t p = 0; p < n; ++p) {
    std::size_t r = 0;
    // Reverses the low bits of p: for n = 8, p = 1 (001) gives r = 4 (100) and p = 3 (011) gives r
    // = 6 (110).
    for (int b = 0; b < bits; ++b) r |= ((p >> b) & 1) << (bits - 1 - b);
    v[p] = x[r];
  }
  // The first stage pairs neighbours with no product, so it reads no twiddle.
  for (std::size_t p = 0; p < n; p += 2) {
    const complex64 a = v[p], b = v[p + 1];
    v[p] = {a.re + b.re, a.im + b.im};
    v[p + 1] = {a.re - b.re, a.im - b.im};
  }
  for (std::size_t h = 2; h < n; h *= 2) {
    for (std::size_t base = 0; base < n; base += 2 * h) {
      for (std::size_t j = 0; j < h; ++j) {
        const complex64 a = v[base + j];
        // The stride n / (2h) spreads each stage over the table: for n = 8, h = 2 reads tw[0] and
        // tw[2], and h = 4 reads tw[0] to tw[3]; j = 0 still goes through fusedProduct with W_0.
        const complex64 t = fusedProduct(v[base + j + h], tw[j * (n / (2 * h))], inverse);
        v[base + j] = {a.re + t.re, a.im + t.im};
        v[base + j + h] = {a.re - t.re, a.im - t.im};
      }
    }
  }
  if (inverse) {
    // Scaling happens once, after the last stage, as a multiply by the rounded reciprocal; for the
    // sizes tested, 1/n is a power of two and so exact.
    const float scale = 1.0f / static_cast<float>(n);
    for (complex64& y : v) y = {y.re * scale, y.im * scale};
  }
  return v;
}

TEST(AVX2Radix2Complex64, MatchesTheFusedModelBitForBit) {
  FFT_SKIP_UNLESS_SUPPORTED(fftypes::SIMDAVX2);
  using F = fftypes::CodeletFunc<complex64>;
  const struct {
    std::int64_t n;
    F forward, inverse;
  } members[] = {
      {8, ForwardAVX2Size8Radix2Complex64Asm, InverseAVX2Size8Radix2Complex64Asm},
      {16, ForwardAVX2Size16Radix2Complex64Asm, InverseAVX2Size16Radix2Complex64Asm},
      {32, ForwardAVX2Size32Radix2Complex64Asm, InverseAVX2Size32Radix2Complex64Asm},
      {64, ForwardAVX2Size64Radix2Complex64Asm, InverseAVX2Size64Radix2Complex64Asm},
  };
  for (const auto& m : members) {
    // The same table goes to the codelet and to the model, so a mismatch can only come from the
    // arithmetic.
    const std::vector<complex64> tw = math::ComputeTwiddleFactors<complex64>(m.n);
    for (const ct::NamedInput<complex64>& in : ct::StandardInputs<complex64>(m.n)) {
      for (bool inverse : {false, true}) {
        // Fresh dst and scratch for each run keep the call out of place with separate buffers.
        std::vector<complex64> dst(m.n), scratch(m.n);
        // ASSERT_TRUE ends the test if a codelet refuses, before its dst is compared.
        ASSERT_TRUE((inverse ? m.inverse : m.forward)(dst, in.values, tw, scratch));
        ct::ExpectSameBits<complex64>(dst, radix2Model(in.values, tw, inverse),
                                      std::to_string(m.n) + (inverse ? " inverse of " : " forward of ") + in.name);
      }
    }
  }
}

}  // namespace
}  // namespace fft::amd64
