/*
 * Out-of-line throwers for the array containers' bounds and size checks; the header templates only
 * call them.
 */
#include "render/internal/array/pod_array.h"

#include <stdexcept>

#include "base/format.h"

namespace render::array {

void ThrowIndexOutOfBounds(int64_t i, int64_t size) {
  throw std::out_of_range(base::Sprintf("index %d out of bounds [0, %d)", i, size));
}

void ThrowNegativeSize(const char* what, int64_t n) {
  throw std::length_error(base::Sprintf("%s: negative size %d", what, n));
}

}  // namespace render::array
