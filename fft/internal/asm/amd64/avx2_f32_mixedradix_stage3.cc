// The radix-3 combine stage of the mixed-radix engine for complex64, four
// columns per vector; the coefficients are the float32 values nearest the
// exact cosines and sines.
#include "fft/internal/asm/amd64/avx2_mixedradix_stage.h"

namespace fft::amd64 {
namespace {

alignas(16) constexpr float stage3_negodd[4] = {0.0f, -0.0f, 0.0f, -0.0f};
alignas(16) constexpr float stage3_negeven[4] = {-0.0f, 0.0f, -0.0f, 0.0f};

// c_p and s_p at index p (index 0 unused), broadcast to every lane.
constexpr float cosines[] = {0.0f, -0.5f};
constexpr float sines[] = {0.0f, 0.8660254f};

struct Coefficients {
  static __m256 cosine(int p) { return splat(cosines[p]); }
  static __m256 sine(int p) { return splat(sines[p]); }
};

}  // namespace

void mixedRadixStage3Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                   bool inverse) {
  mixedRadixStage<complex64, 3, Coefficients>(dst, in, table, span, inverse, stage3_negodd, stage3_negeven);
}

}  // namespace fft::amd64
