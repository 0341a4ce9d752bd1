// Per-thread working storage of the codelets whose passes need more than a
// few KiB between them. Hosts run audio and UI threads with small stacks, so
// these buffers cannot live on the call stack; each thread gets one block,
// made on its first call and reused by every later call, so that only that
// first call allocates. Codelets never nest, so one block per thread serves
// them all.
#pragma once

#include <cstddef>

namespace fft::kernels {

// The size of the block: the largest need of any member, two buffers of
// 16384 single-precision or 8192 double-precision values.
inline constexpr std::size_t kThreadWorkspaceBytes = 256 * 1024;

// The calling thread's block of kThreadWorkspaceBytes bytes, aligned to 64
// bytes, freed when the thread ends. Made on the thread's first call; when it
// cannot be made that call raises a fault (nothing is returned half made).
std::byte* threadWorkspace();

// Two disjoint buffers of N values each from the calling thread's block, for
// passes that read one and write the other.
template <class T, std::size_t N>
struct PingPong {
  static_assert(2 * N * sizeof(T) <= kThreadWorkspaceBytes, "the per-thread block is too small");
  T* a;
  T* b;
};

template <class T, std::size_t N>
PingPong<T, N> pingPongBuffers() {
  T* const base = reinterpret_cast<T*>(threadWorkspace());
  return {base, base + N};
}

}  // namespace fft::kernels
