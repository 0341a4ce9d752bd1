/*
 * Loads a bundle's library with dlopen and reaches it only through its three exported functions.
 * It also holds small helpers the tests share: reference calls on any face through its FUnknown
 * slots, capture of descriptor 2 into a temporary file, and counting or filtering text. OpenBundle
 * chains BundleLibrary, Module::Open, Entry and GetFactory in that order.
 */
#include "tests/host/host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace tests::host {

std::string BundleLibrary(const std::string& bundle) {
  std::string name = bundle;
  // A relative path is joined to the folder of the running executable, read from /proc/self/exe;
  // if that link cannot be read, the name stays relative to the working directory.
  if (!name.empty() && name.front() != '/') {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) name = (exe.parent_path() / name).lexically_normal().string();
  }
  while (!name.empty() && name.back() == '/') name.pop_back();
  size_t slash = name.find_last_of('/');
  std::string stem = name.substr(slash == std::string::npos ? 0 : slash + 1);
  // The suffix is stripped only when something comes before it, so a bundle named just ".vst3"
  // keeps it.
  if (stem.size() > 5 && stem.substr(stem.size() - 5) == ".vst3") stem.resize(stem.size() - 5);
  return name + "/Contents/x86_64-linux/" + stem + ".so";
}

std::unique_ptr<Module> Module::Open(const std::string& library, std::string* error) {
  std::unique_ptr<Module> m(new Module);
  m->handle_ = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (m->handle_ == nullptr) {
    if (error != nullptr) *error = dlerror();
    return nullptr;
  }
  m->entry_ = reinterpret_cast<bool (*)(void*)>(dlsym(m->handle_, "ModuleEntry"));
  m->exit_ = reinterpret_cast<bool (*)()>(dlsym(m->handle_, "ModuleExit"));
  m->getFactory_ = reinterpret_cast<abi::IPluginFactory* (*)()>(dlsym(m->handle_, "GetPluginFactory"));
  // A missing entry point returns null; destroying the unique_ptr then dlcloses the handle.
  if (m->entry_ == nullptr || m->exit_ == nullptr || m->getFactory_ == nullptr) {
    if (error != nullptr) *error = "missing entry point in " + library;
    return nullptr;
  }
  return m;
}

Module::~Module() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool Module::Entry() { return entry_(handle_); }
bool Module::Exit() { return exit_(); }
abi::IPluginFactory* Module::GetFactory() { return getFactory_(); }

OpenedBundle OpenBundle(const std::string& bundle) {
  OpenedBundle b;
  std::string error;
  b.module = Module::Open(BundleLibrary(bundle), &error);
  if (b.module == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", bundle.c_str(), error.c_str());
    return b;
  }
  // A failed ModuleEntry or a missing factory resets the result to empty, so the module is
  // dlclosed without ModuleExit being called.
  if (!b.module->Entry()) {
    std::fprintf(stderr, "ModuleEntry answered false\n");
    return {};
  }
  // Ref takes over the reference GetPluginFactory returns and releases it when the bundle is
  // dropped.
  b.factory = Ref<abi::IPluginFactory>(b.module->GetFactory());
  if (!b.factory) {
    std::fprintf(stderr, "GetPluginFactory answered no factory\n");
    return {};
  }
  return b;
}

uint32_t AddRef(void* face) { return static_cast<abi::FUnknown*>(face)->lpVtbl->addRef(face); }
uint32_t Release(void* face) { return static_cast<abi::FUnknown*>(face)->lpVtbl->release(face); }
abi::tresult Query(void* face, const uint8_t* iid, void** obj) {
  return static_cast<abi::FUnknown*>(face)->lpVtbl->queryInterface(face, ID(iid), obj);
}

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  std::FILE* f = std::tmpfile();
  file_ = f;
  // Descriptor 2 is saved and then pointed at the temporary file, so writes through any stream on
  // it land in the file. stderr is flushed first, so text buffered earlier is not caught.
  saved_ = dup(2);
  dup2(fileno(f), 2);
}

StderrCapture::~StderrCapture() { Take(); }

std::string StderrCapture::Take() {
  // After the first Take the file is gone, and later calls, including the destructor's, return the
  // same text.
  if (file_ == nullptr) return text_;
  auto* f = static_cast<std::FILE*>(file_);
  // Flushing before descriptor 2 is restored lets buffered output still reach the file, which is
  // then read from its start.
  std::fflush(stderr);
  dup2(saved_, 2);
  close(saved_);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text_.append(buf, n);
  std::fclose(f);
  file_ = nullptr;
  return text_;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The next search starts one past each match, so overlapping hits count: "aa" occurs twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::vector<std::string> LinesOf(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // rfind at position 0 matches only at the start of the line; an empty prefix keeps every line.
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

}  // namespace tests::host
