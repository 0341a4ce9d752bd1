#include "dsp/window/window.h"

#include <atomic>
#include <bit>
#include <mutex>
#include <unordered_map>

namespace dsp::window {
namespace {

using MetadataMap = std::unordered_map<Type, Metadata>;

// Set once by Init() and read only afterwards; a plain pointer so that
// nothing here needs a static initialiser.
std::atomic<const MetadataMap*> metadataByType{nullptr};

// The quiet NaN that marks the free-cosine row's unknown properties.
double freeCosineNaN() { return std::bit_cast<double>(uint64_t{0x7FF8000000000001}); }

const char* const kNames[] = {
    "Rectangular",
    "Hann",
    "Hamming",
    "Blackman",
    "Blackman-Harris 4T",
    "FlatTop",
    "Kaiser",
    "Tukey",
    "Triangle",
    "Cosine",
    "Welch",
    "Lanczos",
    "Gauss",
    "Exact Blackman",
    "Blackman-Harris 3T",
    "Blackman-Nuttall",
    "Nuttall CTD",
    "Nuttall CFD",
    "Lawrey 5T",
    "Lawrey 6T",
    "Burgess Optimized 59dB",
    "Burgess Optimized 71dB",
    "Albrecht 2T",
    "Albrecht 3T",
    "Albrecht 4T",
    "Albrecht 5T",
    "Albrecht 6T",
    "Albrecht 7T",
    "Albrecht 8T",
    "Albrecht 9T",
    "Albrecht 10T",
    "Albrecht 11T",
    "Free Cosine",
};

}  // namespace

bool Valid(Type t) { return t >= TypeRectangular && t <= TypeFreeCosine; }

std::string String(Type t) {
  if (!Valid(t)) return "Type(" + std::to_string(static_cast<int64_t>(t)) + ")";
  return kNames[t];
}

std::optional<Metadata> LookupMetadata(Type t) {
  const MetadataMap* m = metadataByType.load(std::memory_order_acquire);
  if (m == nullptr) return std::nullopt;
  auto it = m->find(t);
  if (it == m->end()) return std::nullopt;
  return it->second;
}

void Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Never freed: the table lives as long as the process.
    auto* m = new MetadataMap();
    m->reserve(19);
    const double nan = freeCosineNaN();
    // Coherent-gain squares are published figures: FlatTop, Tukey, Lanczos,
    // Gauss, Exact Blackman, Blackman-Nuttall and both Nuttalls differ from
    // CoherentGain^2 beyond rounding, Blackman and Cosine by one ulp. Keep
    // them as they are.
    m->emplace(TypeRectangular, Metadata{"Rectangular", 1, -13.3, 1, 1});
    m->emplace(TypeHann, Metadata{"Hann", 1.5, -31.5, 0.5, 0.25});
    m->emplace(TypeHamming, Metadata{"Hamming", 1.363, -42.7, 0.54, 0.2916});
    m->emplace(TypeBlackman, Metadata{"Blackman", 1.727, -58.1, 0.42, 0.1764});
    m->emplace(TypeBlackmanHarris4Term,
               Metadata{"Blackman-Harris 4T", 2.004, -92, 0.35875, 0.1287015625});
    m->emplace(TypeFlatTop,
               Metadata{"FlatTop", 3.77, -93, 0.21557895, 0.046474285619102496});
    m->emplace(TypeKaiser, Metadata{"Kaiser", 1.7218, -63.24, 0.420698, 0.176986807204});
    m->emplace(TypeTukey, Metadata{"Tukey", 1.2225, -15.12, 0.749817, 0.562225535489});
    m->emplace(TypeTriangle, Metadata{"Triangle", 1.333, -26.5, 0.5, 0.25});
    m->emplace(TypeCosine,
               Metadata{"Cosine", 1.233, -23, 0.6366197723675814, 0.4052847345693511});
    m->emplace(TypeWelch,
               Metadata{"Welch", 1.2, -21.3, 0.6666666666666666, 0.4444444444444444});
    m->emplace(TypeLanczos, Metadata{"Lanczos", 1.2994, -26.41, 0.589346, 0.347328712516});
    m->emplace(TypeGauss, Metadata{"Gauss", 1.6719, -54.7, 0.424305, 0.180034732025});
    m->emplace(TypeExactBlackman,
               Metadata{"Exact Blackman", 1.693, -68.2, 0.42659, 0.1819780281});
    m->emplace(TypeBlackmanHarris3Term,
               Metadata{"Blackman-Harris 3T", 1.708, -70.9, 0.42323, 0.1791236329});
    m->emplace(TypeBlackmanNuttall,
               Metadata{"Blackman-Nuttall", 1.976, -98.2, 0.3635819, 0.13219279958161});
    m->emplace(TypeNuttallCTD,
               Metadata{"Nuttall CTD", 1.976, -98.1, 0.355768, 0.126570879824});
    m->emplace(TypeNuttallCFD,
               Metadata{"Nuttall CFD", 2.021, -93.3, 0.338946, 0.114885391716});
    m->emplace(TypeFreeCosine, Metadata{"Free Cosine", nan, nan, nan, nan});
    metadataByType.store(m, std::memory_order_release);
  });
}

}  // namespace dsp::window
