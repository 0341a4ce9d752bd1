// The binding's own failure codes, and the error of a failed host stream call.
#pragma once

#include <cstdint>
#include <string>

#include "base/error.h"

namespace tovrak::vst3 {

// An error value that is one of the binding's codes. Two such errors match
// when their codes are equal.
class Error final : public base::ErrorNode {
 public:
  explicit Error(int32_t code) : code_(code) {}
  int32_t Code() const { return code_; }
  std::string Message() const override;
  bool Matches(const base::ErrorNode& target) const override;

 private:
  int32_t code_;
};

inline constexpr int32_t kErrNotImplemented = -1;
inline constexpr int32_t kErrInvalidArgument = -2;
inline constexpr int32_t kErrNilStream = -3;
inline constexpr int32_t kErrShortRead = -4;
inline constexpr int32_t kErrInvalidLength = -5;
inline constexpr int32_t kErrStreamFailure = -6;
inline constexpr int32_t kErrShortWrite = -7;

// An error value for any code (unknown codes read "unknown error").
base::Error MakeError(int32_t code);

const base::Error& ErrNotImplemented();
const base::Error& ErrInvalidArgument();
const base::Error& ErrNilStream();
const base::Error& ErrShortRead();
const base::Error& ErrInvalidLength();
const base::Error& ErrStreamFailure();
const base::Error& ErrShortWrite();

// A host stream call that returned a result other than 0. Matches
// ErrStreamFailure through its cause.
class StreamError final : public base::ErrorNode {
 public:
  StreamError(std::string op, int32_t code) : Op(std::move(op)), Code(code) {}
  std::string Message() const override;
  std::vector<base::Error> Causes() const override { return {ErrStreamFailure()}; }

  std::string Op;
  int32_t Code;
};

base::Error MakeStreamError(std::string op, int32_t code);

}  // namespace tovrak::vst3
