/*
 * Detects which x86 vector features the processor and the operating system support, and maps them
 * to one of four fixed tables of pixel kernels: generic, SSE2, SSE4.1 and AVX2. The detected
 * features and the chosen table are computed once, lazily, in a shared state that is never
 * destroyed. A test override can replace the detected features, but the table is picked only on
 * the first call to currentImplementation. The public entry points take that table, clamp the
 * pixel count to what dst holds, and then call the kernel. The straight-alpha composite instead
 * checks the features on every call and tells the caller whether it ran.
 */
#include "render/internal/simd/simd.h"

#include <cpuid.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "render/internal/simd/implementation.h"
#include "render/internal/simd/vector_routines.h"

namespace render::simd {

namespace {

// The entries are positional, so their order must follow the member order of the implementation
// type.
constexpr implementation kGeneric{
    "generic",           fillRGBAGeneric,          copyMask1U8Generic,          rgb24ToGrayU8Generic,
    blendSolidHspanRGBAGeneric, blendHlineRGBAGeneric, blendColorHspanRGBAGeneric, premultiplyRGBAGeneric,
    demultiplyRGBAGeneric, compSrcOverHspanRGBAGeneric,
};

// Only the fill, solid span, line and colour span slots differ from the generic table, and the
// colour span slot still ends in the portable kernel.
constexpr implementation kSSE2{
    "sse2",           fillRGBASSE2,          copyMask1U8Generic,      rgb24ToGrayU8Generic,
    blendSolidHspanRGBASSE2, blendHlineRGBASSE2, blendColorHspanRGBASSE2, premultiplyRGBAGeneric,
    demultiplyRGBAGeneric, compSrcOverHspanRGBAGeneric,
};

// The SSE4.1 table keeps the SSE2 fill. Demultiply is portable in every table.
constexpr implementation kSSE41{
    "sse41",           fillRGBASSE2,           copyMask1U8SSE41,         rgb24ToGrayU8SSE41,
    blendSolidHspanRGBASSE41, blendHlineRGBASSE41, blendColorHspanRGBASSE41, premultiplyRGBASSE41,
    demultiplyRGBAGeneric, compSrcOverHspanRGBASSE41,
};

// The AVX2 table has no AVX2 premultiply and reuses the SSE4.1 one.
constexpr implementation kAVX2{
    "avx2",           fillRGBAAVX2,          copyMask1U8AVX2,         rgb24ToGrayU8AVX2,
    blendSolidHspanRGBAAVX2, blendHlineRGBAAVX2, blendColorHspanRGBAAVX2, premultiplyRGBASSE41,
    demultiplyRGBAGeneric, compSrcOverHspanRGBAAVX2,
};

// The package's state, made on first use (no load-time initialisation) and
// never destroyed, so a late call during process exit still finds it.
struct state {
  std::once_flag detectOnce;
  std::mutex detectMutex;
  // Guarded by detectOnce, so it is written once and only read after that.
  Features detected;
  std::shared_mutex forcedMutex;
  // When set, this replaces detection in DetectFeatures. Readers take forcedMutex shared; the
  // setter takes it exclusively.
  std::optional<Features> forcedFeatures;
  std::once_flag implOnce;
  std::mutex implMutex;
  // Starts as the generic table and is overwritten once, on the first call to
  // currentImplementation.
  implementation activeImpl = kGeneric;
};

state& pkg() {
  // A function-local static is initialised once even under concurrent first calls. The object is
  // never freed.
  static state* s = new state;
  return *s;
}

uint64_t xgetbv0() {
  uint32_t lo, hi;
  // ECX = 0 selects XCR0, which the instruction returns split over EDX:EAX. Running it requires
  // OSXSAVE, which the caller checks first.
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return uint64_t{hi} << 32 | lo;
}

}  // namespace

const implementation& genericImplementation() { return kGeneric; }
const implementation& sse2Implementation() { return kSSE2; }
const implementation& sse41Implementation() { return kSSE41; }
const implementation& avx2Implementation() { return kAVX2; }

// The AVX features count only when the operating system saves the vector
// registers they need (XCR0), not merely when CPUID lists them.
Features detectFeaturesImpl() {
  Features f;
  f.HasSSE = true;
  f.Architecture = "amd64";
  unsigned a, b, c, d;
  // If leaf 1 is unavailable, only HasSSE and Architecture are set.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  f.HasSSE2 = (d >> 26) & 1;
  f.HasSSE3 = c & 1;
  f.HasSSSE3 = (c >> 9) & 1;
  f.HasSSE41 = (c >> 19) & 1;
  bool osxsave = (c >> 27) & 1;
  bool avx = (c >> 28) & 1;
  uint64_t xcr0 = osxsave ? xgetbv0() : 0;
  // XCR0 bits 1 and 2 cover the SSE and AVX register state. 0xE6 adds bits 5 to 7, the AVX-512
  // mask and upper-register state.
  bool ymmSaved = (xcr0 & 0x6) == 0x6;
  bool zmmSaved = (xcr0 & 0xE6) == 0xE6;
  f.HasAVX = avx && ymmSaved;
  unsigned b7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b7, &c, &d)) {
    // Leaf 7 EBX bit 5 is AVX2 and bit 16 is AVX-512F. Both also require usable AVX.
    f.HasAVX2 = f.HasAVX && ((b7 >> 5) & 1);
    f.HasAVX512 = f.HasAVX && zmmSaved && ((b7 >> 16) & 1);
  }
  return f;
}

Features DetectFeatures() {
  state& s = pkg();
  {
    std::shared_lock lock(s.forcedMutex);
    // A forced feature set wins and skips detection entirely.
    if (s.forcedFeatures) return *s.forcedFeatures;
  }
  std::lock_guard lock(s.detectMutex);
  std::call_once(s.detectOnce, [&] { s.detected = detectFeaturesImpl(); });
  return s.detected;
}

// A null pointer clears the override. A table already chosen by currentImplementation keeps its
// choice either way.
void SetForcedFeaturesForTesting(const Features* features) {
  state& s = pkg();
  std::unique_lock lock(s.forcedMutex);
  if (features) {
    s.forcedFeatures = *features;
  } else {
    s.forcedFeatures.reset();
  }
}

const implementation& selectImplementationArch(const Features& f) {
  if (f.ForceGeneric) return kGeneric;
  // AVX2 is tested before SSE2, so it alone selects the AVX2 table. SSE4.1 without SSSE3 falls to
  // the SSE2 table.
  if (f.HasAVX2) return kAVX2;
  if (!f.HasSSE2) return kGeneric;
  if (f.HasSSSE3 && f.HasSSE41) return kSSE41;
  return kSSE2;
}

implementation currentImplementation() {
  state& s = pkg();
  std::lock_guard lock(s.implMutex);
  // The chosen table is fixed after the first call, and the caller receives a copy of it.
  std::call_once(s.implOnce, [&] { s.activeImpl = selectImplementationArch(DetectFeatures()); });
  return s.activeImpl;
}

void fillRGBAWith(const implementation& impl, std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                  int64_t count) {
  // The count is clamped to whole pixels in dst: 10 bytes and count = 5 give 2 pixels. A dst
  // smaller than one pixel draws nothing.
  if (count <= 0 || dst.size() < 4) return;
  impl.fillRGBA(dst, r, g, b, a, std::min<int64_t>(count, static_cast<int64_t>(dst.size() / 4)));
}

void blendSolidHspanRGBAWith(const implementation& impl, std::span<uint8_t> dst, std::span<const uint8_t> covers,
                             uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool premulSrc) {
  if (covers.empty() || dst.size() < 4) return;
  // Covers beyond the last whole pixel of dst are dropped.
  impl.blendSolidHspanRGBA(dst, covers.first(std::min(covers.size(), dst.size() / 4)), r, g, b, a, premulSrc);
}

void blendHlineRGBAWith(const implementation& impl, std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b,
                        uint8_t a, uint8_t cover, int64_t count, bool premulSrc) {
  if (count <= 0 || dst.size() < 4) return;
  impl.blendHlineRGBA(dst, r, g, b, a, cover, std::min<int64_t>(count, static_cast<int64_t>(dst.size() / 4)),
                      premulSrc);
}

void blendColorHspanRGBAWith(const implementation& impl, std::span<uint8_t> dst, std::span<const uint8_t> src,
                             std::span<const uint8_t> covers, int64_t count, bool premulSrc) {
  if (count <= 0 || dst.size() < 4 || src.size() < 4) return;
  // Only dst limits the count. src must hold one pixel here, and everything past that is left to
  // the chosen kernel.
  impl.blendColorHspanRGBA(dst, src, covers, std::min<int64_t>(count, static_cast<int64_t>(dst.size() / 4)),
                           premulSrc);
}

void FillRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int64_t count) {
  fillRGBAWith(currentImplementation(), dst, r, g, b, a, count);
}

void BlendSolidHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, bool premulSrc) {
  blendSolidHspanRGBAWith(currentImplementation(), dst, covers, r, g, b, a, premulSrc);
}

void BlendHlineRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                    int64_t count, bool premulSrc) {
  blendHlineRGBAWith(currentImplementation(), dst, r, g, b, a, cover, count, premulSrc);
}

void BlendColorHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> src, std::span<const uint8_t> covers,
                         int64_t count, bool premulSrc) {
  blendColorHspanRGBAWith(currentImplementation(), dst, src, covers, count, premulSrc);
}

bool CompSrcOverPlainStraightHspanRGBA(std::span<uint8_t> dst, const std::array<double, 4>& s,
                                       const std::array<double, 4>& f, int64_t count) {
  // The features are read on every call, not the chosen table, so an override takes effect here at
  // once.
  Features ft = DetectFeatures();
  // false tells the caller that no vector routine ran and it must composite some other way. true
  // means the span was handled, including an empty one.
  if (ft.ForceGeneric || !(ft.HasAVX2 || ft.HasSSE2)) return false;
  if (count <= 0) return true;
  count = std::min<int64_t>(count, static_cast<int64_t>(dst.size() / 4));
  if (count <= 0) return true;
  if (ft.HasAVX2) {
    // s and f supply four doubles each. Each pixel is premultiplied, multiplied by f, offset by s,
    // divided by the result's alpha, clamped to [0, 1] and rounded to a byte.
    compSrcOverPlainStraightHspanRGBAAVX2Asm(dst.data(), s.data(), f.data(), count);
  } else {
    compSrcOverPlainStraightHspanRGBASSE2Asm(dst.data(), s.data(), f.data(), count);
  }
  return true;
}

}  // namespace render::simd
