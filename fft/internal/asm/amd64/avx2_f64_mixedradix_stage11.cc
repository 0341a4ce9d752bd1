// The radix-11 combine stage of the mixed-radix engine for complex128, two
// columns per vector. The coefficients are these literals, not computed
// values: some differ from the correctly rounded cosine or sine in the last
// places, and results are pinned to them.
#include "fft/internal/asm/amd64/avx2_mixedradix_stage.h"

namespace fft::amd64 {
namespace {

alignas(16) constexpr double stage11d_negodd[2] = {0.0, -0.0};
alignas(16) constexpr double stage11d_negeven[2] = {-0.0, 0.0};

// c_p and s_p in every lane, read from memory by the fused steps.
alignas(32) constexpr double stage11d_c1[4] = {0.8412535328311812, 0.8412535328311812, 0.8412535328311812,
                                               0.8412535328311812};
alignas(32) constexpr double stage11d_c2[4] = {0.41541501300188644, 0.41541501300188644, 0.41541501300188644,
                                               0.41541501300188644};
alignas(32) constexpr double stage11d_c3[4] = {-0.142314838273285, -0.142314838273285, -0.142314838273285,
                                               -0.142314838273285};
alignas(32) constexpr double stage11d_c4[4] = {-0.654860733945285, -0.654860733945285, -0.654860733945285,
                                               -0.654860733945285};
alignas(32) constexpr double stage11d_c5[4] = {-0.9594929736144974, -0.9594929736144974, -0.9594929736144974,
                                               -0.9594929736144974};
alignas(32) constexpr double stage11d_s1[4] = {0.5406408174555976, 0.5406408174555976, 0.5406408174555976,
                                               0.5406408174555976};
alignas(32) constexpr double stage11d_s2[4] = {0.9096319953545183, 0.9096319953545183, 0.9096319953545183,
                                               0.9096319953545183};
alignas(32) constexpr double stage11d_s3[4] = {0.9898214418809328, 0.9898214418809328, 0.9898214418809328,
                                               0.9898214418809328};
alignas(32) constexpr double stage11d_s4[4] = {0.7557495743542584, 0.7557495743542584, 0.7557495743542584,
                                               0.7557495743542584};
alignas(32) constexpr double stage11d_s5[4] = {0.2817325568414296, 0.2817325568414296, 0.2817325568414296,
                                               0.2817325568414296};

constexpr const double* cosines[] = {nullptr, stage11d_c1, stage11d_c2, stage11d_c3, stage11d_c4, stage11d_c5};
constexpr const double* sines[] = {nullptr, stage11d_s1, stage11d_s2, stage11d_s3, stage11d_s4, stage11d_s5};

struct Coefficients {
  static __m256d cosine(int p) { return _mm256_load_pd(cosines[p]); }
  static __m256d sine(int p) { return _mm256_load_pd(sines[p]); }
};

}  // namespace

void mixedRadixStage11Complex128AVX2(complex128* dst, const complex128* in, const complex128* table, std::int64_t span,
                                     bool inverse) {
  mixedRadixStage<complex128, 11, Coefficients>(dst, in, table, span, inverse, stage11d_negodd, stage11d_negeven);
}

}  // namespace fft::amd64
