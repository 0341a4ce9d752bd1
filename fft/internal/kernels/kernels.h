// Start-up of the kernel package.
#pragma once

namespace fft::kernels {

// Package start-up, once, on the module's start-up thread after
// fft::registry::Init and before any codelet is looked up or called: builds
// the package tables, files every codelet in Registry64 and Registry128 and
// fills the butterfly constants. Later calls return at once.
void Init();

}  // namespace fft::kernels
