// printf-style formatting with the verbs the system's messages use.
//
// Verbs: %v (default form), %d, %s, %q (double-quoted with backslash escapes),
// %w (an error's message; Errorf keeps it as a cause), %x, %X, %o, %c, %t,
// %f, %e, %g (and upper-case forms), %%. Flags '-', '+', ' ', '0', '#', a
// width and a precision. A float under %v prints with the fewest digits that
// read back to the same value, in exponent form below 1e-4 and from 1e+06 on.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

class FormatArg {
 public:
  enum class Kind { kInt, kUint, kFloat64, kFloat32, kBool, kString, kError, kPointer };

  template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : kind_(Kind::kInt), i_(static_cast<int64_t>(v)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  FormatArg(T v) : kind_(Kind::kUint), u_(static_cast<uint64_t>(v)) {}
  FormatArg(char c) : kind_(Kind::kInt), i_(static_cast<unsigned char>(c)) {}
  FormatArg(bool v) : kind_(Kind::kBool), b_(v) {}
  FormatArg(double v) : kind_(Kind::kFloat64), f_(v) {}
  FormatArg(float v) : kind_(Kind::kFloat32), f_(v) {}
  FormatArg(const char* s) : kind_(Kind::kString), s_(s ? std::string_view(s) : std::string_view()) {}
  FormatArg(std::string_view s) : kind_(Kind::kString), s_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::kString), s_(s) {}
  FormatArg(const Error& e) : kind_(Kind::kError), e_(&e) {}
  FormatArg(const void* p) : kind_(Kind::kPointer), p_(p) {}

  Kind kind() const { return kind_; }
  int64_t i() const { return i_; }
  uint64_t u() const { return u_; }
  double f() const { return f_; }
  bool b() const { return b_; }
  std::string_view s() const { return s_; }
  const Error& e() const { return *e_; }
  const void* p() const { return p_; }

 private:
  Kind kind_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  bool b_ = false;
  std::string_view s_;
  const Error* e_ = nullptr;
  const void* p_ = nullptr;
};

std::string FormatList(std::string_view fmt, std::initializer_list<FormatArg> args);

template <class... A>
std::string Sprintf(std::string_view fmt, const A&... args) {
  return FormatList(fmt, {FormatArg(args)...});
}

// Errorf formats like Sprintf; every error passed to a %w verb becomes a cause
// of the new error, so Is() finds it.
Error ErrorfList(std::string_view fmt, std::initializer_list<FormatArg> args);

template <class... A>
Error Errorf(std::string_view fmt, const A&... args) {
  return ErrorfList(fmt, {FormatArg(args)...});
}

// The default (%v) text of a float: shortest round-trip digits.
std::string FormatFloat64(double v);
std::string FormatFloat32(float v);

// Double-quoted text with backslash escapes (%q).
std::string Quote(std::string_view s);

}  // namespace base
