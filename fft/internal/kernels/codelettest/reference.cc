// Reference transform, error measures, inputs and bit comparisons.
#include <cmath>
#include <cstring>
#include <deque>
#include <iomanip>
#include <mutex>
#include <numbers>
#include <random>
#include <sstream>

#include "fft/internal/kernels/codelettest/harness.h"

namespace fft::kernels::codelettest {
namespace {

// Plain complex product (ac − bd, ad + bc) in long double; every product of the reference
// transform and of the direct sum goes through it.
LongComplex mul(LongComplex a, LongComplex b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The N-th roots of unity exp(∓2πi·e/N), e < N: every twiddle of every level
// is one of them, picked by an exact integer index.
std::vector<LongComplex> rootsOfUnity(std::size_t count, bool inverse) {
  std::vector<LongComplex> roots(count);
  const long double sign = inverse ? 1.0L : -1.0L;
  for (std::size_t e = 0; e < count; ++e) {
    // Each angle comes straight from the exact index e over count, so no root depends on another;
    // for count = 8 and e = 2, theta is π/2 and the forward root is (cos π/2, −1).
    const long double theta = 2.0L * std::numbers::pi_v<long double> * static_cast<long double>(e) /
                              static_cast<long double>(count);
    roots[e] = {std::cos(theta), sign * std::sin(theta)};
  }
  return roots;
}

// Trial division up to √n, so the first divisor found is prime; returns n itself when n is prime
// (30 gives 2, 97 gives 97) and 1 for n = 1, a case transform handles before calling this.
std::size_t smallestFactor(std::size_t n) {
  for (std::size_t p = 2; p * p <= n; ++p) {
    if (n % p == 0) return p;
  }
  return n;
}

// out[k] = Σ_j in[j·stride]·W_n^(jk), k < n, where W_n^e = roots[e·step]
// (step = N/n). Decimation in time over the smallest factor p of n. scratch
// holds 2n values: n for this level's sub-transforms, the rest shared by
// them in turn (an allocation per node made the largest sizes slow).
void transform(const LongComplex* in, std::size_t stride, std::size_t n, LongComplex* out,
               const std::vector<LongComplex>& roots, std::size_t step, LongComplex* scratch) {
  if (n == 1) {
    out[0] = in[0];
    return;
  }
  const std::size_t p = smallestFactor(n);
  const std::size_t m = n / p;
  // n is prime here, so the sum runs directly over all n inputs; for N = 30 at a level with n = 5,
  // step is 6 and W_5^e is roots[6e].
  if (m == 1) {
    for (std::size_t k = 0; k < n; ++k) {
      LongComplex sum;
      for (std::size_t j = 0; j < n; ++j) {
        // j·k is reduced mod n before scaling by step, so the index stays below N.
        const LongComplex t = mul(in[j * stride], roots[(j * k % n) * step]);
        sum.re += t.re;
        sum.im += t.im;
      }
      out[k] = sum;
    }
    return;
  }
  LongComplex* sub = scratch;
  for (std::size_t r = 0; r < p; ++r) {
    // Sub-transform r takes every p-th input from offset r. Its roots are the p-th powers of this
    // level's roots (W_m = W_n^p), hence step·p. The children run one after another and share the
    // scratch past this level's n. Each writes its m outputs into this level's own region.
    transform(in + r * stride, stride * p, m, sub + r * m, roots, step * p, scratch + n);
  }
  for (std::size_t k = 0; k < n; ++k) {
    LongComplex sum;
    for (std::size_t r = 0; r < p; ++r) {
      // A sub-transform of length m repeats with period m, hence k % m. For n = 12, p = 2, m = 6:
      // out[7] = Sub_0[1] + W_12^7·Sub_1[1].
      const LongComplex t = mul(sub[r * m + k % m], roots[(r * k % n) * step]);
      sum.re += t.re;
      sum.im += t.im;
    }
    out[k] = sum;
  }
}

// Transforms already computed. The codelets of one size all check the same
// standard inputs, and at the largest sizes the reference costs more than the
// codelet under test. A hit needs the very same values: equal and with the
// same signs (a one-point transform keeps a zero's sign), so NaN never hits.
class ReferenceMemo {
 public:
  // A linear scan under the lock; on a hit the stored output is copied over out, whatever its size
  // was.
  bool find(std::span<const LongComplex> x, bool inverse, std::vector<LongComplex>& out) {
    std::lock_guard lock(mu_);
    for (const Entry& e : entries_) {
      if (e.inverse == inverse && sameValues(e.in, x)) {
        out = e.out;
        return true;
      }
    }
    return false;
  }

  void add(std::span<const LongComplex> x, bool inverse, const std::vector<LongComplex>& out) {
    // An entry's cost counts its input and its output. One that alone exceeds the cap is never
    // stored, and the oldest entries are dropped first until the new one fits.
    const std::size_t bytes = 2 * x.size() * sizeof(LongComplex);
    if (bytes > kMaxBytes) return;
    std::lock_guard lock(mu_);
    while (bytes_ + bytes > kMaxBytes) {
      bytes_ -= 2 * entries_.front().in.size() * sizeof(LongComplex);
      entries_.pop_front();
    }
    entries_.push_back({inverse, {x.begin(), x.end()}, out});
    bytes_ += bytes;
  }

 private:
  // Holds the 16 transforms (8 inputs, both directions) of the largest sizes
  // of both precisions.
  static constexpr std::size_t kMaxBytes = std::size_t{160} << 20;

  struct Entry {
    bool inverse;
    std::vector<LongComplex> in, out;
  };

  // == alone would match +0 with −0 and never NaN with NaN; the signbit test keeps the zeros
  // apart.
  static bool same(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

  static bool sameValues(const std::vector<LongComplex>& a, std::span<const LongComplex> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same(a[i].re, b[i].re) || !same(a[i].im, b[i].im)) return false;
    }
    return true;
  }

  // Guards entries_ and bytes_, so threads may look up and add at once.
  std::mutex mu_;
  std::deque<Entry> entries_;
  // Always the sum of every stored entry's cost, computed the same way in add, so eviction
  // subtracts exactly what was added.
  std::size_t bytes_ = 0;
};

// One memo for the whole process, built on first use; C++ makes that first construction
// thread-safe.
ReferenceMemo& referenceMemo() {
  static ReferenceMemo memo;
  return memo;
}

void scaleInverse(std::vector<LongComplex>& x) {
  const long double n = static_cast<long double>(x.size());
  for (LongComplex& v : x) {
    v.re /= n;
    v.im /= n;
  }
}

// Hexadecimal floating notation prints each part exactly, so a report shows the values down to the
// last bit.
template <class T>
std::string show(const T& v) {
  std::ostringstream out;
  out << std::hexfloat << "(" << v.re << ", " << v.im << ")";
  return out.str();
}

}  // namespace

// Each part converts to long double without rounding, since long double holds every float and
// double value.
template <class T>
std::vector<LongComplex> Widen(std::span<const T> x) {
  std::vector<LongComplex> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = {x[i].re, x[i].im};
  return out;
}

// The memo holds only unscaled outputs; the 1/N of the inverse is applied after each lookup or
// computation.
std::vector<LongComplex> ReferenceDFT(std::span<const LongComplex> x, bool inverse) {
  std::vector<LongComplex> out = UnscaledReferenceDFT(x, inverse);
  if (inverse) scaleInverse(out);
  return out;
}

std::vector<LongComplex> UnscaledReferenceDFT(std::span<const LongComplex> x, bool inverse) {
  std::vector<LongComplex> out(x.size());
  // An empty input returns an empty vector and never touches the memo; a hit overwrites out and
  // skips the transform.
  if (x.empty() || referenceMemo().find(x, inverse, out)) return out;
  const std::vector<LongComplex> roots = rootsOfUnity(x.size(), inverse);
  std::vector<LongComplex> scratch(2 * x.size());
  // The top call reads with stride 1 and step 1, so its n is N and it uses the roots table as is.
  transform(x.data(), 1, x.size(), out.data(), roots, 1, scratch.data());
  referenceMemo().add(x, inverse, out);
  return out;
}

// O(n²) sum with each twiddle computed from its own angle, independent of the roots table and the
// recursion, so the tests can check ReferenceDFT against it; j·k % n keeps every angle below 2π.
std::vector<LongComplex> DirectDFT(std::span<const LongComplex> x, bool inverse) {
  const std::size_t n = x.size();
  std::vector<LongComplex> out(n);
  const long double sign = inverse ? 1.0L : -1.0L;
  for (std::size_t k = 0; k < n; ++k) {
    LongComplex sum;
    for (std::size_t j = 0; j < n; ++j) {
      const long double theta = 2.0L * std::numbers::pi_v<long double> *
                                static_cast<long double>(j * k % n) / static_cast<long double>(n);
      const LongComplex t = mul(x[j], {std::cos(theta), sign * std::sin(theta)});
      sum.re += t.re;
      sum.im += t.im;
    }
    out[k] = sum;
  }
  if (inverse) scaleInverse(out);
  return out;
}

template <class T>
long double RelativeRMSError(std::span<const T> got, std::span<const LongComplex> want) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  if (got.size() != want.size()) return inf;
  long double diff = 0;
  long double norm = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!std::isfinite(got[i].re) || !std::isfinite(got[i].im)) return inf;
    const long double dr = static_cast<long double>(got[i].re) - want[i].re;
    const long double di = static_cast<long double>(got[i].im) - want[i].im;
    diff += dr * dr + di * di;
    norm += want[i].re * want[i].re + want[i].im * want[i].im;
  }
  if (norm == 0) return diff == 0 ? 0 : inf;
  return std::sqrt(diff / norm);
}

template <class T>
long double ErrorBound(std::int64_t n) {
  return 2 * UnitRoundoff<T>() * std::log2(static_cast<long double>(n));
}

template <class T>
std::vector<T> MakeSignal(Signal signal, std::int64_t n, std::uint64_t seed) {
  using R = RealOf<T>;
  // A zero or negative n gives an empty signal, for which every case below writes nothing.
  const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::vector<T> x(size, T{0, 0});
  switch (signal) {
    case Signal::Random: {
      // Each seed gives its own fixed sequence of doubles in [−1, 1), and each draw is rounded to
      // R, so both precisions see the same values up to that rounding.
      std::mt19937_64 engine(seed);
      std::uniform_real_distribution<double> dist(-1.0, 1.0);
      for (T& v : x) {
        v.re = static_cast<R>(dist(engine));
        v.im = static_cast<R>(dist(engine));
      }
      break;
    }
    case Signal::Impulse:
      if (size > 0) x[0] = {1, 0};
      break;
    case Signal::ImpulseAt1:
      // The impulse at index 1 needs at least two points; smaller sizes stay all zero.
      if (size > 1) x[1] = {1, 0};
      break;
    case Signal::Constant:
      for (T& v : x) v = {1, 0};
      break;
    case Signal::Alternating:
      for (std::size_t j = 0; j < size; ++j) x[j] = {j % 2 == 0 ? R(1) : R(-1), 0};
      break;
    case Signal::Tone:
      for (std::size_t j = 0; j < size; ++j) {
        // exp(+2πi·3j/n), with 3j reduced mod n; its forward transform puts n at bin 3 and zero
        // elsewhere.
        const double theta = 2.0 * std::numbers::pi * static_cast<double>(3 * j % size) / static_cast<double>(size);
        x[j] = {static_cast<R>(std::cos(theta)), static_cast<R>(std::sin(theta))};
      }
      break;
  }
  return x;
}

template <class T>
std::vector<NamedInput<T>> StandardInputs(std::int64_t n) {
  // Eight inputs in a fixed order; their names appear in failure reports, such as "forward of
  // random1".
  return {
      {"random1", MakeSignal<T>(Signal::Random, n, 1)},
      {"random2", MakeSignal<T>(Signal::Random, n, 2)},
      {"random3", MakeSignal<T>(Signal::Random, n, 3)},
      {"impulse", MakeSignal<T>(Signal::Impulse, n)},
      {"impulseAt1", MakeSignal<T>(Signal::ImpulseAt1, n)},
      {"constant", MakeSignal<T>(Signal::Constant, n)},
      {"alternating", MakeSignal<T>(Signal::Alternating, n)},
      {"tone", MakeSignal<T>(Signal::Tone, n)},
  };
}

template <class T>
bool SameBits(std::span<const T> a, std::span<const T> b) {
  // memcmp compares raw bits, so NaN payloads and zero signs count. Empty spans skip it because
  // their data pointers may be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

template <class T>
void ExpectSameBits(std::span<const T> got, std::span<const T> want, std::string_view what) {
  if (got.size() != want.size()) {
    ADD_FAILURE() << what << ": " << got.size() << " elements, want " << want.size();
    return;
  }
  // first starts at size, past every index, and is set only at the first difference.
  std::size_t first = got.size();
  std::size_t count = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (std::memcmp(&got[i], &want[i], sizeof(T)) != 0) {
      if (count++ == 0) first = i;
    }
  }
  if (count > 0) {
    ADD_FAILURE() << what << ": " << count << " of " << got.size() << " elements differ; first at [" << first
                  << "]: got " << show(got[first]) << ", want " << show(want[first]);
  }
}

template <class T>
void ExpectSameBitsUpToZeroSigns(std::span<const T> got, std::span<const T> want, std::string_view what) {
  // Compares the parts with their zeros made positive.
  const auto unsigned0 = [](std::span<const T> v) {
    std::vector<T> out(v.begin(), v.end());
    for (T& x : out) {
      // x.re == 0 holds for both zeros, and assigning 0 makes it +0; NaNs are left alone, so their
      // bits are still compared.
      if (x.re == 0) x.re = 0;
      if (x.im == 0) x.im = 0;
    }
    return out;
  };
  ExpectSameBits<T>(unsigned0(got), unsigned0(want), std::string(what) + " (zeros of either sign)");
}

// The templates are defined in this file, so each function is instantiated here for both element
// types.
#define FFT_CODELETTEST_INSTANTIATE(T)                                                            \
  template std::vector<LongComplex> Widen<T>(std::span<const T>);                                  \
  template long double RelativeRMSError<T>(std::span<const T>, std::span<const LongComplex>);     \
  template long double ErrorBound<T>(std::int64_t);                                               \
  template std::vector<T> MakeSignal<T>(Signal, std::int64_t, std::uint64_t);                     \
  template std::vector<NamedInput<T>> StandardInputs<T>(std::int64_t);                             \
  template bool SameBits<T>(std::span<const T>, std::span<const T>);                               \
  template void ExpectSameBits<T>(std::span<const T>, std::span<const T>, std::string_view);     \
  template void ExpectSameBitsUpToZeroSigns<T>(std::span<const T>, std::span<const T>, std::string_view);
FFT_CODELETTEST_INSTANTIATE(complex64)
FFT_CODELETTEST_INSTANTIATE(complex128)
#undef FFT_CODELETTEST_INSTANTIATE

}  // namespace fft::kernels::codelettest
