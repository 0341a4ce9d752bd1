// The 384-point AVX2 codelets, 3 × 128: the forward runs the radix-3
// butterflies over three rows of 128, multiplies rows 1 and 2 by W_384^j and
// W_384^2j, transforms each row with the 128-point AVX2 radix-4 front-end and
// interleaves the rows (X[3·k1 + k2] = row k2 at k1); the inverse runs the
// same steps backwards and scales by 1/128 (inside the sub-transforms) and
// 1/3. The twiddle argument is the standard table of 384 entries. Refused
// (false, nothing touched) when a view is shorter than 384 or before Init
// has built the sub-transform tables and buffer pools; a longer src is read
// up to 384. The forward accepts src equal to scratch. They execute AVX2 and
// FMA instructions: only a caller that knows the processor has both may call
// them (forwardDIT384MixedGenericComplex64 and its twins are the portable
// 384-point pair).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/pool.h"
#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {

inline constexpr std::int64_t dit384SubSize = 128;

bool forwardDIT384MixedComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                 std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool inverseDIT384MixedComplex64(std::span<fftypes::complex64> dst, std::span<const fftypes::complex64> src,
                                 std::span<const fftypes::complex64> twiddle, std::span<fftypes::complex64> scratch);
bool forwardDIT384MixedComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                  std::span<const fftypes::complex128> twiddle,
                                  std::span<fftypes::complex128> scratch);
bool inverseDIT384MixedComplex128(std::span<fftypes::complex128> dst, std::span<const fftypes::complex128> src,
                                  std::span<const fftypes::complex128> twiddle,
                                  std::span<fftypes::complex128> scratch);

// The prepared 128-point radix-4 tables (132 entries) of the sub-transforms,
// for the package start-up (tables.h keeps them).
std::vector<fftypes::complex64> newDIT384Sub128TwiddleC64(bool inverse);
std::vector<fftypes::complex128> newDIT384Sub128TwiddleC128(bool inverse);

// Buffers of one call: a 384-value output (inverse: input) buffer and a
// 128-value sub-transform scratch. Created by initDIT384Pools; null before.
template <class T, std::size_t N>
using DIT384Pool = base::Pool<std::array<T, N>>;
extern DIT384Pool<fftypes::complex64, 384>* dit384OutPoolC64;
extern DIT384Pool<fftypes::complex64, 128>* dit384SubScratchPoolC64;
extern DIT384Pool<fftypes::complex128, 384>* dit384OutPoolC128;
extern DIT384Pool<fftypes::complex128, 128>* dit384SubScratchPoolC128;

// The pools, empty; called by the package start-up only.
void initDIT384Pools();

}  // namespace fft::kernels
