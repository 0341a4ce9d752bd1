// Fakes of the host's objects, each a plain record with a VST3 function table
// and a reference count that tests can read. A fake is made with count 1 (the
// test's own reference) and is never freed by a release: the test owns it, so
// a count that ends above or below 1 shows a leaked or an extra release.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tovrak/bridge/abi/controller.h"
#include "tovrak/bridge/abi/processor.h"
#include "tovrak/bridge/abi/stream.h"
#include "tovrak/bridge/abi/view.h"

// For tests' comparisons and messages (found by argument lookup).
namespace tovrak::abi {

inline bool operator==(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& os, const ViewRect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace tovrak::abi

namespace tests::host {

namespace abi = tovrak::abi;

// IBStream over a byte vector.
struct FakeStream {
  FakeStream();
  explicit FakeStream(std::vector<uint8_t> bytes);
  abi::IBStream* face() { return reinterpret_cast<abi::IBStream*>(this); }

  const abi::IBStreamVtbl* lpVtbl;
  std::atomic<int> refs{1};
  std::vector<uint8_t> data;
  int64_t pos = 0;
  bool failReads = false;
  bool failWrites = false;
};

// IParamValueQueue: one parameter's points.
struct FakeParamValueQueue {
  explicit FakeParamValueQueue(uint32_t id);
  abi::IParamValueQueue* face() { return reinterpret_cast<abi::IParamValueQueue*>(this); }

  const abi::IParamValueQueueVtbl* lpVtbl;
  std::atomic<int> refs{1};
  uint32_t id;
  std::vector<std::pair<int32_t, double>> points;  // sample offset, value
  bool failGetPoint = false;
};

// IParameterChanges: a list of queues; a null entry stands for a host that
// hands out no queue at that index.
struct FakeParameterChanges {
  FakeParameterChanges();
  abi::IParameterChanges* face() { return reinterpret_cast<abi::IParameterChanges*>(this); }
  FakeParamValueQueue* Add(uint32_t id, std::vector<std::pair<int32_t, double>> points);

  const abi::IParameterChangesVtbl* lpVtbl;
  std::atomic<int> refs{1};
  std::vector<std::unique_ptr<FakeParamValueQueue>> queues;
};

// IEventList: events to hand out, and the events added by the module.
struct FakeEventList {
  FakeEventList();
  abi::IEventList* face() { return reinterpret_cast<abi::IEventList*>(this); }

  const abi::IEventListVtbl* lpVtbl;
  std::atomic<int> refs{1};
  std::vector<abi::Event> events;
  bool failGetEvent = false;
};

// IComponentHandler, optionally with IComponentHandler2 on a second face of
// the same object.
struct FakeComponentHandler {
  FakeComponentHandler();
  abi::IComponentHandler* face() { return reinterpret_cast<abi::IComponentHandler*>(this); }

  const abi::IComponentHandlerVtbl* lpVtbl;
  struct Second {
    const abi::IComponentHandler2Vtbl* lpVtbl;
    FakeComponentHandler* owner;
  } second;
  std::atomic<int> refs{1};
  bool offersHandler2 = false;
  abi::tresult dirtyAnswer = abi::kResultOk;

  struct Edit {
    char kind;  // 'b'egin, 'p'erform, 'e'nd
    uint32_t id;
    double value;
  };
  std::vector<Edit> edits;
  std::vector<int32_t> restarts;  // flags of each restartComponent
  int dirties = 0;
};

// IRunLoop: keeps the registered timer handlers (with a reference each) and
// fires them on Tick().
struct FakeRunLoop {
  FakeRunLoop();
  abi::IRunLoop* face() { return reinterpret_cast<abi::IRunLoop*>(this); }
  // Calls onTimer of every registered handler once.
  void Tick();

  const abi::IRunLoopVtbl* lpVtbl;
  std::atomic<int> refs{1};
  std::vector<std::pair<abi::ITimerHandler*, uint64_t>> timers;  // handler, milliseconds
  abi::tresult registerAnswer = abi::kResultOk;
};

// IPlugFrame: records resize requests and offers its run loop, when it has one.
struct FakePlugFrame {
  explicit FakePlugFrame(FakeRunLoop* loop = nullptr);
  abi::IPlugFrame* face() { return reinterpret_cast<abi::IPlugFrame*>(this); }

  const abi::IPlugFrameVtbl* lpVtbl;
  std::atomic<int> refs{1};
  FakeRunLoop* loop;
  std::vector<abi::ViewRect> resizes;
  abi::tresult resizeAnswer = abi::kResultOk;
  // Runs inside resizeView, after the request is recorded: a host that
  // answers with onSize, or releases the view there.
  std::function<void(abi::IPlugView* view, const abi::ViewRect& rect)> onResize;
};

}  // namespace tests::host
