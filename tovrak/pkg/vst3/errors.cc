/*
 * Gives each binding failure code fixed message text and makes two errors match when both are vst3
 * errors with equal codes. Each named accessor builds its error once, through MakeError, and then
 * returns that same static instance. A failed stream call gets its own message, naming the
 * operation and the host's result in hex.
 */
#include "tovrak/pkg/vst3/errors.h"

#include <memory>

#include "base/format.h"

namespace tovrak::vst3 {

std::string Error::Message() const {
  switch (code_) {
    case kErrNotImplemented: return "not implemented";
    case kErrInvalidArgument: return "invalid argument";
    case kErrNilStream: return "nil stream";
    case kErrShortRead: return "short read";
    case kErrInvalidLength: return "invalid length";
    case kErrStreamFailure: return "stream failure";
    case kErrShortWrite: return "short write";
    default: return "unknown error";
  }
}

bool Error::Matches(const base::ErrorNode& target) const {
  // A target of any other node type never matches, even when it carries the same number.
  auto* t = dynamic_cast<const Error*>(&target);
  return t != nullptr && t->code_ == code_;
}

base::Error MakeError(int32_t code) { return base::Error(std::make_shared<Error>(code)); }

// A function-local static is initialized only once, on the first call, so every later call returns
// the same object.
#define TOVRAK_CODE_ERROR(name, code)             \
  const base::Error& name() {                     \
    static const base::Error e = MakeError(code); \
    return e;                                     \
  }

TOVRAK_CODE_ERROR(ErrNotImplemented, kErrNotImplemented)
TOVRAK_CODE_ERROR(ErrInvalidArgument, kErrInvalidArgument)
TOVRAK_CODE_ERROR(ErrNilStream, kErrNilStream)
TOVRAK_CODE_ERROR(ErrShortRead, kErrShortRead)
TOVRAK_CODE_ERROR(ErrInvalidLength, kErrInvalidLength)
TOVRAK_CODE_ERROR(ErrStreamFailure, kErrStreamFailure)
TOVRAK_CODE_ERROR(ErrShortWrite, kErrShortWrite)

#undef TOVRAK_CODE_ERROR

std::string StreamError::Message() const {
  // The cast makes a negative result print as 32-bit hex; for example, "read" with -1 gives
  // 0xFFFFFFFF.
  return base::Sprintf("vst3: stream %s failed with tresult 0x%08X", Op, static_cast<uint32_t>(Code));
}

base::Error MakeStreamError(std::string op, int32_t code) {
  return base::Error(std::make_shared<StreamError>(std::move(op), code));
}

}  // namespace tovrak::vst3
