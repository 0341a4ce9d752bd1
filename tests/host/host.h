// A small VST3 test host: loads a built module with dlopen and drives it only
// through its exported functions and the VST3 C ABI.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tovrak/bridge/abi/factory.h"

namespace tests::host {

namespace abi = tovrak::abi;

// The library inside a bundle: <bundle>/Contents/x86_64-linux/<Name>.so. A
// relative bundle path is taken from the test executable's folder: the tests
// name their bundles so, and their objects then hold no path of the build
// folder (a clone elsewhere hits the compiler cache).
std::string BundleLibrary(const std::string& bundle);

class Module {
 public:
  // Opens the library and resolves the three entry points; null with a reason
  // when that fails. ModuleEntry and GetPluginFactory are not called yet.
  static std::unique_ptr<Module> Open(const std::string& library, std::string* error);
  ~Module();  // dlclose (the module stays mapped: it is NODELETE)

  bool Entry();
  bool Exit();
  // A new factory reference for the caller (or null).
  abi::IPluginFactory* GetFactory();

 private:
  Module() = default;
  void* handle_ = nullptr;
  bool (*entry_)(void*) = nullptr;
  bool (*exit_)() = nullptr;
  abi::IPluginFactory* (*getFactory_)() = nullptr;
};

inline const char* ID(const uint8_t* iid) { return reinterpret_cast<const char*>(iid); }

// Calls on any face through its FUnknown slots.
uint32_t AddRef(void* face);
uint32_t Release(void* face);
abi::tresult Query(void* face, const uint8_t* iid, void** obj);

// Holds one reference to a face and releases it when destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Ref& operator=(Ref&& o) noexcept {
    reset();
    p_ = o.p_;
    o.p_ = nullptr;
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (p_ != nullptr) Release(p_);
    p_ = nullptr;
  }
  T* release() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The table of the face, for calls: ref.vtbl()->method(ref.get(), ...).
  auto vtbl() const { return p_->lpVtbl; }

 private:
  T* p_ = nullptr;
};

// A bundle's library opened and entered, and a factory reference, as the
// command-line tools take them; on failure both are null and the reason is
// on standard error.
struct OpenedBundle {
  std::unique_ptr<Module> module;
  Ref<abi::IPluginFactory> factory;
};
OpenedBundle OpenBundle(const std::string& bundle);

// Redirects file descriptor 2 (also the module's writes) into a temporary
// file until Take().
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  std::string Take();

 private:
  void* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

size_t CountOf(const std::string& text, const std::string& part);

// The lines of a captured log that start with prefix, without it.
std::vector<std::string> LinesOf(const std::string& log, const std::string& prefix);

}  // namespace tests::host
