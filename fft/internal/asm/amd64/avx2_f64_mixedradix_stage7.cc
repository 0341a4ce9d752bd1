// The radix-7 combine stage of the mixed-radix engine for complex128, two
// columns per vector. The coefficients are these literals, not computed
// values: some differ from the correctly rounded cosine or sine in the last
// places, and results are pinned to them.
#include "fft/internal/asm/amd64/avx2_mixedradix_stage.h"

namespace fft::amd64 {
namespace {

alignas(16) constexpr double stage7d_negodd[2] = {0.0, -0.0};
alignas(16) constexpr double stage7d_negeven[2] = {-0.0, 0.0};

// c_p and s_p at index p (index 0 unused), broadcast to every lane.
constexpr double cosines[] = {0.0, 0.6234898018587336, -0.22252093395631434, -0.900968867902419};
constexpr double sines[] = {0.0, 0.7818314824680298, 0.9749279121818237, 0.43388373911755823};

struct Coefficients {
  static __m256d cosine(int p) { return splat(cosines[p]); }
  static __m256d sine(int p) { return splat(sines[p]); }
};

}  // namespace

void mixedRadixStage7Complex128AVX2(complex128* dst, const complex128* in, const complex128* table, std::int64_t span,
                                    bool inverse) {
  mixedRadixStage<complex128, 7, Coefficients>(dst, in, table, span, inverse, stage7d_negodd, stage7d_negeven);
}

}  // namespace fft::amd64
