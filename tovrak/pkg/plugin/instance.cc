// Making an instance from a class ID, and its final release.
#include <cstdio>
#include <cstring>

#include "base/format.h"
#include "tovrak/bridge/component.h"
#include "tovrak/pkg/plugin/callbacks.h"
#include "tovrak/pkg/plugin/component.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/plugin/registry.h"
#include "tovrak/pkg/plugin/table.h"

namespace tovrak::plugin {

namespace {

// Writes the message in a single call and flushes at once, so it is not left sitting in a buffer.
void writeStderr(const std::string& msg) {
  std::fwrite(msg.data(), 1, msg.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// [UI thread]
bridge::Component* GoCreateInstance(const char* cid) {
  // Any fault during creation is caught and answered with null, the same answer as for an unknown
  // class ID.
  return recoverPanic("GoCreateInstance", static_cast<bridge::Component*>(nullptr), [&]() -> bridge::Component* {
    const classList* list = loadFactoryClasses();
    if (cid == nullptr || list == nullptr) return nullptr;
    std::array<uint8_t, 16> want;
    // Exactly 16 bytes are read from cid, so the caller must pass at least that many.
    std::memcpy(want.data(), cid, want.size());
    const factoryClass* found = nullptr;
    // Linear scan in which the first class with an equal 16-byte ID wins.
    for (const factoryClass& c : list->classes) {
      if (c.cid == want) {
        found = &c;
        break;
      }
    }
    if (found == nullptr) return nullptr;

    std::shared_ptr<Processor> processor = found->plugin->CreateProcessor();
    if (!processor) return nullptr;
    std::unique_ptr<componentImpl> component = newComponent(processor);
    if (!component) return nullptr;
    // Only processors that also implement FactoryProgramProvider get factory programs. If building
    // them fails, the error is logged and no instance is made.
    if (auto* provider = dynamic_cast<FactoryProgramProvider*>(processor.get())) {
      auto [programs, err] = newFactoryPrograms(*provider, processor->GetParameters());
      if (err) {
        writeStderr(base::Sprintf("tovrak: %v\n", err));
        return nullptr;
      }
      component->programs = std::move(programs);
    }

    auto wrapper = std::make_unique<componentWrapper>();
    componentWrapper* w = wrapper.get();
    if (auto* l = dynamic_cast<LatencyChangeProcessor*>(processor.get())) {
      // The notifier holds the raw wrapper pointer. It keeps the same address after the unique_ptr
      // moves into the registry.
      l->SetLatencyChangeNotifier([w] { w->notifyLatencyChanged(); });
    }
    component->wrapper = w;
    wrapper->component = std::move(component);

    uintptr_t number = registerComponent(std::move(wrapper));
    // A number of 0 is taken as a failed registration, matching GoReleaseComponent, which ignores
    // 0.
    if (number == 0) return nullptr;
    bridge::Component* native = bridge::createComponent(number);
    if (native == nullptr) {
      // Undoes the registration so the number does not stay live without a native object behind
      // it.
      unregisterComponent(number);
      return nullptr;
    }
    w->handle = native;
    return native;
  });
}

// [any thread] Called by the native object when its count reaches 0.
void GoReleaseComponent(uintptr_t number) {
  recoverPanic("GoReleaseComponent", [&] {
    if (number == 0) return;
    // Takes ownership back from the registry. An unknown or already released number gives null,
    // and nothing else happens.
    std::unique_ptr<componentWrapper> w = unregisterComponent(number);
    if (!w) return;
    // The host's handler is released however Terminate ends, fault included;
    // the wrapper and the instance go after it.
    struct releaseHandler {
      componentWrapper* w;
      ~releaseHandler() {
        try {
          w->releaseComponentHandler();
        } catch (...) {
        }
      }
    } deferred{w.get()};
    // An error from Terminate is only logged. The release continues and the wrapper is destroyed
    // regardless.
    if (base::Error err = w->component->Terminate()) {
      writeStderr(base::Sprintf("tovrak: terminate component on final release: %v\n", err));
    }
  });
}

}  // namespace tovrak::plugin
