// The AVX2 kernel bodies. They are called only with n >= 1, after the
// wrappers in ops.cc have checked every length (and the TPDF state), and check
// nothing themselves. They run only on a processor with AVX2. Outputs may be the very same array as an input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vectormath::avx2 {

void addBlockAVX2(double* dst, const double* a, const double* b, size_t n);
void addBlockInPlaceAVX2(double* dst, const double* src, size_t n);
void mulBlockAVX2(double* dst, const double* a, const double* b, size_t n);
void mulBlockInPlaceAVX2(double* dst, const double* src, size_t n);
void scaleBlockAVX2(double* dst, const double* src, size_t n, double scale);
void scaleBlockInPlaceAVX2(double* dst, size_t n, double scale);
void addMulBlockAVX2(double* dst, const double* a, const double* b, size_t n, double scale);
void mulAddBlockAVX2(double* dst, const double* a, const double* b, const double* c, size_t n);
void addScaledBlockInPlaceAVX2(double* dst, const double* src, size_t n, double scale);
double maxAbsAVX2(const double* x, size_t n);
double sumAVX2(const double* x, size_t n);
double dotProductAVX2(const double* a, const double* b, size_t n);
void magnitudeAVX2(double* dst, const double* re, const double* im, size_t n);
void powerAVX2(double* dst, const double* re, const double* im, size_t n);
int64_t generateTPDFAVX2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos);
int64_t addDitherTPDFAVX2(double* dst, size_t n, double scale, uint32_t* field, int64_t pos);
void rotateDecayComplexF32AVX2(float* re, float* im, const float* cosW, const float* sinW,
                               const float* decay, size_t n);
void rotateDecayAccumulateF32AVX2(float* dst, float* re, float* im, const float* cosW,
                                  const float* sinW, const float* decay, const float* gain,
                                  size_t n);

}  // namespace vectormath::avx2
