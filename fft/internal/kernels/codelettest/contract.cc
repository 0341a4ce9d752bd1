// The contract run, accuracy and exact cases, bit identity and registration.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <random>

#include "fft/internal/cpu/cpu.h"
#include "fft/internal/kernels/codelettest/harness.h"
#include "fft/internal/kernels/kernels.h"
#include "fft/internal/math/twiddle.h"

namespace fft::kernels::codelettest {
namespace {

// dst and scratch start as this quiet NaN; its payload makes it unlikely that
// a codelet writes the same bits back by accident.
template <class T>
T sentinel() {
  if constexpr (std::is_same_v<T, complex64>) {
    const float v = std::bit_cast<float>(0x7FC0DEADu);
    return {v, v};
  } else {
    const double v = std::bit_cast<double>(0x7FF8DEADBEEF0001ull);
    return {v, v};
  }
}

// Filler past n of the views a codelet reads: reading it spoils the result.
template <class T>
T poison() {
  // Placed in source tails, twiddle tails and unread twiddle entries. A NaN the codelet reads
  // propagates through its arithmetic into dst, so the bitwise comparison with the expected result
  // catches the read.
  const RealOf<T> nan = std::numeric_limits<RealOf<T>>::quiet_NaN();
  return {nan, nan};
}

template <class T>
std::vector<T> filled(std::size_t size, T value) {
  return std::vector<T>(size, value);
}

// prefix followed by extra copies of tail.
template <class T>
std::vector<T> extended(std::span<const T> prefix, std::size_t extra, T tail) {
  std::vector<T> v(prefix.begin(), prefix.end());
  v.insert(v.end(), extra, tail);
  return v;
}

template <class T>
std::vector<T> makeTwiddles(const CodeletCase<T>& c, bool inverse) {
  // A case without its own maker gets ComputeTwiddleFactors' table, the same for both directions.
  // The inverse flag matters only to makers such as PreparedTwiddles.
  return c.twiddles ? c.twiddles(c.n, inverse) : math::ComputeTwiddleFactors<T>(c.n);
}

template <class T>
std::size_t scratchLength(const CodeletCase<T>& c) {
  // kTransformSize asks for a scratch as long as the transform; any other value is taken as the
  // literal length, so scratchSize 0 gives an empty scratch view.
  return static_cast<std::size_t>(c.scratchSize == kTransformSize ? c.n : c.scratchSize);
}

template <class T>
fftypes::CodeletFunc<T> direction(const CodeletCase<T>& c, bool inverse) {
  return inverse ? c.inverse : c.forward;
}

template <class T>
bool call(fftypes::CodeletFunc<T> fn, std::span<T> dst, std::span<const T> src, std::span<const T> twiddle,
          std::span<T> scratch) {
  return fn(dst, src, twiddle, scratch);
}

const char* directionName(bool inverse) { return inverse ? "inverse" : "forward"; }

// The first scratch.size() entries of scratch checked against rule, for a call
// whose result was result.
template <class T>
void checkScratch(ScratchAfter rule, std::span<const T> scratch, std::span<const T> result, bool inverse,
                  const std::string& what) {
  // Untouched demands every entry still hold the sentinel, and Clobbered accepts anything. The two
  // Holds rules fall through to compare the first result.size() entries with the result.
  switch (rule) {
    case ScratchAfter::Untouched:
      ExpectSameBits<T>(scratch, filled(scratch.size(), sentinel<T>()), what + ": scratch untouched");
      return;
    case ScratchAfter::Clobbered:
      return;
    case ScratchAfter::HoldsResult:
    case ScratchAfter::HoldsUnscaledResult:
      break;
  }
  if (scratch.size() < result.size()) {
    ADD_FAILURE() << what << ": scratch of " << scratch.size() << " cannot hold the result";
    return;
  }
  std::vector<T> held(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(result.size()));
  // An inverse codelet that leaves its unscaled output in scratch differs from dst by the 1/n
  // factor. Multiplying the copy by 1/n (0.125 for 8 points) makes the two comparable, and bitwise
  // equality then requires the codelet to scale by that same reciprocal. Forward results are
  // compared unscaled.
  if (rule == ScratchAfter::HoldsUnscaledResult && inverse) {
    const RealOf<T> scale = RealOf<T>(1) / static_cast<RealOf<T>>(result.size());
    for (T& v : held) v = {v.re * scale, v.im * scale};
  }
  ExpectSameBits<T>(held, result, what + ": scratch holds the result");
}

template <class T>
void expectTail(std::span<const T> tail, const std::string& what) {
  ExpectSameBits<T>(tail, filled(tail.size(), sentinel<T>()), what + ": entries past n untouched");
}

// The enumerators index required[] in checkDirection, so their order must match that array's
// order: dst, src, twiddle, scratch.
enum class View { Dst, Src, Twiddle, Scratch };

const char* viewName(View v) {
  switch (v) {
    case View::Dst:
      return "dst";
    case View::Src:
      return "src";
    case View::Twiddle:
      return "twiddle";
    case View::Scratch:
      return "scratch";
  }
  return "?";
}

template <class T>
void checkDirection(const CodeletCase<T>& c, bool inverse) {
  const fftypes::CodeletFunc<T> fn = direction(c, inverse);
  // ASSERT_NE returns from checkDirection only, so a missing direction skips its sub-checks while
  // the other direction still runs.
  ASSERT_NE(fn, nullptr) << directionName(inverse) << " codelet missing";
  const std::size_t n = static_cast<std::size_t>(c.n);
  const std::size_t scratchLen = scratchLength(c);
  const std::vector<T> tw = makeTwiddles(c, inverse);
  // Seed 7 fixes the input, so every run compares the same numbers.
  const std::vector<T> x = MakeSignal<T>(Signal::Random, c.n, 7);
  const std::string dir = directionName(inverse);
  const T mark = sentinel<T>();

  // Exact lengths, out of place: the result every other call must give.
  std::vector<T> want = filled(n, mark);
  {
    std::vector<T> scratch = filled(scratchLen, mark);
    // The sub-checks below compare against want, so a refusal here ends the direction instead of
    // producing meaningless failures.
    ASSERT_TRUE(call<T>(fn, want, x, tw, scratch)) << dir << ": exact-length call refused";
    checkScratch<T>(c.scratchOutOfPlace, scratch, want, inverse, dir + " out of place");
  }

  // Each view too short (by one, and empty): refused, nothing written.
  const std::size_t required[] = {n, n, tw.size(), scratchLen};
  for (View v : {View::Dst, View::Src, View::Twiddle, View::Scratch}) {
    const std::size_t need = required[static_cast<int>(v)];
    // A view needing nothing is skipped, since need - 1 would wrap to the largest size_t. src is
    // also skipped when sizeFromSource is set.
    if (need == 0 || (v == View::Src && c.sizeFromSource)) continue;
    for (std::size_t len : {need - 1, std::size_t{0}}) {
      // For need 8 the lengths tried are 7 and then 0. For need 1 both are 0, so the second pass
      // would repeat the first.
      if (len == 0 && need == 1) continue;  // already the by-one case
      // Only the view under test is shortened; the others stay full length, so a refusal can be
      // tied to that view alone.
      const auto size = [&](View w, std::size_t full) { return w == v ? len : full; };
      std::vector<T> dst = filled(size(View::Dst, n), mark);
      const std::vector<T> src(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size(View::Src, n)));
      const std::vector<T> twiddle(tw.begin(), tw.begin() + static_cast<std::ptrdiff_t>(size(View::Twiddle, tw.size())));
      std::vector<T> scratch = filled(size(View::Scratch, scratchLen), mark);
      const std::string what = dir + " with " + viewName(v) + " of " + std::to_string(len);
      EXPECT_FALSE(call<T>(fn, dst, src, twiddle, scratch)) << what << ": accepted";
      // A refusal must leave no trace: dst and scratch still hold only the sentinel.
      ExpectSameBits<T>(dst, filled(dst.size(), mark), what + ": dst written");
      ExpectSameBits<T>(scratch, filled(scratch.size(), mark), what + ": scratch written");
    }
  }

  // Refusals in place leave the shared vector as it was.
  for (View v : {View::Twiddle, View::Scratch}) {
    const std::size_t need = v == View::Twiddle ? tw.size() : scratchLen;
    if (need == 0) continue;
    std::vector<T> buf = x;
    const std::vector<T> twiddle(tw.begin(), tw.begin() + static_cast<std::ptrdiff_t>(v == View::Twiddle ? need - 1 : tw.size()));
    std::vector<T> scratch = filled(v == View::Scratch ? need - 1 : scratchLen, mark);
    const std::string what = dir + " in place with " + viewName(v) + " one short";
    EXPECT_FALSE(call<T>(fn, buf, buf, twiddle, scratch)) << what << ": accepted";
    ExpectSameBits<T>(buf, x, what + ": data written");
    ExpectSameBits<T>(scratch, filled(scratch.size(), mark), what + ": scratch written");
  }

  // A case marked exactSource must refuse a source of n + 1, here x with a zero appended, and
  // write nothing.
  if (c.exactSource) {
    std::vector<T> dst = filled(n, mark);
    const std::vector<T> src = extended<T>(x, 1, T{0, 0});
    std::vector<T> scratch = filled(scratchLen, mark);
    EXPECT_FALSE(call<T>(fn, dst, src, tw, scratch)) << dir << ": src of n + 1 accepted";
    ExpectSameBits<T>(dst, filled(n, mark), dir + " with src of n + 1: dst written");
    ExpectSameBits<T>(scratch, filled(scratchLen, mark), dir + " with src of n + 1: scratch written");
  }
  // Only cases that neither demand an exact source nor have sizeFromSource set get longer sources
  // below; the others keep src at exactly n.
  const bool longerSource = !c.exactSource && !c.sizeFromSource;

  // Longer views: accepted, nothing past n read or written.
  {
    // dst gets 2 extra sentinel entries, twiddle 5 poisoned ones, scratch 4 sentinels and, when
    // allowed, src 3 poisoned ones. Any read of poison or write past n shows up in the checks that
    // follow.
    std::vector<T> dst = filled(n + 2, mark);
    const std::vector<T> src = longerSource ? extended<T>(x, 3, poison<T>()) : x;
    const std::vector<T> twiddle = extended<T>(tw, 5, poison<T>());
    std::vector<T> scratch = filled(scratchLen + 4, mark);
    const std::string what = dir + " with longer views";
    EXPECT_TRUE(call<T>(fn, dst, src, twiddle, scratch)) << what << ": refused";
    // The first n outputs must match the exact-length result bit for bit, so longer views may
    // change neither which entries are read nor the arithmetic.
    ExpectSameBits<T>(std::span<const T>(dst).first(n), want, what);
    expectTail<T>(std::span<const T>(dst).subspan(n), what + " (dst)");
    checkScratch<T>(c.scratchOutOfPlace, std::span<const T>(scratch).first(scratchLen), want, inverse, what);
    expectTail<T>(std::span<const T>(scratch).subspan(scratchLen), what + " (scratch)");
  }

  // In place, exact length and (where the source may be longer) a longer
  // vector whose tail must survive.
  for (std::size_t extra : {std::size_t{0}, std::size_t{3}}) {
    // The n + 3 pass runs only when longer sources are allowed, because in place the whole buffer
    // is also the source.
    if (extra > 0 && !longerSource) continue;
    std::vector<T> buf = extended<T>(x, extra, mark);
    // Scratch grows by the same extra count so that its tail can be checked as well.
    std::vector<T> scratch = filled(scratchLen + extra, mark);
    const std::string what = dir + " in place, vector of n + " + std::to_string(extra);
    EXPECT_TRUE(call<T>(fn, buf, buf, tw, scratch)) << what << ": refused";
    ExpectSameBits<T>(std::span<const T>(buf).first(n), want, what);
    expectTail<T>(std::span<const T>(buf).subspan(n), what);
    checkScratch<T>(c.scratchInPlace, std::span<const T>(scratch).first(scratchLen), want, inverse, what);
    expectTail<T>(std::span<const T>(scratch).subspan(scratchLen), what + " (scratch)");
  }

  // dst starting at src's first element but longer than src.
  if (c.longerAliasedDst != LongerAliasedDst::Untested) {
    std::vector<T> buf = extended<T>(x, 3, mark);
    std::vector<T> scratch = filled(scratchLen, mark);
    const std::string what = dir + " with dst of n + 3 over src of n";
    EXPECT_TRUE(call<T>(fn, buf, std::span<const T>(buf).first(n), tw, scratch)) << what << ": refused";
    // OutOfPlaceUndefined skips only the value check; the tail and scratch checks still run.
    if (c.longerAliasedDst != LongerAliasedDst::OutOfPlaceUndefined) {
      ExpectSameBits<T>(std::span<const T>(buf).first(n), want, what);
    }
    expectTail<T>(std::span<const T>(buf).subspan(n), what);
    // The scratch rule follows the mode the case declares: InPlace uses scratchInPlace, and the
    // other tested modes use scratchOutOfPlace.
    const ScratchAfter rule =
        c.longerAliasedDst == LongerAliasedDst::InPlace ? c.scratchInPlace : c.scratchOutOfPlace;
    checkScratch<T>(rule, scratch, want, inverse, what);
  }

  // dst overlapping src from another first element, one element either way.
  if (c.toleratesOverlap) {
    // buf holds n + 1 entries. With dstAhead, src covers 0..n-1 and dst covers 1..n; otherwise src
    // covers 1..n and dst covers 0..n-1. For n = 8, the two views share 7 entries.
    for (bool dstAhead : {true, false}) {
      std::vector<T> buf = filled(n + 1, mark);
      const std::size_t srcAt = dstAhead ? 0 : 1;
      const std::size_t dstAt = dstAhead ? 1 : 0;
      std::copy(x.begin(), x.end(), buf.begin() + static_cast<std::ptrdiff_t>(srcAt));
      std::vector<T> scratch = filled(scratchLen, mark);
      const std::string what = dir + (dstAhead ? " with dst one past src" : " with dst one before src");
      std::span<T> whole(buf);
      EXPECT_TRUE(call<T>(fn, whole.subspan(dstAt, n), std::span<const T>(buf).subspan(srcAt, n), tw, scratch))
          << what << ": refused";
      ExpectSameBits<T>(std::span<const T>(buf).subspan(dstAt, n), want, what);
      checkScratch<T>(c.scratchOutOfPlace, scratch, want, inverse, what);
    }
  }

  // Twiddle entries the codelet must not read, poisoned.
  if (c.unreadTwiddle) {
    // Only entries the predicate marks are poisoned. With TwiddlesReadOnly(2, 6), that means
    // indices 0, 1 and 6 onward.
    std::vector<T> twiddle = tw;
    for (std::size_t k = 0; k < twiddle.size(); ++k) {
      if (c.unreadTwiddle(static_cast<std::int64_t>(k))) twiddle[k] = poison<T>();
    }
    std::vector<T> dst = filled(n, mark);
    std::vector<T> scratch = filled(scratchLen, mark);
    EXPECT_TRUE(call<T>(fn, dst, x, twiddle, scratch)) << dir << " with poisoned twiddles: refused";
    // The result must still equal want bit for bit, because a poisoned entry that was read would
    // turn outputs into NaN.
    ExpectSameBits<T>(dst, want, dir + " with the unread twiddle entries set to NaN");
  }
}

template <class T>
std::vector<T> randomTable(std::size_t size, std::uint64_t seed) {
  // The fixed seed makes the table reproducible. Values are drawn as doubles in [-1.5, 1.5), real
  // part then imaginary part, and narrowed to the element's real type.
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> dist(-1.5, 1.5);
  std::vector<T> t(size);
  for (T& v : t) {
    v.re = static_cast<RealOf<T>>(dist(engine));
    v.im = static_cast<RealOf<T>>(dist(engine));
  }
  return t;
}

template <class T>
std::vector<T> runWith(const CodeletCase<T>& c, bool inverse, std::span<const T> src, std::span<const T> twiddle) {
  // dst takes its length from src. It is returned even after a refusal, which EXPECT_TRUE records.
  std::vector<T> dst = filled(src.size(), sentinel<T>());
  std::vector<T> scratch = filled(scratchLength(c), sentinel<T>());
  EXPECT_TRUE(call<T>(direction(c, inverse), dst, src, twiddle, scratch))
      << c.name << " " << directionName(inverse) << ": refused";
  return dst;
}

template <class T>
void keepRandomInputs(std::vector<NamedInput<T>>& inputs) {
  // rfind with position 0 is a prefix test: every input whose name does not start with random is
  // dropped.
  std::erase_if(inputs, [](const NamedInput<T>& in) { return in.name.rfind("random", 0) != 0; });
}

// Lets a std::function act as a test body, so cases built at run time can be registered through
// RegisterTest's factory.
class FunctionTest : public ::testing::Test {
 public:
  explicit FunctionTest(std::function<void()> body) : body_(std::move(body)) {}
  void TestBody() override { body_(); }

 private:
  std::function<void()> body_;
};

// The factory copies body into each FunctionTest it creates. File and line come from where, so
// failures point at the caller that registered the case.
void registerTest(std::string_view suite, const std::string& name, std::function<void()> body,
                  const std::source_location& where) {
  ::testing::RegisterTest(std::string(suite).c_str(), name.c_str(), nullptr, nullptr, where.file_name(),
                          static_cast<int>(where.line()),
                          [body]() -> ::testing::Test* { return new FunctionTest(body); });
}

}  // namespace

template <class T>
TwiddleMaker<T> PlainTwiddles() {
  // Ignores the direction: both directions get the same plain table for n.
  return [](std::int64_t n, bool) { return math::ComputeTwiddleFactors<T>(n); };
}

template <class T>
TwiddleMaker<T> PreparedTwiddles(registry::TwiddleSizeFunc size, registry::PrepareTwiddleFunc<T> prepare) {
  return [size, prepare](std::int64_t n, bool inverse) {
    const std::int64_t length = size(n);
    // A size function returning zero or less gives an empty table, and prepare is then not called.
    // Otherwise prepare fills exactly size(n) entries for the requested direction.
    std::vector<T> table(length > 0 ? static_cast<std::size_t>(length) : 0);
    if (!table.empty()) prepare(n, inverse, table);
    return table;
  };
}

std::function<bool(std::int64_t)> TwiddlesReadOnly(std::int64_t lo, std::int64_t hi) {
  // The predicate is true for indices below lo or at hi and beyond, so [lo, hi) is the range the
  // codelet may read.
  return [lo, hi](std::int64_t k) { return k < lo || k >= hi; };
}

template <class T>
CodeletCase<T> CaseFromEntry(const registry::CodeletEntry<T>& entry) {
  CodeletCase<T> c;
  c.name = entry.Signature;
  c.forward = entry.Forward;
  c.inverse = entry.Inverse;
  c.n = entry.Size;
  c.level = entry.SIMDLevel;
  // Only an entry with both pointers gets a prepared maker. An entry with just one of them is
  // treated like a plain one.
  if (entry.TwiddleSize != nullptr && entry.PrepareTwiddle != nullptr) {
    c.twiddles = PreparedTwiddles<T>(entry.TwiddleSize, entry.PrepareTwiddle);
  }
  return c;
}

template <class T>
std::vector<CodeletCase<T>> PowerOfTwoCases(std::int64_t lo, std::int64_t hi,
                                            const std::function<CodeletCase<T>(std::int64_t)>& make) {
  std::vector<CodeletCase<T>> cases;
  // n doubles from lo while it stays at or below hi; lo 4 and hi 32 give 4, 8, 16 and 32. lo must
  // be positive for the doubling to progress.
  for (std::int64_t n = lo; n <= hi; n *= 2) cases.push_back(make(n));
  return cases;
}

template <class T>
void CheckRefusesSourceSize(fftypes::CodeletFunc<T> fn, std::int64_t n, std::int64_t twiddleSize) {
  SCOPED_TRACE("src of " + std::to_string(n) + " (" + std::string(ElementName<T>()) + ")");
  const T mark = sentinel<T>();
  const auto size = static_cast<std::size_t>(n);
  const std::vector<T> src = MakeSignal<T>(Signal::Random, n, 5);
  // The twiddle contents are irrelevant here: the call must be refused for the source size alone,
  // leaving dst and scratch as sentinels.
  const std::vector<T> twiddle = filled(static_cast<std::size_t>(twiddleSize), T{1, 0});
  std::vector<T> dst = filled(size, mark);
  std::vector<T> scratch = filled(size, mark);
  EXPECT_FALSE(call<T>(fn, dst, src, twiddle, scratch)) << "accepted";
  ExpectSameBits<T>(dst, filled(size, mark), "dst written");
  ExpectSameBits<T>(scratch, filled(size, mark), "scratch written");
}

template <class T>
std::vector<T> Transform(const CodeletCase<T>& c, bool inverse, std::span<const T> src) {
  const std::vector<T> tw = makeTwiddles(c, inverse);
  return runWith<T>(c, inverse, src, tw);
}

template <class T>
void CheckContract(const CodeletCase<T>& c) {
  // Init runs before any codelet call, because the permutation-table guard panics when a table is
  // read before kernels::Init.
  kernels::Init();
  SCOPED_TRACE(c.name + " (" + std::string(ElementName<T>()) + ", n = " + std::to_string(c.n) + ")");
  checkDirection(c, false);
  if (!c.forwardOnly) checkDirection(c, true);
}

template <class T>
void CheckAccuracy(const CodeletCase<T>& c) {
  kernels::Init();
  SCOPED_TRACE(c.name + " (" + std::string(ElementName<T>()) + ", n = " + std::to_string(c.n) + ")");
  const long double bound = ErrorBound<T>(c.n);
  std::vector<NamedInput<T>> inputs = StandardInputs<T>(c.n);
  if (c.randomInputsOnly) keepRandomInputs(inputs);
  for (const NamedInput<T>& in : inputs) {
    const std::vector<T> fwd = Transform<T>(c, false, in.values);
    struct Result {
      const char* what;
      long double error;
    };
    // Forward and inverse are measured against the reference DFT of the input. The round trip
    // feeds the forward output to the inverse and compares the result with the widened input, so
    // an inverse missing its 1/n factor would show a relative error of about n − 1 (7 for 8
    // points).
    std::vector<Result> results = {{"forward", RelativeRMSError<T>(fwd, ReferenceDFT<T>(in.values, false))}};
    if (!c.forwardOnly) {
      results.push_back({"inverse", RelativeRMSError<T>(Transform<T>(c, true, in.values),
                                                        ReferenceDFT<T>(in.values, true))});
      results.push_back({"round trip", RelativeRMSError<T>(Transform<T>(c, true, fwd), Widen<T>(in.values))});
    }
    for (const Result& r : results) {
      EXPECT_LE(r.error, bound) << in.name << " " << r.what << ": relative RMS error " << static_cast<double>(r.error)
                                << " above 2·u·log2 n = " << static_cast<double>(bound);
    }
  }
}

template <class T>
void CheckRefusedUntouched(fftypes::CodeletFunc<T> forward, fftypes::CodeletFunc<T> backward, std::int64_t n) {
  const std::size_t size = static_cast<std::size_t>(n);
  const std::vector<T> x = MakeSignal<T>(Signal::Random, n, 3);
  const std::vector<T> tw = math::ComputeTwiddleFactors<T>(n);
  const T mark = sentinel<T>();
  for (bool inverse : {false, true}) {
    // Uses plain twiddles and views of exactly n, so the caller must pass an n that both functions
    // refuse.
    std::vector<T> dst = filled(size, mark), scratch = filled(size, mark);
    const std::string dir = directionName(inverse);
    EXPECT_FALSE(call<T>(inverse ? backward : forward, dst, x, tw, scratch)) << dir << ": accepted";
    ExpectSameBits<T>(dst, filled(size, mark), dir + ": dst written");
    ExpectSameBits<T>(scratch, filled(size, mark), dir + ": scratch written");
  }
}

template <class T>
void CheckExact(const CodeletCase<T>& c) {
  kernels::Init();
  SCOPED_TRACE(c.name + " (" + std::string(ElementName<T>()) + ", n = " + std::to_string(c.n) + ")");
  using R = RealOf<T>;
  const std::size_t n = static_cast<std::size_t>(c.n);
  const R size = static_cast<R>(c.n);
  const T zero{0, 0};
  // An impulse must give all ones forward and all 1/n inverse, bit for bit; for n = 8 the inverse
  // is 0.125 everywhere.
  if (c.exact & kExactImpulse) {
    const std::vector<T> x = MakeSignal<T>(Signal::Impulse, c.n);
    ExpectSameBits<T>(Transform<T>(c, false, x), filled(n, T{1, 0}), "forward of an impulse");
    if (!c.forwardOnly) {
      ExpectSameBits<T>(Transform<T>(c, true, x), filled(n, T{R(1) / size, 0}), "inverse of an impulse");
    }
  }
  if (c.exact & kExactConstant) {
    const std::vector<T> x = MakeSignal<T>(Signal::Constant, c.n);
    std::vector<T> want = filled(n, zero);
    want[0] = {size, 0};
    ExpectSameBits<T>(Transform<T>(c, false, x), want, "forward of a constant");
    if (!c.forwardOnly) {
      // want is reused across directions: only index 0 changes, from n to 1, while every other
      // entry stays zero.
      want[0] = {1, 0};
      ExpectSameBits<T>(Transform<T>(c, true, x), want, "inverse of a constant");
    }
  }
  if (c.exact & kExactImpulseAt1) {
    const std::vector<T> tw = makeTwiddles(c, false);
    // Output k must equal twiddle k for 0 < k < n/2 and its negation at k + n/2, with 1 at 0 and
    // −1 at n/2. For n = 8, indices 1–3 are compared with tw[1..3] and indices 5–7 with their
    // negations.
    const std::size_t half = n / 2;
    std::vector<T> want(n);
    want[0] = {1, 0};
    want[half] = {-1, 0};
    for (std::size_t k = 1; k < half; ++k) {
      want[k] = tw[k];
      want[k + half] = {-tw[k].re, -tw[k].im};
    }
    ExpectSameBits<T>(Transform<T>(c, false, MakeSignal<T>(Signal::ImpulseAt1, c.n)), want,
                      "forward of an impulse at 1 against the twiddles");
  }
}

template <class T>
bool RegisterCodeletTests(std::string_view suite, std::vector<CodeletCase<T>> cases, std::source_location where) {
  for (const CodeletCase<T>& c : cases) {
    // c is captured by value because cases is destroyed on return. Each body checks c.level before
    // running, so a case for an extension the processor lacks is skipped rather than run.
    const auto guarded = [c](void (*check)(const CodeletCase<T>&)) {
      return [c, check] {
        FFT_SKIP_UNLESS_SUPPORTED(c.level);
        check(c);
      };
    };
    registerTest(suite, c.name + "_Contract", guarded(&CheckContract<T>), where);
    registerTest(suite, c.name + "_Accuracy", guarded(&CheckAccuracy<T>), where);
    // The exact test is registered only when at least one kExact flag is set.
    if (c.exact != 0) registerTest(suite, c.name + "_Exact", guarded(&CheckExact<T>), where);
  }
  return true;
}

template <class T>
void CheckSameBits(const SameBitsCase<T>& c) {
  kernels::Init();
  SCOPED_TRACE(c.a.name + " against " + c.b.name + " (" + std::string(ElementName<T>()) + ")");
  ASSERT_EQ(c.a.n, c.b.n) << "different sizes";
  std::vector<NamedInput<T>> inputs = StandardInputs<T>(c.a.n);
  if (c.randomInputsOnly) keepRandomInputs(inputs);
  for (bool inverse : {false, true}) {
    // The inverse pass runs only if both codelets have an inverse.
    if (inverse && (c.a.forwardOnly || c.b.forwardOnly)) continue;
    std::vector<T> twA = makeTwiddles(c.a, inverse);
    std::vector<T> twB = makeTwiddles(c.b, inverse);
    // With Arbitrary, both codelets get one shared random table sized to the larger of their own
    // tables, so the comparison does not depend on real twiddle values; seed 11 keeps it
    // reproducible.
    if (c.twiddles == SharedTwiddles::Arbitrary) {
      twA = randomTable<T>(std::max(twA.size(), twB.size()), 11);
      twB = twA;
    }
    for (const NamedInput<T>& in : inputs) {
      const std::vector<T> a = runWith<T>(c.a, inverse, in.values, twA);
      const std::vector<T> b = runWith<T>(c.b, inverse, in.values, twB);
      const std::string what = std::string(directionName(inverse)) + " of " + in.name;
      if (c.zeroSignsMayDiffer) {
        ExpectSameBitsUpToZeroSigns<T>(a, b, what);
      } else {
        ExpectSameBits<T>(a, b, what);
      }
    }
  }
}

template <class T>
bool RegisterSameBitsTests(std::string_view suite, std::vector<SameBitsCase<T>> cases, std::source_location where) {
  for (const SameBitsCase<T>& c : cases) {
    registerTest(suite, c.name,
                 [c] {
                   FFT_SKIP_UNLESS_SUPPORTED(c.a.level);
                   FFT_SKIP_UNLESS_SUPPORTED(c.b.level);
                   CheckSameBits(c);
                 },
                 where);
  }
  return true;
}

std::string MissingSIMD(fftypes::SIMDLevel level) {
  // An empty string means the level is available.
  if (registry::CPUSupports(cpu::DetectFeatures(), level)) return "";
  std::string reason = "needs " + std::string(fftypes::String(level));
  // The AVX2 level counts as missing without FMA, as the fma branch of HideSIMDEnvironment relies
  // on, so the message names both.
  if (level == fftypes::SIMDAVX2) reason += " with fma";
  return reason + ", which this processor lacks";
}

namespace {

// Installs, for the whole run, the features in force without the level named
// by kHideSIMDVariable; a program started without it is left alone.
class HideSIMDEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* name = std::getenv(kHideSIMDVariable);
    if (name == nullptr) return;
    // Starts from the detected features and clears a single flag, so only the named level
    // disappears.
    cpu::Features f = cpu::DetectFeatures();
    const std::string_view level = name;
    if (level == fftypes::String(fftypes::SIMDSSE2)) {
      f.HasSSE2 = false;
    } else if (level == fftypes::String(fftypes::SIMDSSE3)) {
      f.HasSSE3 = false;
    } else if (level == fftypes::String(fftypes::SIMDAVX2)) {
      f.HasAVX2 = false;
    } else if (level == "fma") {
      // AVX2 stays: the AVX2 level must still count as missing.
      f.HasFMA = false;
    } else if (level == fftypes::String(fftypes::SIMDAVX512)) {
      f.HasAVX512 = false;
    } else if (level == fftypes::String(fftypes::SIMDNEON)) {
      f.HasNEON = false;
    } else {
      // FAIL returns from SetUp before any features are forced, so hiding_ stays false and
      // TearDown has nothing to clear.
      FAIL() << kHideSIMDVariable << " names no SIMD level: \"" << level << "\"";
    }
    cpu::SetForcedFeatures(f);
    // Recorded so that TearDown clears forced features only when SetUp installed them.
    hiding_ = true;
  }
  void TearDown() override {
    if (hiding_) cpu::ClearForcedFeatures();
  }

 private:
  bool hiding_ = false;
};

// Added during static initialisation, before the tests run; gtest takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const hideSIMD =
    ::testing::AddGlobalTestEnvironment(new HideSIMDEnvironment);

}  // namespace

// The templates defined here are explicitly instantiated for both element types, so other
// translation units can link against them without seeing these definitions.
#define FFT_CODELETTEST_INSTANTIATE(T)                                                                     \
  template TwiddleMaker<T> PlainTwiddles<T>();                                                              \
  template TwiddleMaker<T> PreparedTwiddles<T>(registry::TwiddleSizeFunc, registry::PrepareTwiddleFunc<T>); \
  template CodeletCase<T> CaseFromEntry<T>(const registry::CodeletEntry<T>&);                               \
  template std::vector<CodeletCase<T>> PowerOfTwoCases<T>(std::int64_t, std::int64_t,                       \
                                                          const std::function<CodeletCase<T>(std::int64_t)>&); \
  template void CheckRefusesSourceSize<T>(fftypes::CodeletFunc<T>, std::int64_t, std::int64_t);            \
  template std::vector<T> Transform<T>(const CodeletCase<T>&, bool, std::span<const T>);                   \
  template void CheckContract<T>(const CodeletCase<T>&);                                                    \
  template void CheckAccuracy<T>(const CodeletCase<T>&);                                                    \
  template void CheckExact<T>(const CodeletCase<T>&);                                                       \
  template void CheckRefusedUntouched<T>(fftypes::CodeletFunc<T>, fftypes::CodeletFunc<T>, std::int64_t);    \
  template bool RegisterCodeletTests<T>(std::string_view, std::vector<CodeletCase<T>>, std::source_location); \
  template void CheckSameBits<T>(const SameBitsCase<T>&);                                                   \
  template bool RegisterSameBitsTests<T>(std::string_view, std::vector<SameBitsCase<T>>, std::source_location);
FFT_CODELETTEST_INSTANTIATE(complex64)
FFT_CODELETTEST_INSTANTIATE(complex128)
#undef FFT_CODELETTEST_INSTANTIATE

}  // namespace fft::kernels::codelettest
