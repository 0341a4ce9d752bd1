// The transform layer's load-time state: its own references to the forward
// Stockham transforms of the kernel package.
#pragma once

#include "fft/internal/fftypes/fftypes.h"

namespace fft::transform {

// Null before Init; afterwards the kernel package's Stockham transforms.
// Written only by Init, before any caller can run; read without a lock.
extern fftypes::CodeletFunc<fftypes::complex64> forwardStockhamComplex64;
extern fftypes::CodeletFunc<fftypes::complex128> forwardStockhamComplex128;

// Package start-up, on the module's start-up thread after the kernel
// package's: binds the references. Later calls return at once.
void Init();

}  // namespace fft::transform
