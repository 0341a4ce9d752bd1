/*
 * Runs the 384-point AVX2 transform as three 128-point radix-4 sub-transforms framed by assembly
 * radix-3 and twiddle steps. At start-up, initDIT384Pools and the two table builders are called;
 * before that, accepts refuses every call. Parts<T> collects each precision's sub-transform
 * tables, buffer pools and step kernels, so forward384 and inverse384 are written only once. Each
 * call borrows a 384-value buffer and a 128-value sub-transform scratch through Lent, which hands
 * both back to their pools on every exit, including the early false returns.
 */
#include "fft/internal/kernels/dit_384_decomp_128x3_amd64_asm.h"

#include <algorithm>
#include <memory>

#include "fft/internal/asm/amd64/avx2.h"
#include "fft/internal/kernels/radix4_avx2_amd64.h"
#include "fft/internal/kernels/tables.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// These stay null until initDIT384Pools creates all four together, which is why accepts tests only
// the out pool of a precision.
DIT384Pool<complex64, 384>* dit384OutPoolC64 = nullptr;
DIT384Pool<complex64, 128>* dit384SubScratchPoolC64 = nullptr;
DIT384Pool<complex128, 384>* dit384OutPoolC128 = nullptr;
DIT384Pool<complex128, 128>* dit384SubScratchPoolC128 = nullptr;

void initDIT384Pools() {
  dit384OutPoolC64 = new DIT384Pool<complex64, 384>();
  dit384SubScratchPoolC64 = new DIT384Pool<complex64, 128>();
  dit384OutPoolC128 = new DIT384Pool<complex128, 384>();
  dit384SubScratchPoolC128 = new DIT384Pool<complex128, 128>();
}

// The table is sized by twiddleSizeRadix4AVX2 for dit384SubSize points and filled by
// prepareTwiddleRadix4AVX2 for the requested direction.
std::vector<complex64> newDIT384Sub128TwiddleC64(bool inverse) {
  std::vector<complex64> table(static_cast<std::size_t>(twiddleSizeRadix4AVX2(dit384SubSize)));
  prepareTwiddleRadix4AVX2(dit384SubSize, inverse, table);
  return table;
}

std::vector<complex128> newDIT384Sub128TwiddleC128(bool inverse) {
  std::vector<complex128> table(static_cast<std::size_t>(twiddleSizeRadix4AVX2Complex128(dit384SubSize)));
  prepareTwiddleRadix4AVX2Complex128(dit384SubSize, inverse, table);
  return table;
}

namespace {

// size is the whole transform and row is the length of each of its three rows, so size equals 3 ×
// row.
constexpr std::size_t size = 384;
constexpr std::size_t row = 128;

// A buffer lent by a pool for one call and given back on every way out.
template <class T, std::size_t N>
class Lent {
 public:
  // The buffer is taken from the pool at construction. Copying is deleted, so exactly one
  // destructor hands the buffer back.
  explicit Lent(DIT384Pool<T, N>* pool) : pool_(pool), buffer_(pool->Get()) {}
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  // The unique_ptr is moved into Put, so the pool owns the buffer again once the call ends.
  ~Lent() { pool_->Put(std::move(buffer_)); }
  // Row k covers elements k·128 through k·128 + 127; for example, Row(2) of a 384 buffer is
  // 256…383. On a 128 buffer only Row(0) is in range.
  std::span<T> Row(std::size_t k) { return std::span<T>(*buffer_).subspan(k * row, row); }
  std::span<T> All() { return *buffer_; }

 private:
  DIT384Pool<T, N>* pool_;
  std::unique_ptr<std::array<T, N>> buffer_;
};

// The package's tables, pools and step kernels of one precision.
template <class T>
struct Parts;

template <>
struct Parts<complex64> {
  // This is the inverse's 1/3 factor, multiplied into the real and imaginary parts of every
  // output.
  static constexpr float third = 0x1.555556p-2f;  // bits 0x3EAAAAAB
  static std::span<const complex64> table(bool inverse) {
    return inverse ? dit384Sub128InvTwiddleC64 : dit384Sub128FwdTwiddleC64;
  }
  static DIT384Pool<complex64, 384>* out() { return dit384OutPoolC64; }
  static DIT384Pool<complex64, 128>* sub() { return dit384SubScratchPoolC64; }
  // These are the assembly step kernels held as constexpr function pointers, so forward384 and
  // inverse384 call them through P without a branch on precision.
  static constexpr auto radix3Forward = amd64::radix3Butterflies384ForwardComplex64;
  static constexpr auto radix3Inverse = amd64::radix3Butterflies384InverseComplex64;
  static constexpr auto twiddle = amd64::applyTwiddle384Complex64;
  static constexpr auto conjTwiddle = amd64::applyConjTwiddle384Complex64;
};

template <>
struct Parts<complex128> {
  static constexpr double third = 0x1.5555555555555p-2;  // bits 0x3FD5555555555555
  static std::span<const complex128> table(bool inverse) {
    return inverse ? dit384Sub128InvTwiddleC128 : dit384Sub128FwdTwiddleC128;
  }
  static DIT384Pool<complex128, 384>* out() { return dit384OutPoolC128; }
  static DIT384Pool<complex128, 128>* sub() { return dit384SubScratchPoolC128; }
  static constexpr auto radix3Forward = amd64::radix3Butterflies384ForwardComplex128;
  static constexpr auto radix3Inverse = amd64::radix3Butterflies384InverseComplex128;
  static constexpr auto twiddle = amd64::applyTwiddle384Complex128;
  static constexpr auto conjTwiddle = amd64::applyConjTwiddle384Complex128;
};

// Every view holds 384 values and Init has built the tables and pools.
template <class T>
bool accepts(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch,
             bool inverse) {
  // Beyond the lengths, Init must have run: a null out pool, or a sub-transform table for this
  // direction shorter than twiddleSizeRadix4AVX2(128), refuses the call before anything is
  // written.
  return dst.size() >= size && src.size() >= size && twiddle.size() >= size && scratch.size() >= size &&
         Parts<T>::out() != nullptr && std::ssize(Parts<T>::table(inverse)) >= twiddleSizeRadix4AVX2(dit384SubSize);
}

template <class T>
bool forward384(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  using P = Parts<T>;
  if (!accepts(dst, src, twiddle, scratch, false)) return false;
  // All the steps work in place on scratch. When src already is scratch, the copy is skipped. Only
  // the first 384 values of src are read.
  if (src.data() != scratch.data()) std::copy_n(src.begin(), size, scratch.begin());
  // The radix-3 butterflies run first, then the twiddle multiply, both over scratch's 384 values,
  // with the caller's 384-entry table.
  P::radix3Forward(scratch.data(), size);
  P::twiddle(scratch.data(), size, twiddle.data());
  // The buffers are borrowed only after accepts has passed; if a sub-transform later fails, both
  // destructors still give them back.
  Lent<T, 128> sub(P::sub());
  Lent<T, 384> out(P::out());
  for (std::size_t k2 = 0; k2 < 3; ++k2) {
    // Row k2 of scratch is transformed into row k2 of out with the forward sub table. The first
    // false is the direction: inverse384 passes true in that place.
    if (!runRadix4AVX2<T>(out.Row(k2), scratch.subspan(k2 * row, row), P::table(false), sub.All(), false, false)) {
      return false;
    }
  }
  const std::span<const T> rows = out.All();
  // This loop interleaves the rows: for example, k1 = 5 writes dst[15], dst[16] and dst[17] from
  // out[5], out[133] and out[261]. dst is first written here, after src and scratch have been read
  // for the last time.
  for (std::size_t k1 = 0; k1 < row; ++k1) {
    dst[3 * k1] = rows[k1];
    dst[3 * k1 + 1] = rows[row + k1];
    dst[3 * k1 + 2] = rows[2 * row + k1];
  }
  return true;
}

template <class T>
bool inverse384(std::span<T> dst, std::span<const T> src, std::span<const T> twiddle, std::span<T> scratch) {
  using P = Parts<T>;
  if (!accepts(dst, src, twiddle, scratch, true)) return false;
  // In the inverse, the 384 buffer holds the de-interleaved input, so src is read in full before
  // scratch or dst is written.
  Lent<T, 384> in(P::out());
  const std::span<T> rows = in.All();
  // For example, k1 = 5 reads src[15], src[16] and src[17] into the rows at 5, 133 and 261.
  for (std::size_t k1 = 0; k1 < row; ++k1) {
    rows[k1] = src[3 * k1];
    rows[row + k1] = src[3 * k1 + 1];
    rows[2 * row + k1] = src[3 * k1 + 2];
  }
  Lent<T, 128> sub(P::sub());
  for (std::size_t k2 = 0; k2 < 3; ++k2) {
    // Row k2 of the buffer goes through the 128-point inverse into row k2 of scratch, so the later
    // steps run on scratch as in the forward.
    if (!runRadix4AVX2<T>(scratch.subspan(k2 * row, row), in.Row(k2), P::table(true), sub.All(), true, false)) {
      return false;
    }
  }
  // The conjugate twiddles come first, then the radix-3 butterflies: the forward's steps in
  // reverse order.
  P::conjTwiddle(scratch.data(), size, twiddle.data());
  P::radix3Inverse(scratch.data(), size);
  // The 1/3 comes last; together with the sub-transforms' 1/128 it gives 1/384. Each dst[i]
  // depends only on scratch[i].
  for (std::size_t i = 0; i < size; ++i) dst[i] = {scratch[i].re * P::third, scratch[i].im * P::third};
  return true;
}

}  // namespace

// These wrappers only select the precision; the templates deduce T from the spans.
bool forwardDIT384MixedComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return forward384(dst, src, twiddle, scratch);
}

bool inverseDIT384MixedComplex64(std::span<complex64> dst, std::span<const complex64> src,
                                 std::span<const complex64> twiddle, std::span<complex64> scratch) {
  return inverse384(dst, src, twiddle, scratch);
}

bool forwardDIT384MixedComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return forward384(dst, src, twiddle, scratch);
}

bool inverseDIT384MixedComplex128(std::span<complex128> dst, std::span<const complex128> src,
                                  std::span<const complex128> twiddle, std::span<complex128> scratch) {
  return inverse384(dst, src, twiddle, scratch);
}

}  // namespace fft::kernels
