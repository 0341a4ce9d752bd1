// Conformance suite for a SIMD form of the vector-math operations, run on the
// current processor against the generic form. Included by exactly one test
// file per form, which adds a FormEnvironment with the form's Init and
// instantiates the suite with the form's registered name and lane count
// (64-bit lanes; the float kernels have twice as many).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "vectormath/arch/generic/generic.h"
#include "vectormath/cpu/features.h"
#include "vectormath/internal/registry/registry.h"

namespace vectormath::conformance {

// Parameter of the suite: name picks the registry entry under test, and lanes is L, which sizes
// the test lengths and drives the reduction models; the float tests use 2L.
struct FormSpec {
  const char* name;  // registered entry name
  size_t lanes;      // doubles per vector
};

// Uses the entry name as gtest's parameter suffix, so the run is reported as .../sse2 rather than
// .../0; the name must then hold only letters, digits and underscores.
inline std::string PrintForm(const ::testing::TestParamInfo<FormSpec>& info) {
  return info.param.name;
}

// Compares by bit pattern rather than ==, so -0.0 differs from +0.0, and two NaNs with the same
// payload count as equal where == would call them unequal.
inline uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }
inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// A buffer whose view starts at an odd element (8 mod 16 bytes at best) and is
// fenced by canaries on both sides.
template <class T>
class Fenced {
 public:
  // For double the view starts 40 bytes into the storage, and for float 20 bytes (4 mod 16), so
  // even well-aligned storage pushes the kernels onto their unaligned loads.
  static constexpr size_t kPad = 5;
  // The storage holds kPad canaries before the window and kPad+1 after it, all set to canary().
  // For n=3 that is 14 elements: the window is 5..7 and the fences are 0..4 and 8..13. The window
  // also holds canaries until fill is called.
  explicit Fenced(size_t n) : n_(n), store_(n + 2 * kPad + 1, canary()) {}
  std::span<T> view() { return std::span<T>(store_.data() + kPad, n_); }
  std::span<const T> cview() const { return std::span<const T>(store_.data() + kPad, n_); }
  // Copies the first n values of v, so v must hold at least n. The fences are not touched, so
  // refilling between calls does not hide an earlier overrun.
  void fill(const std::vector<T>& v) {
    for (size_t i = 0; i < n_; ++i) store_[kPad + i] = v[i];
  }
  // Any write outside the window that changes a fence slot's bits is reported; only a write of
  // exactly the canary value would go unseen.
  bool fencesIntact() const {
    for (size_t i = 0; i < store_.size(); ++i) {
      if (i >= kPad && i < kPad + n_) continue;
      if (Bits(store_[i]) != Bits(canary())) return false;
    }
    return true;
  }
  // Returns a copy of the window, so later kernel calls cannot change a value that has already
  // been collected for ExpectSameBits.
  std::vector<T> values() const { return std::vector<T>(cview().begin(), cview().end()); }

 private:
  // -1234.5 is exact in both float and double, so the cast gives the same canary value in either
  // buffer type.
  static T canary() { return static_cast<T>(-1234.5); }
  size_t n_;
  std::vector<T> store_;
};

// The same seed and n give the same values within one build. The draws are made as double and then
// cast, so float values round once.
template <class T>
std::vector<T> RandomValues(size_t n, uint64_t seed, bool specials) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> dist(-100.0, 100.0);
  std::vector<T> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<T>(dist(rng));
  if (specials && n > 0) {
    const T pool[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                      -std::numeric_limits<T>::infinity(), static_cast<T>(-0.0),
                      std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::max()};
    // Overwrites every third index k with a special value placed at (k*7)%n. For n=8, k takes 0, 3
    // and 6, which land at positions 0, 5 and 2. When 7 and n share a factor, positions repeat and
    // the later write wins.
    for (size_t k = 0; k < n; k += 3) v[(k * 7) % n] = pool[k % 6];
  }
  return v;
}

// A size mismatch ASSERT returns only from this helper, not from the calling test. Each differing
// element adds its own failure carrying the index and both values.
template <class T>
void ExpectSameBits(const std::vector<T>& got, const std::vector<T>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(Bits(got[i]), Bits(want[i])) << what << " element " << i << ": " << got[i] << " vs "
                                           << want[i];
  }
}

// Reference model of the SIMD reductions: L lane accumulators over the first
// L*floor(n/L) terms, combined in lane order, then the rest one by one.
inline double LaneSum(const std::vector<double>& t, size_t L) {
  const size_t n = t.size();
  double s = 0.0;
  size_t i = 0;
  // Below L terms no lane is used: s stays 0.0 and only the plain loop runs, as in the kernels' n
  // >= 2 branch.
  if (n >= L) {
    std::vector<double> acc(L, 0.0);
    for (; i + L <= n; i += L) {
      for (size_t j = 0; j < L; ++j) acc[j] = acc[j] + t[i + j];
    }
    // The lanes are combined from acc[0] upward. For t={1,2,3,4,5} and L=2: acc0=1+3=4,
    // acc1=2+4=6, s=10, then the tail adds 5 to give 15.
    s = acc[0];
    for (size_t j = 1; j < L; ++j) s = s + acc[j];
  }
  for (; i < n; ++i) s = s + t[i];
  return s;
}

// The processor's maximum: m when m > v, otherwise v.
inline double HwMax(double m, double v) { return m > v ? m : v; }

// Models the SIMD maxAbs for any L. The first L absolute values seed the lanes, later vectors fold
// in with HwMax, the lanes combine from lane 0 upward, and the tail follows one by one. HwMax
// drops a NaN held in m at the next comparison, so a NaN result can only come from the value
// compared last.
inline double LaneMaxAbs(const std::vector<double>& x, size_t L) {
  const size_t n = x.size();
  double m;
  size_t i;
  if (n >= L) {
    std::vector<double> lane(L);
    for (size_t j = 0; j < L; ++j) lane[j] = std::fabs(x[j]);
    for (i = L; i + L <= n; i += L) {
      for (size_t j = 0; j < L; ++j) lane[j] = HwMax(lane[j], std::fabs(x[i + j]));
    }
    m = lane[0];
    for (size_t j = 1; j < L; ++j) m = HwMax(m, lane[j]);
  } else {
    // The short branch reads x[0], so n must be at least 1; MaxAbsFollowsTheLaneRule skips n == 0
    // for this reason.
    m = std::fabs(x[0]);
    i = 1;
  }
  for (; i < n; ++i) m = HwMax(m, std::fabs(x[i]));
  return m;
}

// Files the tested form's entry and the generic one before any test runs.
class FormEnvironment : public ::testing::Environment {
 public:
  explicit FormEnvironment(void (*formInit)()) : formInit_(formInit) {}
  // Files the form's entry first and then generic's, in the start-up order the headers give. Both
  // Inits are idempotent per their headers, so a repeated environment adds no duplicates.
  void SetUp() override {
    formInit_();
    generic::Init();
  }

 private:
  // Plain function pointer to the form's Init; it must be non-null, because SetUp calls it
  // unchecked.
  void (*formInit_)();
};

class SIMDConformance : public ::testing::TestWithParam<FormSpec> {
 protected:
  // Scans every entry; if several share the form's name, the last one wins. The ASSERT_EQ fails
  // unless a generic entry was copied in. A gtest fatal failure in SetUp also skips the test body.
  void SetUp() override {
    const FormSpec& spec = GetParam();
    bool found = false;
    for (const registry::OpEntry& e : registry::Global().Entries()) {
      if (e.Name == spec.name) {
        form_ = e;
        found = true;
      }
      if (e.Name == "generic") generic_ = e;
    }
    ASSERT_TRUE(found) << spec.name << " is not registered";
    ASSERT_EQ(generic_.Name, "generic");
    // A form the processor cannot run is skipped, not failed, and only after the registration
    // checks, so a missing entry fails on any machine.
    if (!cpu::Supports(form_.SIMDLevel)) {
      GTEST_SKIP() << "processor lacks " << cpu::String(form_.SIMDLevel) << "; form "
                   << spec.name << " not run";
    }
  }

  // 0, 1, L-1, L, L+1, 2L+3 and a longer odd count.
  std::vector<size_t> counts(size_t L) const {
    // For L=2 the counts are {0,1,1,2,3,7,21}, and for the float L of 4 they are
    // {0,1,3,4,5,11,37}. They cover empty input, a tail only, exactly one vector, a vector plus a
    // tail, and longer runs. Duplicates simply run twice.
    std::vector<size_t> c = {0, 1, L - 1, L, L + 1, 2 * L + 3, 8 * L + 5};
    return c;
  }
  size_t L() const { return GetParam().lanes; }

  // Copies of the registry entries taken in SetUp; each test calls their operation slots directly.
  registry::OpEntry form_;
  registry::OpEntry generic_;
};

// Runs op on the form and on generic with three inputs and compares dst.
#define VM_COMPARE_ELEMENTWISE(slot, ...)                                                    \
  do {                                                                                        \
    for (size_t n : counts(L())) {                                                            \
      const auto a = RandomValues<double>(n, 1 + n, true);                                    \
      const auto b = RandomValues<double>(n, 2 + n, true);                                    \
      const auto c = RandomValues<double>(n, 3 + n, true);                                    \
      Fenced<double> fa(n), fb(n), fc(n), got(n), want(n);                                    \
      fa.fill(a);                                                                             \
      fb.fill(b);                                                                             \
      fc.fill(c);                                                                             \
      got.fill(c);                                                                            \
      want.fill(c);                                                                           \
      form_.slot(got.view(), __VA_ARGS__);                                                    \
      generic_.slot(want.view(), __VA_ARGS__);                                                \
      ExpectSameBits(got.values(), want.values(), std::string(#slot) + " n=" + std::to_string(n)); \
      EXPECT_TRUE(got.fencesIntact()) << #slot << " n=" << n;                                 \
    }                                                                                         \
  } while (0)

// Each call reseeds from n, so every slot sees the same inputs at a given length. got and want
// both start as c, so in-place slots, whose dst is also an input, begin from identical data. With
// the special values included, bit equality also requires matching NaN payloads and signed zeros.
TEST_P(SIMDConformance, ElementwiseMatchGenericBitForBit) {
  VM_COMPARE_ELEMENTWISE(AddBlock, fa.cview(), fb.cview());
  VM_COMPARE_ELEMENTWISE(AddBlockInPlace, fa.cview());
  VM_COMPARE_ELEMENTWISE(MulBlock, fa.cview(), fb.cview());
  VM_COMPARE_ELEMENTWISE(MulBlockInPlace, fa.cview());
  VM_COMPARE_ELEMENTWISE(ScaleBlock, fa.cview(), 0.7);
  VM_COMPARE_ELEMENTWISE(ScaleBlockInPlace, -1.3);
  VM_COMPARE_ELEMENTWISE(AddMulBlock, fa.cview(), fb.cview(), 0.3);
  VM_COMPARE_ELEMENTWISE(MulAddBlock, fa.cview(), fb.cview(), fc.cview());
  VM_COMPARE_ELEMENTWISE(Magnitude, fa.cview(), fb.cview());
  VM_COMPARE_ELEMENTWISE(Power, fa.cview(), fb.cview());
  // The slot is null for sse2, so that form skips this comparison.
  if (form_.AddScaledBlockInPlace != nullptr) {
    VM_COMPARE_ELEMENTWISE(AddScaledBlockInPlace, fa.cview(), 1.1);
  }
}

// Passes dst as an input: a is overwritten by AddBlock and then fed to Magnitude in place, so each
// kernel must match generic's read-then-write order per element.
TEST_P(SIMDConformance, OutputThatIsAnInputMatchesGeneric) {
  for (size_t n : counts(L())) {
    auto a = RandomValues<double>(n, 10 + n, false);
    const auto b = RandomValues<double>(n, 20 + n, false);
    auto want = a;
    form_.AddBlock(a, a, b);
    generic_.AddBlock(want, want, b);
    ExpectSameBits(a, want, "AddBlock aliased n=" + std::to_string(n));
    form_.Magnitude(a, a, b);
    generic_.Magnitude(want, want, b);
    ExpectSameBits(a, want, "Magnitude aliased n=" + std::to_string(n));
  }
}

// 1e200 squared overflows to +inf before sqrt, so every element must be inf; a scaled hypot would
// return 1e200 instead. Length 2L+3 covers both vectors and the tail.
TEST_P(SIMDConformance, MagnitudeOverflowsLikeGeneric) {
  std::vector<double> re(2 * L() + 3, 1e200), im(2 * L() + 3, 0.0), dst(2 * L() + 3);
  form_.Magnitude(dst, re, im);
  for (double v : dst) EXPECT_EQ(v, std::numeric_limits<double>::infinity());
}

// With e=2^-30, the exact product (1+e)(1-e) is 1-2^-60, which rounds to 1.0, and adding -1 gives
// +0.0. A fused multiply-add keeps the exact product and returns -2^-60, which fails the bit
// check.
TEST_P(SIMDConformance, MulAddIsNotFused) {
  const double e = std::ldexp(1.0, -30);
  const size_t n = 2 * L() + 3;
  std::vector<double> a(n, 1 + e), b(n, 1 - e), c(n, -1), dst(n, 5);
  form_.MulAddBlock(dst, a, b, c);
  for (double v : dst) EXPECT_EQ(Bits(v), Bits(0.0));
}

// The float kernels have twice the lanes, so the counts use Lf=2L. cw and sw come from separate
// draws, so they stay within [-1,1] without forming a matching pair, and dc lies in [-1,1).
TEST_P(SIMDConformance, RotateDecayMatchGenericBitForBit) {
  const size_t Lf = 2 * L();
  for (size_t n : counts(Lf)) {
    const auto re = RandomValues<float>(n, 30 + n, true);
    const auto im = RandomValues<float>(n, 31 + n, true);
    auto cw = RandomValues<float>(n, 32 + n, false);
    auto sw = RandomValues<float>(n, 33 + n, false);
    auto dc = RandomValues<float>(n, 34 + n, false);
    const auto gain = RandomValues<float>(n, 35 + n, false);
    const auto dst0 = RandomValues<float>(n, 36 + n, true);
    for (size_t i = 0; i < n; ++i) {
      cw[i] = std::cos(cw[i]);
      sw[i] = std::sin(sw[i]);
      dc[i] = dc[i] / 100.0f;
    }
    Fenced<float> r1(n), i1(n), r2(n), i2(n), d1(n), d2(n);
    r1.fill(re);
    i1.fill(im);
    r2.fill(re);
    i2.fill(im);
    form_.RotateDecayComplexF32(r1.view(), i1.view(), cw, sw, dc);
    generic_.RotateDecayComplexF32(r2.view(), i2.view(), cw, sw, dc);
    const std::string what = "rotate n=" + std::to_string(n);
    ExpectSameBits(r1.values(), r2.values(), what + " re");
    ExpectSameBits(i1.values(), i2.values(), what + " im");
    EXPECT_TRUE(r1.fencesIntact() && i1.fencesIntact()) << what;

    // The first pass rewrote r1, i1, r2 and i2, so all are refilled before the accumulate pass.
    r1.fill(re);
    i1.fill(im);
    r2.fill(re);
    i2.fill(im);
    d1.fill(dst0);
    d2.fill(dst0);
    form_.RotateDecayAccumulateF32(d1.view(), r1.view(), i1.view(), cw, sw, dc, gain);
    generic_.RotateDecayAccumulateF32(d2.view(), r2.view(), i2.view(), cw, sw, dc, gain);
    ExpectSameBits(r1.values(), r2.values(), what + " acc re");
    ExpectSameBits(i1.values(), i2.values(), what + " acc im");
    ExpectSameBits(d1.values(), d2.values(), what + " acc dst");
    EXPECT_TRUE(d1.fencesIntact() && r1.fencesIntact() && i1.fencesIntact()) << what;
  }
}

// Length 4L+1 runs two float vectors plus a one-element tail.
TEST_P(SIMDConformance, RotateDecayIdentityAndQuarterTurn) {
  const size_t n = 4 * L() + 1;
  std::vector<float> re(n), im(n);
  for (size_t i = 0; i < n; ++i) {
    re[i] = static_cast<float>(i) + 0.5f;
    im[i] = -static_cast<float>(i) - 0.25f;  // no zeros: 0 + -0 would give +0
  }
  const auto re0 = re, im0 = im;
  const std::vector<float> one(n, 1.0f), zero(n, 0.0f);
  // With cos=1, sin=0 and decay=1: re*1 - 0*im gives re exactly, and 0*re + 1*im gives im, because
  // im is never zero.
  form_.RotateDecayComplexF32(re, im, one, zero, one);
  ExpectSameBits(re, re0, "identity re");
  ExpectSameBits(im, im0, "identity im");
  // With cos=0 and sin=1: 0*re - im gives -im, and re + 0*im gives re. The results are exact, so
  // == holds.
  form_.RotateDecayComplexF32(re, im, zero, one, one);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(re[i], -im0[i]);
    EXPECT_EQ(im[i], re0[i]);
  }
}

// For every count and start position, both copies of the state get identical seeded words. The
// test expects four position steps per element, wrapping at 64: n=3 from pos 63 returns (63+12)%64
// = 11.
TEST_P(SIMDConformance, DitherMatchesGenericSampleStateAndPosition) {
  for (size_t n : counts(L())) {
    for (int64_t pos : {0, 1, 37, 63}) {
      registry::TPDFState s1, s2;
      std::mt19937 rng(static_cast<uint32_t>(n * 64 + pos));
      for (auto& w : s1) w = rng();
      s2 = s1;
      Fenced<double> got(n), want(n);
      const auto base = RandomValues<double>(n, 40 + n, false);
      got.fill(base);
      want.fill(base);
      const std::string what = "n=" + std::to_string(n) + " pos=" + std::to_string(pos);
      int64_t p1 = form_.GenerateTPDF(got.view(), 1.0 / 2147483648.0, &s1, pos);
      int64_t p2 = generic_.GenerateTPDF(want.view(), 1.0 / 2147483648.0, &s2, pos);
      EXPECT_EQ(p1, p2) << what;
      EXPECT_EQ(p1, (pos + 4 * static_cast<int64_t>(n)) % 64) << what;
      EXPECT_EQ(s1, s2) << what;
      ExpectSameBits(got.values(), want.values(), "GenerateTPDF " + what);
      // AddDitherTPDF continues from the returned position, on top of the noise just generated, so
      // the state and position handover between the two calls is checked too.
      p1 = form_.AddDitherTPDF(got.view(), 3.0, &s1, p1);
      p2 = generic_.AddDitherTPDF(want.view(), 3.0, &s2, p2);
      EXPECT_EQ(p1, p2) << what;
      EXPECT_EQ(s1, s2) << what;
      ExpectSameBits(got.values(), want.values(), "AddDitherTPDF " + what);
      EXPECT_TRUE(got.fencesIntact()) << what;
    }
  }
}

// Three samples from position 6, then two from the returned position, must equal one five-sample
// generic call (ending at 6+20 = 26). The returned position and the state therefore carry
// everything needed across calls.
TEST_P(SIMDConformance, DitherSplitCallsMatchOneGenericCall) {
  registry::TPDFState s1, s2;
  std::mt19937 rng(7);
  for (auto& w : s1) w = rng();
  s2 = s1;
  std::vector<double> got(5), want(5);
  int64_t p = form_.GenerateTPDF(std::span<double>(got).first(3), 0.25, &s1, 6);
  p = form_.GenerateTPDF(std::span<double>(got).subspan(3), 0.25, &s1, p);
  const int64_t q = generic_.GenerateTPDF(want, 0.25, &s2, 6);
  EXPECT_EQ(p, q);
  EXPECT_EQ(s1, s2);
  ExpectSameBits(got, want, "split");
}

// The reference is LaneSum, not generic, because lane order changes the rounding. DotProduct's
// terms are rounded products summed by LaneSum, which models a multiply and then a separate add.
TEST_P(SIMDConformance, SumAndDotProductFollowTheLaneOrder) {
  for (size_t n : counts(L())) {
    const auto x = RandomValues<double>(n, 50 + n, false);
    const auto y = RandomValues<double>(n, 51 + n, false);
    Fenced<double> fx(n), fy(n);
    fx.fill(x);
    fy.fill(y);
    std::vector<double> terms(n);
    for (size_t i = 0; i < n; ++i) terms[i] = x[i] * y[i];
    const std::string what = "n=" + std::to_string(n);
    EXPECT_EQ(Bits(form_.Sum(fx.cview())), Bits(LaneSum(x, L()))) << what;
    EXPECT_EQ(Bits(form_.DotProduct(fx.cview(), fy.cview())), Bits(LaneSum(terms, L()))) << what;
    // For sse2 this covers only n = 0 and n = 1.
    if (n < L()) {
      // Below one vector the SIMD forms add left to right like the generic one.
      EXPECT_EQ(Bits(form_.Sum(fx.cview())), Bits(generic_.Sum(fx.cview()))) << what;
      EXPECT_EQ(Bits(form_.DotProduct(fx.cview(), fy.cview())),
                Bits(generic_.DotProduct(fx.cview(), fy.cview())))
          << what;
    }
  }
}

TEST_P(SIMDConformance, ReductionSpecialValues) {
  const double big = std::ldexp(1.0, 53);
  const std::vector<double> cancel = {1, 1, 1, 1, 1, 1, big, -big};
  // For L=2 the even lane is 1+1+1+2^53, which rounds to 2^53+4, and the odd lane is 3-2^53, which
  // is exact; together they give 7. For L=4 the lanes are 2, 2, 2^53 and 1-2^53, which sum to 5.
  // Generic adds 6 to 2^53 exactly and returns 6.
  const double wantCancel = L() == 2 ? 7 : 5;
  EXPECT_EQ(form_.Sum(cancel), wantCancel);
  EXPECT_EQ(generic_.Sum(cancel), 6);
  // With L=2 each lane adds five 0.1 values to exactly 0.5, so the total is 1.0.
  EXPECT_EQ(form_.Sum(std::vector<double>(10, 0.1)), 1.0);
  EXPECT_EQ(Bits(form_.Sum({})), Bits(0.0));
  EXPECT_EQ(Bits(form_.DotProduct({}, cancel)), Bits(0.0));
  EXPECT_EQ(Bits(form_.MaxAbs({})), Bits(0.0));

  // Lengths 7 and 5: four products in one vector (for AVX2) and one more term.
  const std::vector<double> a = {1, 2, 3, 4, 5, 6, 7}, b = {1, 10, 100, 1000, 10000};
  // DotProduct uses the shorter length 5: 1 + 20 + 300 + 4000 + 50000 = 54321.
  EXPECT_EQ(form_.DotProduct(a, b), 54321);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // For L=2 the lanes start as (NaN, 1), and folding in (2, 3) gives (2, 3), because NaN > 2 is
  // false. Combining gives 3, and the tail value 4 then wins.
  EXPECT_EQ(form_.MaxAbs(std::vector<double>{nan, 1, 2, 3, 4}), 4);
  EXPECT_TRUE(std::isnan(generic_.MaxAbs(std::vector<double>{nan, 1, 2, 3, 4})));
  EXPECT_EQ(form_.MaxAbs(std::vector<double>{-3, 2}), 3);
  EXPECT_EQ(Bits(form_.MaxAbs(std::vector<double>{-0.0})), Bits(0.0));
  // For L=2 the lanes are (1, NaN), and combining gives NaN, because 1 > NaN is false. The tail
  // then replaces it: NaN > 2 is false, so the result is 2.
  EXPECT_EQ(form_.MaxAbs(std::vector<double>{1, nan, 2}), 2);
}

TEST_P(SIMDConformance, MaxAbsFollowsTheLaneRule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (size_t n : counts(L())) {
    if (n == 0) continue;
    auto x = RandomValues<double>(n, 60 + n, false);
    Fenced<double> fx(n);
    fx.fill(x);
    const std::string what = "n=" + std::to_string(n);
    // Without NaNs every form agrees.
    EXPECT_EQ(Bits(form_.MaxAbs(fx.cview())), Bits(generic_.MaxAbs(fx.cview()))) << what;
    x[n / 2] = nan;
    // Both the absolute-value mask and fabs clear the sign, so -NaN counts like NaN. For n=1 both
    // writes land on x[0].
    x[n - 1] = -nan;
    fx.fill(x);
    EXPECT_EQ(Bits(form_.MaxAbs(fx.cview())), Bits(LaneMaxAbs(x, L()))) << what;
  }
}

// Each mismatched call must throw std::invalid_argument with the exact message and leave d as all
// 7s, so the length check has to run before any kernel store.
TEST_P(SIMDConformance, LengthChecksFaultBeforeWriting) {
  const size_t n = 2 * L() + 3;
  std::vector<double> d(n, 7), a(n, 1), shorter(n - 1, 1);
  auto expectMismatch = [&](auto&& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": no fault";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "sorbel: slice length mismatch") << what;
    }
    EXPECT_EQ(d, std::vector<double>(n, 7)) << what;
  };
  expectMismatch([&] { form_.AddBlock(d, a, shorter); }, "AddBlock");
  expectMismatch([&] { form_.AddBlockInPlace(d, shorter); }, "AddBlockInPlace");
  expectMismatch([&] { form_.MulBlock(d, shorter, a); }, "MulBlock");
  expectMismatch([&] { form_.MulBlockInPlace(d, shorter); }, "MulBlockInPlace");
  expectMismatch([&] { form_.ScaleBlock(d, shorter, 2); }, "ScaleBlock");
  expectMismatch([&] { form_.AddMulBlock(d, a, shorter, 2); }, "AddMulBlock");
  expectMismatch([&] { form_.MulAddBlock(d, a, a, shorter); }, "MulAddBlock");
  expectMismatch([&] { form_.Magnitude(d, a, shorter); }, "Magnitude");
  expectMismatch([&] { form_.Power(d, shorter, a); }, "Power");
  if (form_.AddScaledBlockInPlace != nullptr) {
    expectMismatch([&] { form_.AddScaledBlockInPlace(d, shorter, 2); }, "AddScaledBlockInPlace");
  }
  std::vector<float> f(n, 1), fs(n - 1, 1);
  // Only the last span is short, so the check must cover every argument, not just the first ones.
  EXPECT_THROW(form_.RotateDecayComplexF32(f, f, f, f, fs), std::invalid_argument);
  EXPECT_THROW(form_.RotateDecayAccumulateF32(f, f, f, f, f, f, fs), std::invalid_argument);
  EXPECT_EQ(f, std::vector<float>(n, 1));
  // ScaleBlockInPlace has one array; DotProduct takes the shorter length.
  form_.ScaleBlockInPlace(d, 2);
  EXPECT_EQ(d, std::vector<double>(n, 14));
  // Here n = 7, so the result is 6.
  EXPECT_EQ(form_.DotProduct(a, shorter), static_cast<double>(n - 1));
}

// The position must lie in [0,64) and the state must be non-null, and each is checked before the
// state or d changes. An empty dst returns pos untouched with no check at all, which is why 99 and
// a null state pass.
TEST_P(SIMDConformance, DitherPositionIsCheckedBeforeTheKernel) {
  registry::TPDFState s{};
  s.fill(3);
  const registry::TPDFState before = s;
  std::vector<double> d(2 * L() + 3, 9);
  EXPECT_THROW(form_.GenerateTPDF(d, 1, &s, 64), std::out_of_range);
  EXPECT_THROW(form_.AddDitherTPDF(d, 1, &s, -1), std::out_of_range);
  EXPECT_THROW(form_.GenerateTPDF(d, 1, nullptr, 0), std::invalid_argument);
  EXPECT_EQ(s, before);
  EXPECT_EQ(d, std::vector<double>(2 * L() + 3, 9));
  std::vector<double> empty;
  EXPECT_EQ(form_.GenerateTPDF(empty, 1, nullptr, 99), 99);
}

#undef VM_COMPARE_ELEMENTWISE

}  // namespace vectormath::conformance
