/*
 * Publishes the module's plug-in classes and vendor record for the host's factory calls.
 * RegisterClasses checks each plug-in's class ID, rejects duplicates and publishes a finished list
 * through an atomic pointer. A later registration links the list it replaces through previous
 * instead of discarding it. GoGetFactoryInfo, GoCountClasses and GoGetClassInfo load that pointer
 * and the vendor record, copy text into the host's fixed-size fields with copyFixedText, and each
 * runs inside a panic guard.
 */
#include "tovrak/pkg/plugin/registry.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "base/format.h"
#include "tovrak/bridge/abi/factory.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/guard.h"

namespace tovrak::plugin {

namespace {

// Null until the first registration, and the class count then reads as 0.
std::atomic<const classList*> factoryClasses{nullptr};
std::mutex publishMu;  // orders republications; readers never take it

// A heap record that is never deleted; SetFactoryInfo overwrites its contents in place, so
// references from globalFactoryInfo stay valid.
FactoryInfo*& factoryInfoSlot() {
  // The framework's own vendor; the product registration replaces it before
  // the host can ask.
  static FactoryInfo* info = new FactoryInfo{"Tovrak", "https://tovrak.invalid", "tovrak@tovrak.invalid"};
  return info;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool isContinuationByte(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

void SetFactoryInfo(FactoryInfo info) { *factoryInfoSlot() = std::move(info); }

const FactoryInfo& globalFactoryInfo() { return *factoryInfoSlot(); }

const classList* loadFactoryClasses() { return factoryClasses.load(std::memory_order_acquire); }

base::Error RegisterClasses(const std::vector<std::shared_ptr<Plugin>>& plugins) {
  if (plugins.empty()) return base::Error::New("register classes: at least one plugin is required");
  auto list = std::make_unique<classList>();
  list->classes.reserve(plugins.size());
  for (size_t i = 0; i < plugins.size(); ++i) {
    if (!plugins[i]) return base::Errorf("register class %d: plugin is nil", i);
    Info info = plugins[i]->GetInfo();
    if (base::Error err = info.ValidateUID()) return base::Errorf("register class %d: %w", i, err);
    std::array<uint8_t, 16> cid = info.UID();
    for (const factoryClass& earlier : list->classes) {
      // Each class ID is compared with the earlier ones; one duplicate fails the whole
      // registration and nothing is published.
      if (earlier.cid == cid) return base::Errorf("register class %d: duplicate class ID for %q", i, info.ID);
    }
    list->classes.push_back(factoryClass{plugins[i], cid, info.Name});
  }
  // The lock only orders writers, so previous is always the list published just before this one.
  std::lock_guard lock(publishMu);
  list->previous = factoryClasses.load(std::memory_order_relaxed);
  factoryClasses.store(list.release(), std::memory_order_release);
  return {};
}

// n counts the terminating zero and must be at least 1. A cut moves back to the start of a UTF-8
// sequence: with n = 4 and "ab€" (five bytes), the cut lands on a continuation byte at 3, moves
// back to 2, copies "ab" and zero-fills the remaining two bytes.
void copyFixedText(char* dst, size_t n, std::string_view text) {
  size_t cut = text.size();
  if (cut > n - 1) {
    cut = n - 1;
    while (cut > 0 && isContinuationByte(uint8_t(text[cut]))) --cut;
  }
  std::memcpy(dst, text.data(), cut);
  std::memset(dst + cut, 0, n - cut);
}

// [UI thread]
abi::tresult GoGetFactoryInfo(char* vendor, char* url, char* email, int32_t* flags) {
  // A fault half-way answers failure: the host must not take a partly
  // written record for a good one.
  return recoverPanicResult("GoGetFactoryInfo", [&] {
    const FactoryInfo& info = globalFactoryInfo();
    faultIfNull(vendor);
    copyFixedText(vendor, sizeof(abi::PFactoryInfo::vendor), info.Vendor);
    faultIfNull(url);
    copyFixedText(url, sizeof(abi::PFactoryInfo::url), info.URL);
    faultIfNull(email);
    copyFixedText(email, sizeof(abi::PFactoryInfo::email), info.Email);
    faultIfNull(flags);
    *flags = abi::kFactoryFlagUnicode;
    return abi::kResultOk;
  });
}

// [UI thread]
int32_t GoCountClasses() {
  return recoverPanic("GoCountClasses", int32_t(0), [] {
    const classList* list = loadFactoryClasses();
    return list != nullptr ? int32_t(list->classes.size()) : 0;
  });
}

// [UI thread] The native layer has zeroed the record.
abi::tresult GoGetClassInfo(int32_t index, char* cid, int32_t* cardinality, char* category, char* name) {
  return recoverPanicResult("GoGetClassInfo", [&] {
    const classList* list = loadFactoryClasses();
    // A missing list or an index out of range answers false and writes nothing.
    if (list == nullptr || index < 0 || size_t(index) >= list->classes.size()) return abi::kResultFalse;
    const factoryClass& c = list->classes[size_t(index)];
    faultIfNull(cid);
    // The class ID is copied as its 16 raw bytes, with no terminator.
    std::memcpy(cid, c.cid.data(), 16);
    faultIfNull(cardinality);
    *cardinality = abi::kManyInstances;
    faultIfNull(category);
    copyFixedText(category, sizeof(abi::PClassInfo::category), abi::kAudioModuleClass);
    faultIfNull(name);
    copyFixedText(name, sizeof(abi::PClassInfo::name), c.name);
    return abi::kResultOk;
  });
}

}  // namespace tovrak::plugin
