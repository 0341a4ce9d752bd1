/*
 * Builds the report that the fault guard writes. faultValue rethrows the captured exception so it
 * can read a message from whichever type was thrown. stackTrace lists up to 64 frames using
 * backtrace, and logPanic joins both with the callback name into a single stderr write.
 * faultIfNull throws a runtime_error for a null pointer, so the guard catches it like any other
 * fault.
 */
#include "tovrak/pkg/plugin/guard.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "base/error.h"
#include "base/format.h"

namespace tovrak::plugin {

namespace {

constexpr int maxTraceFrames = 64;

std::string stackTrace() {
  void* frames[maxTraceFrames];
  int n = backtrace(frames, maxTraceFrames);
  char** symbols = backtrace_symbols(frames, n);
  std::string trace;
  for (int i = 0; i < n; ++i) {
    if (i > 0) trace += '\n';
    // backtrace_symbols may fail and return null. In that case each frame is printed as its raw
    // address, one per line.
    if (symbols != nullptr) {
      trace += symbols[i];
    } else {
      trace += base::Sprintf("%p", static_cast<const void*>(frames[i]));
    }
  }
  // backtrace_symbols returns one malloc'd block, freed here. Freeing a null pointer does nothing.
  std::free(symbols);
  return trace;
}

}  // namespace

std::string faultValue(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const base::Error& e) {
    return e.Message();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    // A thrown null char pointer gives empty text, because building a std::string from null is
    // undefined.
    return s != nullptr ? s : "";
  } catch (...) {
    return "unknown exception";
  }
}

void logPanic(const char* name, std::exception_ptr fault) {
  // The guard itself must not fault: a failure to report is dropped.
  try {
    std::string msg = base::Sprintf("tovrak: panic in %s: %v\n%s\n", name, faultValue(fault), stackTrace());
    std::fwrite(msg.data(), 1, msg.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
  }
}

void faultIfNull(const void* p) {
  if (p == nullptr) throw std::runtime_error("invalid memory address or nil pointer dereference");
}

}  // namespace tovrak::plugin
