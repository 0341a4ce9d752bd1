// The vector routines of the instruction-set kernels. They take raw positions
// and counts and check nothing: the selection layer guarantees that dst holds
// count pixels (count bytes for the copies), covers count entries and the
// sources what the routine reads. Each may run only after a feature check.
//
// Plain declarations only: the *_sse41.cc and *_avx2.cc files are compiled
// with wider instruction sets, so nothing inline may be shared with them.
#pragma once

#include <cstdint>

namespace render::simd {

// SSE2 (baseline on x86-64).
void fillRGBASSE2Asm(uint8_t* dst, uint32_t pattern, int64_t count);
void compSrcOverPlainStraightHspanRGBASSE2Asm(uint8_t* dst, const double* s, const double* f, int64_t count);

// SSSE3 + SSE4.1.
void copyMask1U8SSE41Asm(uint8_t* dst, const uint8_t* src, int64_t count);
// blocks of 4 pixels; each block reads 16 source bytes.
void rgb24ToGrayU8SSE41Asm(uint8_t* dst, const uint8_t* src, int64_t blocks);
void blendColorHspanRGBASSE41Asm(uint8_t* dst, const uint8_t* src, const uint8_t* covers, int64_t count);
void blendHlineRGBASSE41Asm(uint8_t* dst, uint32_t pattern, uint32_t alpha, int64_t count);
void blendSolidHspanRGBASSE41Asm(uint8_t* dst, const uint8_t* covers, uint32_t pattern, uint32_t a, int64_t count);
void compSrcOverHspanRGBASSE41Asm(uint8_t* dst, uint32_t pattern, uint32_t a, int64_t count);
void premultiplyRGBASSE41Asm(uint8_t* buf, int64_t count);

// AVX2.
void fillRGBAAVX2Asm(uint8_t* dst, uint32_t pattern, int64_t count);
void copyMask1U8AVX2Asm(uint8_t* dst, const uint8_t* src, int64_t count);
// blocks of 8 pixels; each block reads 28 source bytes.
void rgb24ToGrayU8AVX2Asm(uint8_t* dst, const uint8_t* src, int64_t blocks);
void blendSolidHspanRGBAAVX2Asm(uint8_t* dst, const uint8_t* covers, uint32_t pattern, uint32_t a, int64_t count);
void compSrcOverPlainStraightHspanRGBAAVX2Asm(uint8_t* dst, const double* s, const double* f, int64_t count);

}  // namespace render::simd
