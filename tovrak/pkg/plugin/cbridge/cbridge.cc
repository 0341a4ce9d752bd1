#include "tovrak/pkg/plugin/cbridge/cbridge.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "base/format.h"
#include "tovrak/bridge/bridge.h"
#include "tovrak/pkg/plugin/guard.h"
#include "tovrak/pkg/vst3/types.h"

#define TOVRAK_EXPORT extern "C" __attribute__((visibility("default")))

namespace tovrak::cbridge {

namespace {

enum : int { initRunning = 0, initDone = 1, initFailed = 2 };

std::atomic<int> initState{initRunning};

// The framework's packages, lowest first.
constexpr InitFunc frameworkInits[] = {vst3::Init};

void runInit() {
  int outcome = initDone;
  try {
    for (InitFunc f : frameworkInits) f();
    for (InitFunc f : ModuleInitFunctions()) f();
  } catch (::abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // Reported once; the host then gets no factory instead of a dead process.
    try {
      std::string msg =
          base::Sprintf("tovrak: module initialisation failed: %v\n", plugin::faultValue(std::current_exception()));
      std::fwrite(msg.data(), 1, msg.size(), stderr);
      std::fflush(stderr);
    } catch (...) {
    }
    outcome = initFailed;
  }
  initState.store(outcome, std::memory_order_release);
  initState.notify_all();
}

__attribute__((constructor)) void startRuntime() {
  try {
    std::thread(runInit).detach();
  } catch (const std::system_error&) {
    // No thread to be had: initialise here, holding up the loader instead.
    runInit();
  }
}

}  // namespace

bool waitForInit() {
  int s;
  while ((s = initState.load(std::memory_order_acquire)) == initRunning) initState.wait(initRunning);
  return s == initDone;
}

}  // namespace tovrak::cbridge

// [UI thread] The handle is not used; nothing is set up.
TOVRAK_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
  tovrak::cbridge::waitForInit();
  return tovrak::bridge::tovrakModuleEntry(sharedLibraryHandle) != 0;
}

// [UI thread] Nothing is torn down: factory, classes and instances stay.
TOVRAK_EXPORT bool ModuleExit() {
  tovrak::cbridge::waitForInit();
  return tovrak::bridge::tovrakModuleExit() != 0;
}

// [UI thread] The factory with one reference for the caller; none when the
// module failed to initialise.
TOVRAK_EXPORT tovrak::abi::IPluginFactory* GetPluginFactory() {
  if (!tovrak::cbridge::waitForInit()) return nullptr;
  return tovrak::bridge::tovrakGetPluginFactory();
}
