/*
 * Parses numbers from text under strict syntax. Each failure is reported as an error wrapping one
 * of two shared sentinels, so callers can test the kind with Is. ParseFloat strips a sign and
 * catches the special words, checks the character set, and then hands the rest to std::from_chars.
 * After an out-of-range result, it works out from the text alone whether the value overflowed or
 * underflowed. ParseInt builds the magnitude by hand and clamps to the caller's bounds.
 */
#include "base/parse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/format.h"

namespace base {

// A function-local static, so every call returns the same object; Is matches sentinels by
// identity, so callers must compare against this object and not a copy made elsewhere.
const Error& ErrSyntax() {
  static const Error e = Error::New("invalid syntax");
  return e;
}

const Error& ErrRange() {
  static const Error e = Error::New("value out of range");
  return e;
}

namespace {

// ASCII-only case folding, enough for the special words; bytes outside A–Z compare exactly.
bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Wrapping with %w keeps ErrSyntax or ErrRange in the chain, so Is on the result finds the
// sentinel while the message names the quoted input.
Error SyntaxError(std::string_view s) { return Errorf("parsing %s: %w", Quote(s), ErrSyntax()); }
Error RangeError(std::string_view s) { return Errorf("parsing %s: %w", Quote(s), ErrRange()); }

// True when the decimal mantissa/exponent text describes a magnitude of at
// least 1 (used to tell overflow from underflow after an out-of-range parse).
bool DecimalIsLarge(std::string_view body) {
  long long digitsBeforePoint = 0;
  long long leadingFracZeros = 0;
  bool seenPoint = false, seenNonZero = false;
  size_t i = 0;
  for (; i < body.size(); ++i) {
    char c = body[i];
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    // Stops at the exponent marker; ParseFloat has already checked the character set, so no other
    // byte reaches here.
    if (c < '0' || c > '9') break;
    if (!seenPoint) {
      if (c != '0' || seenNonZero) {
        seenNonZero = true;
        ++digitsBeforePoint;
      }
    } else if (!seenNonZero) {
      // Counts zeros right after the point until the first nonzero digit; for "0.001" this gives
      // 2.
      if (c == '0') ++leadingFracZeros;
      else seenNonZero = true;
    }
  }
  long long exp = 0;
  // The exponent is read only after its digits were accepted by from_chars, so each byte here is a
  // digit.
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) neg = body[i++] == '-';
    for (; i < body.size(); ++i) {
      // The cap stops the running value from overflowing long long on very long exponents; any
      // exponent past the cap is far beyond double range either way.
      if (exp < 100000000) exp = exp * 10 + (body[i] - '0');
    }
    if (neg) exp = -exp;
  }
  // The decimal exponent of the leading digit, plus one. For "1e400": 1 + 400 = 401, so large
  // (overflow). For "1e-400": 1 − 400 is negative, so small (underflow). For "0.01e-300": 0 − 300
  // − 1 is negative, so small.
  long long mag = digitsBeforePoint > 0 ? digitsBeforePoint + exp : exp - leadingFracZeros;
  return mag > 0;
}

}  // namespace

ParseFloatResult ParseFloat(std::string_view s) {
  std::string_view body = s;
  bool neg = false;
  // Only one sign is removed here; a second sign is caught by the check on the first digit below.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  if (EqualFold(body, "inf") || EqualFold(body, "infinity")) {
    double inf = std::numeric_limits<double>::infinity();
    return {neg ? -inf : inf, Error()};
  }
  if (EqualFold(body, "nan")) {
    // A sign before "nan" is a syntax error, while a sign before the infinity words is kept.
    if (s.size() != body.size()) return {0, SyntaxError(s)};  // no sign on NaN
    return {std::numeric_limits<double>::quiet_NaN(), Error()};
  }
  if (body.empty()) return {0, SyntaxError(s)};

  // Needs a byte past "0x", so a bare "0x" falls through to the decimal path and fails on the 'x'.
  bool hex = body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
  std::string_view digits = hex ? body.substr(2) : body;
  // from_chars accepts forms we do not (inf/nan words, a leading sign); the
  // checks above and the character set below keep only plain numbers.
  for (char c : digits) {
    bool ok = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' ||
              (hex ? ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'p' || c == 'P')
                   : (c == 'e' || c == 'E'));
    if (!ok) return {0, SyntaxError(s)};
  }
  // Rejects a sign left after the one stripped above, such as "--1" or "+-1", which from_chars
  // would otherwise read.
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return {0, SyntaxError(s)};
  // A hex mantissa needs a p exponent ("0x1" is rejected, "0x1p0" is accepted).
  if (hex && digits.find_first_of("pP") == std::string_view::npos) return {0, SyntaxError(s)};

  double v = 0;
  auto fmt = hex ? std::chars_format::hex : std::chars_format::general;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, fmt);
  // from_chars must consume the whole text. Trailing bytes such as the bare "e" in "1e" make this
  // a syntax error, not a partial parse.
  if (r.ec == std::errc::invalid_argument || r.ptr != digits.data() + digits.size()) {
    return {0, SyntaxError(s)};
  }
  // from_chars reports both overflow and underflow this way and leaves v unset, so the direction
  // is worked out from the text.
  if (r.ec == std::errc::result_out_of_range) {
    bool large;
    if (hex) {
      size_t p = digits.find_first_of("pP");
      // A p followed by '-' means a negative binary exponent, hence underflow; any other exponent
      // means overflow.
      large = p + 1 < digits.size() && digits[p + 1] != '-';
    } else {
      large = DecimalIsLarge(digits);
    }
    // Underflow is not an error: it gives a zero that keeps the sign, so "-1e-400" gives −0.0.
    if (!large) return {neg ? -0.0 : 0.0, Error()};
    double inf = std::numeric_limits<double>::infinity();
    return {neg ? -inf : inf, RangeError(s)};
  }
  return {neg ? -v : v, Error()};
}

// Rejects any byte other than an optional leading sign and decimal digits. An out-of-range result
// gives the nearer bound and an error wrapping ErrRange.
ParseIntResult ParseInt(std::string_view s, int64_t min, int64_t max) {
  std::string_view body = s;
  bool neg = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    neg = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body.empty()) return {0, SyntaxError(s)};
  uint64_t mag = 0;
  bool overflow = false;
  for (char c : body) {
    if (c < '0' || c > '9') return {0, SyntaxError(s)};
    // Once the next step could exceed uint64, overflow is latched, but the loop keeps scanning, so
    // a later non-digit still gives a syntax error instead of a range error.
    if (mag > (UINT64_MAX - 9) / 10) overflow = true;
    if (!overflow) mag = mag * 10 + static_cast<uint64_t>(c - '0');
  }
  // The magnitude of INT64_MIN, which is one more than INT64_MAX, so "-9223372036854775808" fits
  // while "9223372036854775808" does not.
  constexpr uint64_t kMinMag = static_cast<uint64_t>(INT64_MAX) + 1;
  if (!overflow && (neg ? mag > kMinMag : mag > static_cast<uint64_t>(INT64_MAX))) overflow = true;
  int64_t v = 0;
  // Negating in unsigned arithmetic avoids signed overflow; for mag == kMinMag the result converts
  // to INT64_MIN.
  if (!overflow) v = neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  // The value is the bound on the side of the sign, not the side of the limit that was missed:
  // ParseInt("12", 0, 10) gives 10, and ParseInt("-5", 0, 10) gives 0.
  if (overflow || v < min || v > max) return {neg ? min : max, RangeError(s)};
  return {v, Error()};
}

}  // namespace base
