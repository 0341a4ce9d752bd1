#include "fft/internal/kernels/workspace.h"

#include <new>

#include "fft/internal/fftypes/fftypes.h"

namespace fft::kernels {
namespace {

constexpr std::align_val_t kAlignment{64};

// The fast path reads only this trivially constructed pointer, so later calls
// pay no thread-local initialisation check.
thread_local std::byte* current = nullptr;

// Frees the block when its thread ends. Touched only when the block is made.
struct Owner {
  std::byte* block = nullptr;
  ~Owner() {
    current = nullptr;
    ::operator delete(block, kAlignment);
  }
};
thread_local Owner owner;

[[gnu::noinline, gnu::cold]] std::byte* makeWorkspace() {
  void* block = ::operator new(kThreadWorkspaceBytes, kAlignment, std::nothrow);
  if (block == nullptr) {
    fftypes::Panic("out of memory: cannot allocate the codelets' per-thread working storage");
  }
  owner.block = static_cast<std::byte*>(block);
  current = owner.block;
  return current;
}

}  // namespace

std::byte* threadWorkspace() {
  if (current != nullptr) [[likely]] {
    return current;
  }
  return makeWorkspace();
}

}  // namespace fft::kernels
