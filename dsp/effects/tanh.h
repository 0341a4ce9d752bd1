// A fast tanh for 32-bit samples, used as the flanger's soft clipper.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp::effects {

namespace tanhdetail {

// 32-bit constants, widened: the result depends on these exact values.
inline constexpr double kTwoOverLn2 = static_cast<double>(2.88539f);
inline constexpr double kC1 = static_cast<double>(0.69311833f);
inline constexpr double kC2 = static_cast<double>(0.24023962f);
inline constexpr double kC3 = static_cast<double>(0.05595384f);
inline constexpr double kC4 = static_cast<double>(0.009605406f);
inline constexpr double kSaturation = 32;

// Round half to even in the processor's rounding mode (round to nearest, as
// every other rounding here assumes), without a library call.
inline int64_t RoundHalfEven(double v) { return _mm_cvtsd_si64(_mm_set_sd(v)); }

// 2^n for -1022 <= n <= 1023, built from its bits: exact, no ldexp call.
inline double Pow2(int64_t n) {
  const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace tanhdetail

// OrvelContinuousTanh4 approximates tanh(x) as (p - 1) / (p + 1) with p close
// to e^(2x) from an exponent split and a degree-4 polynomial of 2^f. NaN
// passes through; |x| >= 32 (infinities included) gives exactly +-1. Every
// rounding to 32 bits below is part of the result. Pure; safe from any thread.
inline float OrvelContinuousTanh4(float x) {
  using namespace tanhdetail;
  const double v = x;
  if (v != v) {
    return x;
  }
  if (!(std::fabs(v) < kSaturation)) {
    return std::signbit(x) ? -1.0f : 1.0f;
  }
  // |e| < 93, so n and 2^n stay far inside every range below.
  const double e = static_cast<float>(v * kTwoOverLn2);
  const int64_t n = RoundHalfEven(e);
  const double f = e - static_cast<double>(n);
  const double q = (((kC4 * f + kC3) * f + kC2) * f + kC1) * f + 1;
  const double p = static_cast<float>(q * Pow2(n));
  return static_cast<float>((p - 1) / (p + 1));
}

// OrvelContinuousTanh4 of count samples, four at a time with SSE2 (part of
// every x86-64 processor): output[k] equals OrvelContinuousTanh4(input[k]) bit
// for bit. input may be output; the arrays must not overlap otherwise.
void OrvelContinuousTanh4Block(const float* input, float* output, int64_t count);

}  // namespace dsp::effects
