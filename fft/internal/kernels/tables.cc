/*
 * Builds the kernel package's read-only tables and points the exported views at them. initTables
 * computes each permutation with math::ComputePermutationIndices and takes each 384-point
 * sub-transform twiddle table from its maker. Every result is moved into a heap-held Storage
 * object that is never destroyed, and each span is then pointed at the vector that holds it. Until
 * initTables runs, the spans are empty and the radix-3 coefficients are zero.
 */
#include "fft/internal/kernels/tables.h"

#include <memory>
#include <utility>
#include <vector>

#include "fft/internal/kernels/dit_384_decomp_128x3_amd64_asm.h"
#include "fft/internal/math/permutation.h"

namespace fft::kernels {

using fftypes::complex128;
using fftypes::complex64;

// Namespace-scope spans start empty. Only initTables assigns them, each to a vector owned by
// Storage, and a size suffix gives the number of indices the view will hold.
std::span<const std::int64_t> bitrevSize16Radix2;
std::span<const std::int64_t> bitrevSize64Radix4;
std::span<const std::int64_t> bitrevSize256Radix2;
std::span<const std::int64_t> bitrevSize256Radix4;
std::span<const std::int64_t> bitrevSize512Radix2;
std::span<const std::int64_t> bitrevSize512Radix8;
std::span<const std::int64_t> bitrevSize512Radix4Then2;
std::span<const std::int64_t> bitrevSize1024Radix4;
std::span<const std::int64_t> bitrevSize2048Radix4Then2;
std::span<const std::int64_t> bitrevSize4096Radix4;
std::span<const std::int64_t> bitrevSize8192Radix4Then2;
std::span<const std::int64_t> bitrevSize16384Radix4;
std::span<const std::int64_t> bitrevSize32768Radix4Then2;
std::span<const std::int64_t> bitrevSize65536Radix4;
std::span<const std::int64_t> bitrev128Radix2;
std::span<const std::int64_t> bitrev32Radix2;
std::span<const std::int64_t> bitrev32Radix4Then2;
std::span<const std::int64_t> bitrev64Radix2;
std::span<const std::int64_t> bitrevSize1024Radix2;
std::span<const std::int64_t> bitrevSize4096Radix2;
std::span<const std::int64_t> bitrevSize8192Radix2;
std::span<const std::int64_t> bitrevSize16384Radix2;

// Empty until initTables fills them from newDIT384Sub128TwiddleC64 and newDIT384Sub128TwiddleC128,
// forward with false and inverse with true.
std::span<const complex64> dit384Sub128FwdTwiddleC64;
std::span<const complex64> dit384Sub128InvTwiddleC64;
std::span<const complex128> dit384Sub128FwdTwiddleC128;
std::span<const complex128> dit384Sub128InvTwiddleC128;

// Value-initialised to zero, and written only by initTables.
complex64 radix3CoefFwd64{};
complex64 radix3CoefInv64{};
complex128 radix3CoefFwd128{};
complex128 radix3CoefInv128{};

namespace {

// Owns the tables' storage. Never freed, so the views stay valid for as long
// as any thread can run a codelet, including during unload.
struct Storage {
  // The views refer to the heap buffer of each inner vector, not to the outer vector.
  std::vector<std::vector<std::int64_t>> permutations;
  std::vector<std::vector<complex64>> twiddles64;
  std::vector<std::vector<complex128>> twiddles128;
};

// The function-local static is initialised once, even under concurrent first calls. The object it
// points to is never deleted, so no destructor runs at exit.
Storage& storage() {
  static Storage* const s = new Storage();
  return *s;
}

// Computes the index table for the given point count and code, appends it to Storage, and points
// table at the appended copy's elements. For example, (16, 2) gives a 16-entry view.
void buildPermutation(std::span<const std::int64_t>& table, std::int64_t points, std::int64_t code) {
  auto& owned = storage().permutations;
  owned.push_back(math::ComputePermutationIndices(points, code));
  table = owned.back();
}

// The values are moved in, so the view refers to the buffer the maker returned, with no element
// copy.
template <class T>
void keepTable(std::span<const T>& table, std::vector<std::vector<T>>& owned, std::vector<T> values) {
  owned.push_back(std::move(values));
  table = owned.back();
}

}  // namespace

void initTables() {
  // The reserved count of 22 equals the number of buildPermutation calls in this function.
  storage().permutations.reserve(22);  // the views point into these vectors
  buildPermutation(bitrevSize16Radix2, 16, 2);
  buildPermutation(bitrevSize64Radix4, 64, 4);
  buildPermutation(bitrevSize256Radix2, 256, 2);
  buildPermutation(bitrevSize256Radix4, 256, 4);
  buildPermutation(bitrevSize512Radix2, 512, 2);
  buildPermutation(bitrevSize512Radix8, 512, 8);
  buildPermutation(bitrevSize512Radix4Then2, 512, -24);
  buildPermutation(bitrevSize1024Radix4, 1024, 4);
  buildPermutation(bitrevSize2048Radix4Then2, 2048, -24);
  buildPermutation(bitrevSize4096Radix4, 4096, 4);
  buildPermutation(bitrevSize8192Radix4Then2, 8192, -24);
  buildPermutation(bitrevSize16384Radix4, 16384, 4);
  buildPermutation(bitrevSize32768Radix4Then2, 32768, -24);
  buildPermutation(bitrevSize65536Radix4, 65536, 4);
  buildPermutation(bitrev128Radix2, 128, 2);
  buildPermutation(bitrev32Radix2, 32, 2);
  buildPermutation(bitrev32Radix4Then2, 32, -24);
  // The 384-point codelet's sub-transform tables and buffer pools.
  storage().twiddles64.reserve(2);
  storage().twiddles128.reserve(2);
  // Each precision's forward and inverse tables go into that precision's own vector, which is
  // reserved for exactly these two.
  keepTable(dit384Sub128FwdTwiddleC64, storage().twiddles64, newDIT384Sub128TwiddleC64(false));
  keepTable(dit384Sub128InvTwiddleC64, storage().twiddles64, newDIT384Sub128TwiddleC64(true));
  keepTable(dit384Sub128FwdTwiddleC128, storage().twiddles128, newDIT384Sub128TwiddleC128(false));
  keepTable(dit384Sub128InvTwiddleC128, storage().twiddles128, newDIT384Sub128TwiddleC128(true));
  // Called after all four sub-transform twiddle views have been set.
  initDIT384Pools();
  buildPermutation(bitrev64Radix2, 64, 2);
  buildPermutation(bitrevSize1024Radix2, 1024, 2);
  buildPermutation(bitrevSize4096Radix2, 4096, 2);
  buildPermutation(bitrevSize8192Radix2, 8192, 2);
  buildPermutation(bitrevSize16384Radix2, 16384, 2);

  // ∓√3/2: the nearest single-precision value, and the double-precision one.
  radix3CoefFwd64 = {0.0f, -0.866025388240814208984375f};
  // In each precision, the inverse coefficient is the exact negation of the forward one.
  radix3CoefInv64 = {0.0f, 0.866025388240814208984375f};
  radix3CoefFwd128 = {0.0, -0.8660254037844386};
  radix3CoefInv128 = {0.0, 0.8660254037844386};
}

}  // namespace fft::kernels
