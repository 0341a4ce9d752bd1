// The SSE2 kernel bodies. They are called only with n >= 1, after the
// wrappers in ops.cc have checked every length (and the TPDF state), and check
// nothing themselves. Outputs may be the very same array as an input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vectormath::sse2 {

void addBlockSSE2(double* dst, const double* a, const double* b, size_t n);
void addBlockInPlaceSSE2(double* dst, const double* src, size_t n);
void mulBlockSSE2(double* dst, const double* a, const double* b, size_t n);
void mulBlockInPlaceSSE2(double* dst, const double* src, size_t n);
void scaleBlockSSE2(double* dst, const double* src, size_t n, double scale);
void scaleBlockInPlaceSSE2(double* dst, size_t n, double scale);
void addMulBlockSSE2(double* dst, const double* a, const double* b, size_t n, double scale);
void mulAddBlockSSE2(double* dst, const double* a, const double* b, const double* c, size_t n);
double maxAbsSSE2(const double* x, size_t n);
double sumSSE2(const double* x, size_t n);
double dotProductSSE2(const double* a, const double* b, size_t n);
void magnitudeSSE2(double* dst, const double* re, const double* im, size_t n);
void powerSSE2(double* dst, const double* re, const double* im, size_t n);
int64_t generateTPDFSSE2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos);
int64_t addDitherTPDFSSE2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos);
void rotateDecayComplexF32SSE2(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t n);
void rotateDecayAccumulateF32SSE2(float* dst, float* re, float* im, const float* cosW,
                                  const float* sinW, const float* decay, const float* gain,
                                  size_t n);

}  // namespace vectormath::sse2
