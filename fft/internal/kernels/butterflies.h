// Radix-3, 4, 5, 7, 8 and 11 butterflies: the unscaled r-point DFTs with which
// the mixed-radix engine combines its stages. Forward forms use the exponent
// sign −, inverse forms +; neither scales. Each complex128 form performs the
// steps of its complex64 twin in double precision, so both come from one
// template. Results are fixed to the bit by the order of the sums below.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "fft/internal/fftypes/fftypes.h"
#include "fft/internal/kernels/tables.h"
#include "fft/internal/math/complex.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// ---- Constants ----

// h of the radix-3 butterflies, multiplied in full (its zero imaginary part
// included), so infinities in a1 + a2 turn into NaN as the product says.
inline constexpr complex64 radix3Half64{-0.5f, 0.0f};
inline constexpr complex128 radix3Half128{-0.5, 0.0};

// √2/2 of the radix-8 butterflies; the double is the nearest one, one unit in
// the last place above what 1/√2 computes to.
inline constexpr float radix8Sqrt1_2_64 = std::bit_cast<float>(0x3F3504F3u);
inline constexpr double radix8Sqrt1_2_128 = std::bit_cast<double>(0x3FE6A09E667F3BCDull);

// cos and sin of θk = (k·2π)/p, k = 1 … (p − 1)/2, at entry k − 1: computed
// in double precision, rounded to nearest for the single-precision tables.
// Zero until Init fills them (radix 11, then 5, then 7).
extern std::array<float, 2> radix5Cos64;
// Each table has h = (P − 1)/2 entries: 2 for radix 5, 3 for radix 7 and 5 for radix 11. pairCore
// indexes them by the f of PairCoefficients.
extern std::array<float, 2> radix5Sin64;
extern std::array<double, 2> radix5Cos128;
extern std::array<double, 2> radix5Sin128;
extern std::array<float, 3> radix7Cos64;
extern std::array<float, 3> radix7Sin64;
extern std::array<double, 3> radix7Cos128;
extern std::array<double, 3> radix7Sin128;
extern std::array<float, 5> radix11Cos64;
extern std::array<float, 5> radix11Sin64;
extern std::array<double, 5> radix11Cos128;
extern std::array<double, 5> radix11Sin128;

// The three constant steps of the package start-up; called by Init only.
void initRadix11Constants();
void initRadix5Constants();
void initRadix7Constants();

// ---- Shared bodies ----

// The radix-3 steps with the coefficient w = (0, ∓√3/2) of the direction.
template <math::Element T>
[[gnu::always_inline]] constexpr std::array<T, 3> radix3Butterfly(T a0, T a1, T a2, T half, T w) {
  // t1 and t2 are the sum and difference of the two inputs other than a0. The outputs are a0 + t1,
  // then base ± u, where base = a0 + h·t1 and u = w·t2. The direction therefore lives only in w,
  // and outputs 1 and 2 differ just by the sign of u.
  const T t1 = math::Add(a1, a2);
  const T t2 = math::Sub(a1, a2);
  const T y0 = math::Add(a0, t1);
  const T base = math::Add(a0, math::Mul(half, t1));
  const T u = math::Mul(w, t2);
  return {y0, math::Add(base, u), math::Sub(base, u)};
}

template <bool Inverse, math::Element T>
[[gnu::always_inline]] constexpr std::array<T, 4> radix4Butterfly(T a0, T a1, T a2, T a3) {
  // t0 and t1 combine the even inputs, t2 and t3 the odd ones. Outputs 0 and 2 are t0 ± t2 in both
  // directions.
  const T t0 = math::Add(a0, a2);
  const T t1 = math::Sub(a0, a2);
  const T t2 = math::Add(a1, a3);
  const T t3 = math::Sub(a1, a3);
  const T minus = math::Add(t1, math::MulNegI(t3));  // t1 − i·t3
  const T plus = math::Add(t1, math::MulPosI(t3));   // t1 + i·t3
  // Forward puts t1 − i·t3 at output 1 because the 4-point twiddle is −i; inverse uses +i, so the
  // two directions only swap outputs 1 and 3.
  if constexpr (Inverse) {
    return {math::Add(t0, t2), plus, math::Sub(t0, t2), minus};
  } else {
    return {math::Add(t0, t2), minus, math::Sub(t0, t2), plus};
  }
}

// What the symmetric-pair core of an odd prime radix P gives: y0 and, for
// k = 1 … h, the cosine sum m_k and q_k = −i·(sine sum), at index k − 1.
template <std::size_t P, math::Element T>
struct PairCore {
  // h is the number of symmetric input pairs (a_j, a_{P−j}): 2 for P = 5, 3 for 7 and 5 for 11.
  static constexpr std::size_t h = (P - 1) / 2;
  T y0;
  std::array<T, h> m;
  std::array<T, h> q;
};

// For output k and pair j (both 1-based): ℓ = jk mod P; the coefficients are
// c_f and ±s_f with f = min(ℓ, P − ℓ), minus when ℓ > h. Stored 0-based.
template <std::size_t P>
struct PairCoefficients {
  static constexpr std::size_t h = (P - 1) / 2;
  std::array<std::array<std::size_t, h>, h> f{};
  std::array<std::array<bool, h>, h> negative{};
  // The constructor is constexpr, so pairCore builds these tables at compile time.
  constexpr PairCoefficients() {
    for (std::size_t k = 1; k <= h; ++k) {
      for (std::size_t j = 1; j <= h; ++j) {
        // Worked case: P = 5, h = 2, k = 2, j = 2 gives ℓ = 4 > h. So f = (5 − 4) − 1 = 0 and
        // negative is true, meaning the term uses c_1 and −s_1. With k = 1, ℓ = j never exceeds h,
        // so that row has no negative entries.
        const std::size_t l = (j * k) % P;
        // The cosine is symmetric about P/2, so only f matters for c. The sine changes sign past
        // h, which negative records.
        f[k - 1][j - 1] = (l <= h ? l : P - l) - 1;
        negative[k - 1][j - 1] = l > h;
      }
    }
  }
};

// The core of the radix-5, 7 and 11 butterflies: every product of both
// directions, sums accumulated left to right in j with a0 added last.
template <std::size_t P, math::Element T>
[[gnu::always_inline]] inline PairCore<P, T> pairCore(const std::array<T, P>& a, const std::array<math::RealOf<T>, (P - 1) / 2>& c,
                        const std::array<math::RealOf<T>, (P - 1) / 2>& s) {
  constexpr std::size_t h = (P - 1) / 2;
  constexpr PairCoefficients<P> coef;
  std::array<T, h> t;
  std::array<T, h> d;
#pragma GCC unroll 8
  // t_j = a_{j+1} + a_{P−1−j} and d_j is their difference. Both members of a pair share one cosine
  // and opposite sines, so the P − 1 non-zero inputs reduce to h sums and h differences.
  for (std::size_t j = 0; j < h; ++j) {
    t[j] = math::Add(a[j + 1], a[P - 1 - j]);
    d[j] = math::Sub(a[j + 1], a[P - 1 - j]);
  }
  PairCore<P, T> out;
  out.y0 = a[0];
#pragma GCC unroll 8
  // y0 starts from a0 and adds the t_j in order; in m_k, by contrast, a0 is added last. Both
  // orders are part of the bit-exact result.
  for (std::size_t j = 0; j < h; ++j) out.y0 = math::Add(out.y0, t[j]);
#pragma GCC unroll 8
  for (std::size_t k = 0; k < h; ++k) {
    // Each output's sums are seeded with the j = 0 term rather than with zero, so there is no
    // extra addition.
    T m = math::Scale(c[coef.f[k][0]], t[0]);
    T sum = math::Scale(s[coef.f[k][0]], d[0]);  // ℓ = k + 1 ≤ h: a plus sign
#pragma GCC unroll 8
    for (std::size_t j = 1; j < h; ++j) {
      m = math::Add(m, math::Scale(c[coef.f[k][j]], t[j]));
      const T term = math::Scale(s[coef.f[k][j]], d[j]);
      // Subtracts exactly the terms whose ℓ lies past h, as recorded by PairCoefficients.
      sum = coef.negative[k][j] ? math::Sub(sum, term) : math::Add(sum, term);
    }
    // m_k = (Σ c·t) + a0, accumulated left to right and closed by a0.
    out.m[k] = math::Add(m, a[0]);
    // q_k is −i times the sine sum, the same in both directions; only pairCombine's placement of m
    // + q and m − q differs.
    out.q[k] = math::MulNegI(sum);
  }
  return out;
}

// Forward: a[k] = m_k + q_k, a[P − k] = m_k − q_k; inverse the other way.
template <bool Inverse, std::size_t P, math::Element T>
[[gnu::always_inline]] inline void pairCombine(const PairCore<P, T>& core, std::array<T, P>& a) {
  // a may be the very array the core was computed from, because every input value was already
  // consumed inside pairCore.
  a[0] = core.y0;
#pragma GCC unroll 8
  // Outputs k and P − k share m_k and q_k. Forward writes m + q at k and m − q at P − k; inverse
  // writes the reverse.
  for (std::size_t k = 1; k <= PairCore<P, T>::h; ++k) {
    const T plus = math::Add(core.m[k - 1], core.q[k - 1]);
    const T minus = math::Sub(core.m[k - 1], core.q[k - 1]);
    a[k] = Inverse ? minus : plus;
    a[P - k] = Inverse ? plus : minus;
  }
}

// Runs two 4-point transforms, one on the even-indexed and one on the odd-indexed inputs. It then
// multiplies odd output k by exp(∓2πi·k/8) and forms e_k ± t_k for outputs k and k + 4.
template <bool Inverse, math::Element T>
[[gnu::always_inline]] constexpr std::array<T, 8> radix8Butterfly(T x0, T x1, T x2, T x3, T x4, T x5, T x6, T x7,
                                           math::RealOf<T> c) {
  // rho multiplies by −i forward and by +i inverse, the 4-point twiddle of the direction.
  const auto rho = [](T z) { return Inverse ? math::MulPosI(z) : math::MulNegI(z); };
  // A 4-point transform of (v0, v1, v2, v3) in the direction's sign.
  const auto half = [&](T v0, T v1, T v2, T v3) -> std::array<T, 4> {
    const T s02 = math::Add(v0, v2);
    const T d02 = math::Sub(v0, v2);
    const T s13 = math::Add(v1, v3);
    const T r13 = rho(math::Sub(v1, v3));
    return {math::Add(s02, s13), math::Add(d02, r13), math::Sub(s02, s13), math::Sub(d02, r13)};
  };
  const std::array<T, 4> e = half(x0, x2, x4, x6);
  const std::array<T, 4> o = half(x1, x3, x5, x7);
  // o_k·exp(∓2πi·k/8) with products by the real c only.
  T t1, t2, t3;
  if constexpr (Inverse) {
    // exp(+iπ/4) = c(1 + i), so o·c(1 + i) = c(re − im) + i·c(re + im). t3 uses exp(+3iπ/4) = c(−1
    // + i), giving −c(re + im) + i·c(re − im).
    t1 = {c * (o[1].re - o[1].im), c * (o[1].re + o[1].im)};
    t2 = math::MulPosI(o[2]);
    t3 = {-c * (o[3].re + o[3].im), c * (o[3].re - o[3].im)};
  } else {
    // exp(−iπ/4) = c(1 − i) gives c(re + im) + i·c(im − re). exp(−3iπ/4) = c(−1 − i) gives c(im −
    // re) − i·c(re + im).
    t1 = {c * (o[1].re + o[1].im), c * (o[1].im - o[1].re)};
    t2 = math::MulNegI(o[2]);
    t3 = {c * (o[3].im - o[3].re), -c * (o[3].re + o[3].im)};
  }
  // Output k + 4 reuses e_k with the twiddled odd term negated, since the twiddle of k + 4 is
  // minus that of k.
  return {math::Add(e[0], o[0]), math::Add(e[1], t1), math::Add(e[2], t2), math::Add(e[3], t3),
          math::Sub(e[0], o[0]), math::Sub(e[1], t1), math::Sub(e[2], t2), math::Sub(e[3], t3)};
}

// ---- Radix 3 ----

inline std::array<complex64, 3> butterfly3ForwardComplex64(complex64 a0, complex64 a1, complex64 a2) {
  // Both directions pass the same h; only the coefficient radix3CoefFwd64 or radix3CoefInv64
  // selects the direction.
  return radix3Butterfly(a0, a1, a2, radix3Half64, radix3CoefFwd64);
}
inline std::array<complex64, 3> butterfly3InverseComplex64(complex64 a0, complex64 a1, complex64 a2) {
  return radix3Butterfly(a0, a1, a2, radix3Half64, radix3CoefInv64);
}
inline std::array<complex128, 3> butterfly3ForwardComplex128(complex128 a0, complex128 a1, complex128 a2) {
  return radix3Butterfly(a0, a1, a2, radix3Half128, radix3CoefFwd128);
}
inline std::array<complex128, 3> butterfly3InverseComplex128(complex128 a0, complex128 a1, complex128 a2) {
  return radix3Butterfly(a0, a1, a2, radix3Half128, radix3CoefInv128);
}

// The capitalised names forward unchanged to the lowercase forms, so both give identical bits.
inline std::array<complex64, 3> Butterfly3ForwardComplex64(complex64 a0, complex64 a1, complex64 a2) {
  return butterfly3ForwardComplex64(a0, a1, a2);
}
inline std::array<complex64, 3> Butterfly3InverseComplex64(complex64 a0, complex64 a1, complex64 a2) {
  return butterfly3InverseComplex64(a0, a1, a2);
}
inline std::array<complex128, 3> Butterfly3ForwardComplex128(complex128 a0, complex128 a1, complex128 a2) {
  return butterfly3ForwardComplex128(a0, a1, a2);
}
inline std::array<complex128, 3> Butterfly3InverseComplex128(complex128 a0, complex128 a1, complex128 a2) {
  return butterfly3InverseComplex128(a0, a1, a2);
}

// ---- Radix 4 ----

inline std::array<complex64, 4> butterfly4ForwardComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3) {
  // Only the template flag selects the direction; the 4-point transform needs no constant.
  return radix4Butterfly<false>(a0, a1, a2, a3);
}
inline std::array<complex64, 4> butterfly4InverseComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3) {
  return radix4Butterfly<true>(a0, a1, a2, a3);
}
inline std::array<complex128, 4> butterfly4ForwardComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3) {
  return radix4Butterfly<false>(a0, a1, a2, a3);
}
inline std::array<complex128, 4> butterfly4InverseComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3) {
  return radix4Butterfly<true>(a0, a1, a2, a3);
}

inline std::array<complex64, 4> Butterfly4ForwardComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3) {
  return butterfly4ForwardComplex64(a0, a1, a2, a3);
}
inline std::array<complex64, 4> Butterfly4InverseComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3) {
  return butterfly4InverseComplex64(a0, a1, a2, a3);
}
inline std::array<complex128, 4> Butterfly4ForwardComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3) {
  return butterfly4ForwardComplex128(a0, a1, a2, a3);
}
inline std::array<complex128, 4> Butterfly4InverseComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3) {
  return butterfly4InverseComplex128(a0, a1, a2, a3);
}

// The element-type-generic pair of the size-32 codelets: the typed bodies of
// the same direction, bit for bit. Other element types do not compile.
template <math::Element T>
std::array<T, 4> butterfly4Forward(T a0, T a1, T a2, T a3) {
  // if constexpr discards the branch not taken, so each instantiation contains only the call to
  // its own typed body.
  if constexpr (std::is_same_v<T, complex64>) {
    return butterfly4ForwardComplex64(a0, a1, a2, a3);
  } else {
    return butterfly4ForwardComplex128(a0, a1, a2, a3);
  }
}
template <math::Element T>
std::array<T, 4> butterfly4Inverse(T a0, T a1, T a2, T a3) {
  if constexpr (std::is_same_v<T, complex64>) {
    return butterfly4InverseComplex64(a0, a1, a2, a3);
  } else {
    return butterfly4InverseComplex128(a0, a1, a2, a3);
  }
}

// ---- Radix 5 ----

inline PairCore<5, complex64> butterfly5CoreComplex64(complex64 a0, complex64 a1, complex64 a2, complex64 a3,
                                                      complex64 a4) {
  // The arguments are packed into an array so the P-generic core can index the pairs (a1, a4) and
  // (a2, a3). Its results depend on initRadix5Constants having filled the tables, which are zero
  // before that.
  return pairCore<5>(std::array<complex64, 5>{a0, a1, a2, a3, a4}, radix5Cos64, radix5Sin64);
}
inline PairCore<5, complex128> butterfly5CoreComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                        complex128 a3, complex128 a4) {
  return pairCore<5>(std::array<complex128, 5>{a0, a1, a2, a3, a4}, radix5Cos128, radix5Sin128);
}

template <bool Inverse, math::Element T>
std::array<T, 5> radix5FromCore(const PairCore<5, T>& core) {
  // y starts uninitialised; pairCombine writes every entry: index 0, then k and 5 − k for k = 1
  // and 2.
  std::array<T, 5> y;
  pairCombine<Inverse>(core, y);
  return y;
}

inline std::array<complex64, 5> butterfly5ForwardComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3, complex64 a4) {
  return radix5FromCore<false>(butterfly5CoreComplex64(a0, a1, a2, a3, a4));
}
inline std::array<complex64, 5> butterfly5InverseComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3, complex64 a4) {
  return radix5FromCore<true>(butterfly5CoreComplex64(a0, a1, a2, a3, a4));
}
inline std::array<complex128, 5> butterfly5ForwardComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3, complex128 a4) {
  return radix5FromCore<false>(butterfly5CoreComplex128(a0, a1, a2, a3, a4));
}
inline std::array<complex128, 5> butterfly5InverseComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3, complex128 a4) {
  return radix5FromCore<true>(butterfly5CoreComplex128(a0, a1, a2, a3, a4));
}

inline std::array<complex64, 5> Butterfly5ForwardComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3, complex64 a4) {
  return butterfly5ForwardComplex64(a0, a1, a2, a3, a4);
}
inline std::array<complex64, 5> Butterfly5InverseComplex64(complex64 a0, complex64 a1, complex64 a2,
                                                           complex64 a3, complex64 a4) {
  return butterfly5InverseComplex64(a0, a1, a2, a3, a4);
}
inline std::array<complex128, 5> Butterfly5ForwardComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3, complex128 a4) {
  return butterfly5ForwardComplex128(a0, a1, a2, a3, a4);
}
inline std::array<complex128, 5> Butterfly5InverseComplex128(complex128 a0, complex128 a1, complex128 a2,
                                                             complex128 a3, complex128 a4) {
  return butterfly5InverseComplex128(a0, a1, a2, a3, a4);
}

// ---- Radix 7 and 11: in place on an array ----

// The cores read the whole array before the public forms write any element.
inline PairCore<7, complex64> butterfly7CoreComplex64(const std::array<complex64, 7>& a) {
  // Reads the radix-7 tables, so it needs initRadix7Constants to have run first.
  return pairCore<7>(a, radix7Cos64, radix7Sin64);
}
inline PairCore<7, complex128> butterfly7CoreComplex128(const std::array<complex128, 7>& a) {
  return pairCore<7>(a, radix7Cos128, radix7Sin128);
}
inline PairCore<11, complex64> butterfly11CoreComplex64(const std::array<complex64, 11>& a) {
  return pairCore<11>(a, radix11Cos64, radix11Sin64);
}
inline PairCore<11, complex128> butterfly11CoreComplex128(const std::array<complex128, 11>& a) {
  return pairCore<11>(a, radix11Cos128, radix11Sin128);
}

// Radix 7 and 11 take the array by reference, and the transform replaces the input values in that
// same array.
inline void Butterfly7ForwardComplex64(std::array<complex64, 7>& a) {
  pairCombine<false>(butterfly7CoreComplex64(a), a);
}
inline void Butterfly7InverseComplex64(std::array<complex64, 7>& a) {
  pairCombine<true>(butterfly7CoreComplex64(a), a);
}
inline void Butterfly7ForwardComplex128(std::array<complex128, 7>& a) {
  pairCombine<false>(butterfly7CoreComplex128(a), a);
}
inline void Butterfly7InverseComplex128(std::array<complex128, 7>& a) {
  pairCombine<true>(butterfly7CoreComplex128(a), a);
}
inline void Butterfly11ForwardComplex64(std::array<complex64, 11>& a) {
  pairCombine<false>(butterfly11CoreComplex64(a), a);
}
inline void Butterfly11InverseComplex64(std::array<complex64, 11>& a) {
  pairCombine<true>(butterfly11CoreComplex64(a), a);
}
inline void Butterfly11ForwardComplex128(std::array<complex128, 11>& a) {
  pairCombine<false>(butterfly11CoreComplex128(a), a);
}
inline void Butterfly11InverseComplex128(std::array<complex128, 11>& a) {
  pairCombine<true>(butterfly11CoreComplex128(a), a);
}

// ---- Radix 8 ----

inline std::array<complex64, 8> butterfly8ForwardComplex64(complex64 x0, complex64 x1, complex64 x2, complex64 x3,
                                                           complex64 x4, complex64 x5, complex64 x6,
                                                           complex64 x7) {
  // Both directions pass the same positive constant; the sign patterns inside radix8Butterfly
  // supply the direction.
  return radix8Butterfly<false>(x0, x1, x2, x3, x4, x5, x6, x7, radix8Sqrt1_2_64);
}
inline std::array<complex64, 8> butterfly8InverseComplex64(complex64 x0, complex64 x1, complex64 x2, complex64 x3,
                                                           complex64 x4, complex64 x5, complex64 x6,
                                                           complex64 x7) {
  return radix8Butterfly<true>(x0, x1, x2, x3, x4, x5, x6, x7, radix8Sqrt1_2_64);
}
inline std::array<complex128, 8> butterfly8ForwardComplex128(complex128 x0, complex128 x1, complex128 x2,
                                                             complex128 x3, complex128 x4, complex128 x5,
                                                             complex128 x6, complex128 x7) {
  return radix8Butterfly<false>(x0, x1, x2, x3, x4, x5, x6, x7, radix8Sqrt1_2_128);
}
inline std::array<complex128, 8> butterfly8InverseComplex128(complex128 x0, complex128 x1, complex128 x2,
                                                             complex128 x3, complex128 x4, complex128 x5,
                                                             complex128 x6, complex128 x7) {
  return radix8Butterfly<true>(x0, x1, x2, x3, x4, x5, x6, x7, radix8Sqrt1_2_128);
}

// A plain forward to the lowercase form, with the same bits.
inline std::array<complex64, 8> Butterfly8ForwardComplex64(complex64 x0, complex64 x1, complex64 x2, complex64 x3,
                                                           complex64 x4, complex64 x5, complex64 x6,
                                                           complex64 x7) {
  return butterfly8ForwardComplex64(x0, x1, x2, x3, x4, x5, x6, x7);
}
inline std::array<complex64, 8> Butterfly8InverseComplex64(complex64 x0, complex64 x1, complex64 x2, complex64 x3,
                                                           complex64 x4, complex64 x5, complex64 x6,
                                                           complex64 x7) {
  return butterfly8InverseComplex64(x0, x1, x2, x3, x4, x5, x6, x7);
}
inline std::array<complex128, 8> Butterfly8ForwardComplex128(complex128 x0, complex128 x1, complex128 x2,
                                                             complex128 x3, complex128 x4, complex128 x5,
                                                             complex128 x6, complex128 x7) {
  return butterfly8ForwardComplex128(x0, x1, x2, x3, x4, x5, x6, x7);
}
inline std::array<complex128, 8> Butterfly8InverseComplex128(complex128 x0, complex128 x1, complex128 x2,
                                                             complex128 x3, complex128 x4, complex128 x5,
                                                             complex128 x6, complex128 x7) {
  return butterfly8InverseComplex128(x0, x1, x2, x3, x4, x5, x6, x7);
}

}  // namespace fft::kernels
