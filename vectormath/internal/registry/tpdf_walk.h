// One sample of the TPDF state walk, shared by every form.
//
// Deliberately `static`: SSE2 and AVX2 kernel files include this header with
// their own instruction-set flags, and an inline function with external
// linkage could be merged across them, leaving baseline callers with an AVX2
// copy.
#pragma once

#include <cstdint>

namespace vectormath::registry {

// Reads s[p] and s[p+2] (mod 64), adds each into the word just below it and
// moves p on by four. An even p reads only even words and writes only odd
// ones, so the parity of p never changes.
static inline int32_t TPDFStep(uint32_t* s, int64_t& p) {
  const uint32_t a = s[p];
  s[(p - 1) & 63] += a;
  const int64_t q = (p + 2) & 63;
  const uint32_t b = s[q];
  s[(q - 1) & 63] += b;
  p = (q + 2) & 63;
  // Arithmetic shifts: each half lies in [-2^30, 2^30 - 1], so the sum
  // cannot overflow.
  return (static_cast<int32_t>(a) >> 1) + (static_cast<int32_t>(b) >> 1);
}

}  // namespace vectormath::registry
