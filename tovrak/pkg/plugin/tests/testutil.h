// Helpers of the package's tests: standard-error capture, filing components,
// and small fakes of the host's handler and of plug-in classes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "base/error.h"
#include "tovrak/bridge/abi/controller.h"
#include "tovrak/pkg/framework/plugin/base_processor.h"
#include "tovrak/pkg/framework/plugin/info.h"
#include "tovrak/pkg/plugin/processor.h"
#include "tovrak/pkg/plugin/table.h"

namespace tovrak::plugin::testing {

// Redirects file descriptor 2 into a temporary file until Take().
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    file_ = std::tmpfile();
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StderrCapture() { Take(); }

  std::string Take() {
    if (file_ == nullptr) return text_;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::rewind(file_);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text_.append(buf, n);
    std::fclose(file_);
    file_ = nullptr;
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string text_;
};

inline size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// An Info that names only the class ID.
inline Info infoWithID(std::string id) {
  Info info;
  info.ID = std::move(id);
  return info;
}

// Files a component for the processor under a new number, as the native
// factory does.
inline uintptr_t fileComponent(std::shared_ptr<Processor> p) {
  auto w = std::make_unique<componentWrapper>();
  auto c = newComponent(std::move(p));
  c->wrapper = w.get();
  w->component = std::move(c);
  return registerComponent(std::move(w));
}

// An IComponentHandler (optionally also IComponentHandler2) that counts its
// references and the calls it receives.
struct FakeHandler {
  const abi::IComponentHandlerVtbl* lpVtbl;
  struct Second {
    const abi::IComponentHandler2Vtbl* lpVtbl;
    FakeHandler* owner;
  } second;
  std::atomic<int> refs{1};
  bool offersHandler2 = false;
  abi::tresult dirtyAnswer = abi::kResultOk;
  int beginEdits = 0, performEdits = 0, endEdits = 0, restarts = 0, dirties = 0;
  int lastRestartFlags = 0;
  double lastValue = 0;

  FakeHandler();
  abi::IComponentHandler* face() { return reinterpret_cast<abi::IComponentHandler*>(this); }
};

// Plug-in classes for the package's tests.
class TestPlugin : public Plugin {
 public:
  TestPlugin(std::string id, std::string name, std::function<std::shared_ptr<Processor>()> make = nullptr)
      : id_(std::move(id)), name_(std::move(name)), make_(std::move(make)) {}
  std::shared_ptr<Processor> CreateProcessor() override {
    return make_ ? make_() : std::static_pointer_cast<Processor>(NewBaseProcessor());
  }
  Info GetInfo() override { return Info{id_, name_, "1.0.0", "Tests", "Fx"}; }

 private:
  std::string id_, name_;
  std::function<std::shared_ptr<Processor>()> make_;
};

}  // namespace tovrak::plugin::testing
