// Decimal number parsing with strict syntax: no surrounding white space, an
// optional sign, decimal or 0x hexadecimal (with a p exponent) mantissas,
// "inf", "infinity" and "nan" in any case. Locale-independent.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace base {

const Error& ErrSyntax();  // "invalid syntax"
const Error& ErrRange();   // "value out of range"

struct ParseFloatResult {
  double value = 0;
  Error err;
};

// A text that is well formed but too large gives ±Inf with an error wrapping
// ErrRange; a malformed one gives 0 with an error wrapping ErrSyntax. The
// message reads `parsing "<text>": <reason>`.
ParseFloatResult ParseFloat(std::string_view s);

struct ParseIntResult {
  int64_t value = 0;
  Error err;
};

// Base-10 signed integer within [min, max] (defaults: the 64-bit range).
ParseIntResult ParseInt(std::string_view s, int64_t min = INT64_MIN, int64_t max = INT64_MAX);

}  // namespace base
