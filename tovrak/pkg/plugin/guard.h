// The fault guard of every callback from the native layer: a programming
// fault (any C++ exception) inside the package side never reaches the host.
// It is written to standard error with a stack trace and answered as a
// failure: 1 for a result code, the zero value for anything else.
#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <exception>
#include <string>

namespace tovrak::plugin {

// The fault's default text: what() of a standard exception, the message of a
// thrown base::Error, a thrown text as it is.
std::string faultValue(std::exception_ptr fault);

// "tovrak: panic in %s: %v\n%s\n" in one write: callback name, fault, trace.
void logPanic(const char* name, std::exception_ptr fault);

template <class F>
int32_t recoverPanicResult(const char* name, F&& body) {
  try {
    return body();
  } catch (::abi::__forced_unwind&) {
    throw;  // thread cancellation must finish unwinding
  } catch (...) {
    logPanic(name, std::current_exception());
    return 1;
  }
}

// For counts, values, yes-or-no answers and objects: zero is the answer after
// a fault. For callbacks that answer nothing, work done before the fault stays.
template <class T, class F>
T recoverPanic(const char* name, T zero, F&& body) {
  try {
    return body();
  } catch (::abi::__forced_unwind&) {
    throw;
  } catch (...) {
    logPanic(name, std::current_exception());
    return zero;
  }
}

template <class F>
void recoverPanic(const char* name, F&& body) {
  try {
    body();
  } catch (::abi::__forced_unwind&) {
    throw;
  } catch (...) {
    logPanic(name, std::current_exception());
  }
}

// A missing pointer that the package side must write through is a fault like
// any other, caught by the guard and answered as a failure.
void faultIfNull(const void* p);

}  // namespace tovrak::plugin
