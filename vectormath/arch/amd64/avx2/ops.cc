// The operations: the generic form's argument checks, then the kernel. These
// wrappers are baseline code; only the kernel files carry instruction-set flags.
#include "vectormath/arch/amd64/avx2/bodies.h"
#include "vectormath/arch/amd64/avx2/avx2.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::avx2 {

using registry::CheckSameLengths;

void AddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  addBlockAVX2(dst.data(), a.data(), b.data(), dst.size());
}

void AddBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  addBlockInPlaceAVX2(dst.data(), src.data(), dst.size());
}

void MulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  mulBlockAVX2(dst.data(), a.data(), b.data(), dst.size());
}

void MulBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  mulBlockInPlaceAVX2(dst.data(), src.data(), dst.size());
}

void ScaleBlock(std::span<double> dst, std::span<const double> src, double scale) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  scaleBlockAVX2(dst.data(), src.data(), dst.size(), scale);
}

void ScaleBlockInPlace(std::span<double> dst, double scale) {
  if (dst.empty()) return;
  scaleBlockInPlaceAVX2(dst.data(), dst.size(), scale);
}

void AddMulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 double scale) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  addMulBlockAVX2(dst.data(), a.data(), b.data(), dst.size(), scale);
}

void MulAddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 std::span<const double> c) {
  CheckSameLengths({dst.size(), a.size(), b.size(), c.size()});
  if (dst.empty()) return;
  mulAddBlockAVX2(dst.data(), a.data(), b.data(), c.data(), dst.size());
}

void AddScaledBlockInPlace(std::span<double> dst, std::span<const double> src, double scale) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  addScaledBlockInPlaceAVX2(dst.data(), src.data(), dst.size(), scale);
}

double MaxAbs(std::span<const double> x) {
  if (x.empty()) return 0.0;
  return maxAbsAVX2(x.data(), x.size());
}

double Sum(std::span<const double> x) {
  if (x.empty()) return 0.0;
  return sumAVX2(x.data(), x.size());
}

double DotProduct(std::span<const double> a, std::span<const double> b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  if (n == 0) return 0.0;
  return dotProductAVX2(a.data(), b.data(), n);
}

void Magnitude(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  CheckSameLengths({dst.size(), re.size(), im.size()});
  if (dst.empty()) return;
  magnitudeAVX2(dst.data(), re.data(), im.data(), dst.size());
}

void Power(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  CheckSameLengths({dst.size(), re.size(), im.size()});
  if (dst.empty()) return;
  powerAVX2(dst.data(), re.data(), im.data(), dst.size());
}

// The kernels index the state with the position unchecked, so the wrappers
// make the generic form's checks first.
int64_t GenerateTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  return generateTPDFAVX2(dst.data(), dst.size(), scale, field->data(), pos);
}

int64_t AddDitherTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  return addDitherTPDFAVX2(dst.data(), dst.size(), scale, field->data(), pos);
}

void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay) {
  CheckSameLengths({re.size(), im.size(), cosW.size(), sinW.size(), decay.size()});
  if (re.empty()) return;
  rotateDecayComplexF32AVX2(re.data(), im.data(), cosW.data(), sinW.data(), decay.data(),
                            re.size());
}

void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain) {
  CheckSameLengths({dst.size(), re.size(), im.size(), cosW.size(), sinW.size(), decay.size(),
                    gain.size()});
  if (re.empty()) return;
  rotateDecayAccumulateF32AVX2(dst.data(), re.data(), im.data(), cosW.data(), sinW.data(),
                               decay.data(), gain.data(), re.size());
}

}  // namespace vectormath::avx2
