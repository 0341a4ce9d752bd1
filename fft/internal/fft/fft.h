// Start-up of the engine package.
#pragma once

namespace fft::fft {

// Package start-up, once, on the module's start-up thread after
// fft::kernels::Init: creates the engine's caches and scratch pools, empty,
// and sets its replaceable routines, the engine's and then the SIMD layer's.
// Later calls return at once.
void Init();

}  // namespace fft::fft
