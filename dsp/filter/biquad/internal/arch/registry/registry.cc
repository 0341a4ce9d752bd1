#include "dsp/filter/biquad/internal/arch/registry/registry.h"

namespace dsp::filter::biquad::registry {

OpRegistry& Global() {
  // Function-local so that it is built on first use, never by a static
  // initialiser; deliberately leaked so it outlives every user.
  static OpRegistry* const global = new OpRegistry();
  return *global;
}

}  // namespace dsp::filter::biquad::registry
