// The operations: the generic form's argument checks, then the kernel. These
// wrappers are baseline code; only the kernel files carry instruction-set flags.
#include "vectormath/arch/amd64/sse2/bodies.h"
#include "vectormath/arch/amd64/sse2/sse2.h"
#include "vectormath/internal/registry/contract.h"

namespace vectormath::sse2 {

using registry::CheckSameLengths;

void AddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  addBlockSSE2(dst.data(), a.data(), b.data(), dst.size());
}

void AddBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  addBlockInPlaceSSE2(dst.data(), src.data(), dst.size());
}

void MulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  mulBlockSSE2(dst.data(), a.data(), b.data(), dst.size());
}

void MulBlockInPlace(std::span<double> dst, std::span<const double> src) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  mulBlockInPlaceSSE2(dst.data(), src.data(), dst.size());
}

void ScaleBlock(std::span<double> dst, std::span<const double> src, double scale) {
  CheckSameLengths({dst.size(), src.size()});
  if (dst.empty()) return;
  scaleBlockSSE2(dst.data(), src.data(), dst.size(), scale);
}

void ScaleBlockInPlace(std::span<double> dst, double scale) {
  if (dst.empty()) return;
  scaleBlockInPlaceSSE2(dst.data(), dst.size(), scale);
}

void AddMulBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 double scale) {
  CheckSameLengths({dst.size(), a.size(), b.size()});
  if (dst.empty()) return;
  addMulBlockSSE2(dst.data(), a.data(), b.data(), dst.size(), scale);
}

void MulAddBlock(std::span<double> dst, std::span<const double> a, std::span<const double> b,
                 std::span<const double> c) {
  CheckSameLengths({dst.size(), a.size(), b.size(), c.size()});
  if (dst.empty()) return;
  mulAddBlockSSE2(dst.data(), a.data(), b.data(), c.data(), dst.size());
}

double MaxAbs(std::span<const double> x) {
  if (x.empty()) return 0.0;
  return maxAbsSSE2(x.data(), x.size());
}

double Sum(std::span<const double> x) {
  if (x.empty()) return 0.0;
  return sumSSE2(x.data(), x.size());
}

double DotProduct(std::span<const double> a, std::span<const double> b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  if (n == 0) return 0.0;
  return dotProductSSE2(a.data(), b.data(), n);
}

void Magnitude(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  CheckSameLengths({dst.size(), re.size(), im.size()});
  if (dst.empty()) return;
  magnitudeSSE2(dst.data(), re.data(), im.data(), dst.size());
}

void Power(std::span<double> dst, std::span<const double> re, std::span<const double> im) {
  CheckSameLengths({dst.size(), re.size(), im.size()});
  if (dst.empty()) return;
  powerSSE2(dst.data(), re.data(), im.data(), dst.size());
}

// The kernels index the state with the position unchecked, so the wrappers
// make the generic form's checks first.
int64_t GenerateTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  return generateTPDFSSE2(dst.data(), dst.size(), scale, field->data(), pos);
}

int64_t AddDitherTPDF(std::span<double> dst, double scale, TPDFState* field, int64_t pos) {
  if (dst.empty()) return pos;
  registry::CheckTPDF(field, pos);
  return addDitherTPDFSSE2(dst.data(), dst.size(), scale, field->data(), pos);
}

void RotateDecayComplexF32(std::span<float> re, std::span<float> im, std::span<const float> cosW,
                           std::span<const float> sinW, std::span<const float> decay) {
  CheckSameLengths({re.size(), im.size(), cosW.size(), sinW.size(), decay.size()});
  if (re.empty()) return;
  rotateDecayComplexF32SSE2(re.data(), im.data(), cosW.data(), sinW.data(), decay.data(),
                            re.size());
}

void RotateDecayAccumulateF32(std::span<float> dst, std::span<float> re, std::span<float> im,
                              std::span<const float> cosW, std::span<const float> sinW,
                              std::span<const float> decay, std::span<const float> gain) {
  CheckSameLengths({dst.size(), re.size(), im.size(), cosW.size(), sinW.size(), decay.size(),
                    gain.size()});
  if (re.empty()) return;
  rotateDecayAccumulateF32SSE2(dst.data(), re.data(), im.data(), cosW.data(), sinW.data(),
                               decay.data(), gain.data(), re.size());
}

}  // namespace vectormath::sse2
