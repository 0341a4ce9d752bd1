// The radix-11 combine stage of the mixed-radix engine for complex64, four
// columns per vector; the coefficients are the float32 values nearest the
// exact cosines and sines.
#include "fft/internal/asm/amd64/avx2_mixedradix_stage.h"

namespace fft::amd64 {
namespace {

// Four-float sign mask with −0.0 in the odd (imaginary) lanes. XOR with it negates only imaginary
// parts, and the rotate of avx2_complex.h turns it into −i·z.
alignas(16) constexpr float stage11_negodd[4] = {0.0f, -0.0f, 0.0f, -0.0f};
// The even-lane counterpart has −0.0 in the real lanes, so rotate with this mask gives +i·z.
alignas(16) constexpr float stage11_negeven[4] = {-0.0f, 0.0f, -0.0f, 0.0f};

// c_p and s_p in every lane, read from memory by the fused steps.
alignas(32) constexpr float stage11_c1[8] = {0.8412535f, 0.8412535f, 0.8412535f, 0.8412535f,
                                             0.8412535f, 0.8412535f, 0.8412535f, 0.8412535f};
alignas(32) constexpr float stage11_c2[8] = {0.41541502f, 0.41541502f, 0.41541502f, 0.41541502f,
                                             0.41541502f, 0.41541502f, 0.41541502f, 0.41541502f};
alignas(32) constexpr float stage11_c3[8] = {-0.14231484f, -0.14231484f, -0.14231484f, -0.14231484f,
                                             -0.14231484f, -0.14231484f, -0.14231484f, -0.14231484f};
alignas(32) constexpr float stage11_c4[8] = {-0.65486073f, -0.65486073f, -0.65486073f, -0.65486073f,
                                             -0.65486073f, -0.65486073f, -0.65486073f, -0.65486073f};
alignas(32) constexpr float stage11_c5[8] = {-0.959493f, -0.959493f, -0.959493f, -0.959493f,
                                             -0.959493f, -0.959493f, -0.959493f, -0.959493f};
// Like the cosines, each sine fills all eight lanes of a 32-byte array, so one aligned load yields
// the factor in every float of a __m256.
alignas(32) constexpr float stage11_s1[8] = {0.54064083f, 0.54064083f, 0.54064083f, 0.54064083f,
                                             0.54064083f, 0.54064083f, 0.54064083f, 0.54064083f};
alignas(32) constexpr float stage11_s2[8] = {0.90963197f, 0.90963197f, 0.90963197f, 0.90963197f,
                                             0.90963197f, 0.90963197f, 0.90963197f, 0.90963197f};
alignas(32) constexpr float stage11_s3[8] = {0.98982143f, 0.98982143f, 0.98982143f, 0.98982143f,
                                             0.98982143f, 0.98982143f, 0.98982143f, 0.98982143f};
alignas(32) constexpr float stage11_s4[8] = {0.7557496f, 0.7557496f, 0.7557496f, 0.7557496f,
                                             0.7557496f, 0.7557496f, 0.7557496f, 0.7557496f};
alignas(32) constexpr float stage11_s5[8] = {0.28173256f, 0.28173256f, 0.28173256f, 0.28173256f,
                                             0.28173256f, 0.28173256f, 0.28173256f, 0.28173256f};

// Entry 0 is null so that p indexes directly. Only p from 1 to 5 has a table, one per coefficient
// pair of the radix-11 butterfly.
constexpr const float* cosines[] = {nullptr, stage11_c1, stage11_c2, stage11_c3, stage11_c4, stage11_c5};
constexpr const float* sines[] = {nullptr, stage11_s1, stage11_s2, stage11_s3, stage11_s4, stage11_s5};

// Coefficient source passed to mixedRadixStage as a template argument. Each call reloads the
// constant from memory rather than keeping it in a register.
struct Coefficients {
  // _mm256_load_ps needs 32-byte alignment, which every table's alignas(32) supplies. p must be 1
  // to 5.
  static __m256 cosine(int p) { return _mm256_load_ps(cosines[p]); }
  static __m256 sine(int p) { return _mm256_load_ps(sines[p]); }
};

}  // namespace

void mixedRadixStage11Complex64AVX2(complex64* dst, const complex64* in, const complex64* table, std::int64_t span,
                                    bool inverse) {
  // Nothing is checked here: the stage reads 11·span values of dst, in and table. Both masks go to
  // the shared template along with the direction flag.
  mixedRadixStage<complex64, 11, Coefficients>(dst, in, table, span, inverse, stage11_negodd, stage11_negeven);
}

}  // namespace fft::amd64
