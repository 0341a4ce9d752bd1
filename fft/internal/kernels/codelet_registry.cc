/*
 * Turns each compact codeletRow into a full registry::CodeletEntry and files it in the registry of
 * its precision. registerCodelets calls the eight per-level functions in a fixed order, portable
 * rows first and AVX-512 last, so each registry receives its rows level by level.
 */
#include "fft/internal/kernels/codelet_registry.h"

#include <string>
#include <utility>

namespace fft::kernels {

template <class T>
registry::CodeletEntry<T> entryOf(const codeletRow<T>& row) {
  registry::CodeletEntry<T> e;
  e.Size = row.size;
  e.Forward = row.forward;
  e.Inverse = row.inverse;
  e.Algorithm = fftypes::KernelDIT;
  e.SIMDLevel = row.level;
  e.Signature.reserve(32);
  // For size 64 and scheme radix4 this builds dit64_radix4_ followed by the level's text. The
  // reserve only avoids regrowth for names of typical length.
  e.Signature.append("dit").append(std::to_string(row.size)).append("_").append(row.scheme).append("_");
  e.Signature.append(fftypes::String(row.level));
  e.Priority = row.priority;
  e.KernelType = row.kernelType;
  e.RankLevel = row.rankLevel;
  e.TwiddleSize = row.twiddleSize;
  e.PrepareTwiddle = row.prepareTwiddle;
  return e;
}

template registry::CodeletEntry<fftypes::complex64> entryOf(const codeletRow<fftypes::complex64>&);
template registry::CodeletEntry<fftypes::complex128> entryOf(const codeletRow<fftypes::complex128>&);

namespace {

template <class T>
void registerInto(registry::CodeletRegistry<T>* reg, std::span<const codeletRow<T>> rows) {
  // A null registry pointer means registration ran too early, so this panics instead of
  // dereferencing it.
  if (reg == nullptr) fftypes::Panic("codelets registered before the registry package's initialisation");
  for (const codeletRow<T>& row : rows) reg->Register(entryOf(row));
}

}  // namespace

void registerRows(std::span<const codeletRow<fftypes::complex64>> rows) { registerInto(registry::Registry64, rows); }
void registerRows(std::span<const codeletRow<fftypes::complex128>> rows) {
  registerInto(registry::Registry128, rows);
}

void registerCodelets() {
  registerDITCodelets64();
  registerDITCodelets128();
  registerSSE2DITCodelets64();
  registerSSE2DITCodelets128();
  registerAVX2DITCodelets64();
  registerAVX2DITCodelets128();
  registerAVX512DITCodelets64();
  registerAVX512DITCodelets128();
}

}  // namespace fft::kernels
