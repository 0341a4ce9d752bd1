/*
 * Renders printf-style formats into text. Render parses each verb's flags, width and precision
 * into a Spec and hands the next argument to FormatArgument, which dispatches on its kind; every
 * path ends in Pad or PadNumber, which apply the width. Mismatched, missing and extra arguments
 * are written inline as %! notes, so formatting never fails. ErrorfList also collects the errors
 * given to %w as causes.
 */
#include "base/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/utf.h"

namespace base {

namespace {

// Parsed flags of one verb; width and prec stay -1 when the format gives none.
struct Spec {
  bool minus = false, plus = false, space = false, zero = false, sharp = false;
  int width = -1;
  int prec = -1;
};

// Shortest round-trip digits of a finite, non-zero magnitude: digits without
// a decimal point and the exponent of the first digit.
template <class T>
void ShortestDigits(T v, std::string& digits, int& exp10) {
  char buf[64];
  // to_chars in scientific form with no precision writes the shortest digits that read back to v,
  // e.g. 1234.5 as "1.2345e+03", which yields digits "12345" and exp10 3.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, r.ptr - buf);
  size_t e = s.find('e');
  digits.clear();
  for (size_t i = 0; i < e; ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i]);
  }
  exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
}

// %v / shortest %g: exponent form when the exponent is below -4 or at least 6.
template <class T>
std::string ShortestG(T v, bool upper) {
  std::string out;
  if (std::signbit(v)) out.push_back('-');
  T a = std::fabs(v);
  if (a == 0) {
    out.push_back('0');
    return out;
  }
  std::string d;
  int x;
  ShortestDigits(a, d, x);
  // Example: 1e6 gives digits "1" and exponent 6, printed as "1e+06"; the exponent always has at
  // least two digits.
  if (x < -4 || x >= 6) {
    out.push_back(d[0]);
    if (d.size() > 1) {
      out.push_back('.');
      out.append(d, 1, std::string::npos);
    }
    out.push_back(upper ? 'E' : 'e');
    out.push_back(x < 0 ? '-' : '+');
    int ax = x < 0 ? -x : x;
    if (ax < 10) out.push_back('0');
    out += std::to_string(ax);
    return out;
  }
  // Otherwise fixed form: x = -4 with digits "12" gives "0.00012", x = 3 with "12" gives "1200",
  // and x = 3 with "12345" gives "1234.5".
  if (x < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-x - 1), '0');
    out += d;
  } else if (static_cast<int>(d.size()) <= x + 1) {
    out += d;
    out.append(static_cast<size_t>(x + 1) - d.size(), '0');
  } else {
    out.append(d, 0, static_cast<size_t>(x + 1));
    out.push_back('.');
    out.append(d, static_cast<size_t>(x + 1), std::string::npos);
  }
  return out;
}

// Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), so widths count runes rather than
// bytes.
size_t RuneCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Width pads with spaces on the left, or on the right with the '-' flag; a body as wide as the
// width or wider is left as is.
void Pad(std::string& out, const Spec& sp, std::string_view body) {
  size_t n = RuneCount(body);
  size_t w = sp.width > 0 ? static_cast<size_t>(sp.width) : 0;
  if (n >= w) {
    out += body;
  } else if (sp.minus) {
    out += body;
    out.append(w - n, ' ');
  } else {
    out.append(w - n, ' ');
    out += body;
  }
}

// Numbers pad with zeros after the sign when the '0' flag is set.
void PadNumber(std::string& out, const Spec& sp, std::string body) {
  if (sp.zero && !sp.minus && sp.width > 0 && static_cast<int>(body.size()) < sp.width) {
    // Zeros go after a leading sign, so "-42" at width 6 becomes "-00042"; the '-' flag turns zero
    // padding off.
    size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
    body.insert(signLen, static_cast<size_t>(sp.width) - body.size(), '0');
    out += body;
    return;
  }
  Pad(out, sp, body);
}

void AddSign(std::string& body, bool negative, const Spec& sp) {
  if (negative) {
    body.insert(body.begin(), '-');
  } else if (sp.plus) {
    body.insert(body.begin(), '+');
  } else if (sp.space) {
    body.insert(body.begin(), ' ');
  }
}

// Precision sets a minimum digit count, and a precision of zero prints no digits for zero.
// Example: %#.3x of 10 gives "a", then "00a", then "0x00a".
void FormatInteger(std::string& out, const Spec& sp, bool negative, uint64_t mag, char verb) {
  int base = 10;
  bool upper = false;
  switch (verb) {
    case 'x': base = 16; break;
    case 'X': base = 16; upper = true; break;
    case 'o': base = 8; break;
    case 'b': base = 2; break;
    default: break;
  }
  char buf[80];
  auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
  std::string digits(buf, r.ptr);
  if (upper) {
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (sp.prec >= 0) {
    if (sp.prec == 0 && mag == 0) digits.clear();
    if (static_cast<int>(digits.size()) < sp.prec) digits.insert(0, static_cast<size_t>(sp.prec) - digits.size(), '0');
  }
  if (sp.sharp) {
    if (base == 16) digits = (upper ? "0X" : "0x") + digits;
    if (base == 8 && (digits.empty() || digits[0] != '0')) digits = "0" + digits;
  }
  AddSign(digits, negative, sp);
  Spec s2 = sp;
  // Precision turns off the '0' flag so zeros from the width do not add to those from the
  // precision.
  if (sp.prec >= 0) s2.zero = false;
  PadNumber(out, s2, std::move(digits));
}

template <class T>
void FormatFloatVerb(std::string& out, const Spec& sp, T v, char verb) {
  if (std::isnan(v) || std::isinf(v)) {
    std::string body;
    if (std::isnan(v)) {
      body = sp.plus ? "+NaN" : sp.space ? " NaN" : "NaN";
    } else {
      // +Inf keeps its sign under every verb; a space flag asks for a blank instead.
      body = v < 0 ? "-Inf" : (sp.space && !sp.plus ? " Inf" : "+Inf");
    }
    Spec s2 = sp;
    s2.zero = false;
    Pad(out, s2, body);
    return;
  }
  std::string body;
  // The sign is taken apart from the magnitude so -0 prints as "-0" and the sign flags apply the
  // same way under every verb.
  bool neg = std::signbit(v);
  T a = neg ? -v : v;
  // Without a precision, %v, %g and %G print the shortest round-trip digits; every other case goes
  // through snprintf with a format built from the flags and verb, e.g. "%#.3e" for %#.3e.
  if ((verb == 'v' || verb == 'g' || verb == 'G') && sp.prec < 0) {
    body = ShortestG(a, verb == 'G');
  } else {
    char fmt[16];
    char conv = verb == 'v' ? 'g' : verb;
    if (conv == 'F') conv = 'f';
    int prec = sp.prec;
    if (prec < 0) prec = 6;
    std::snprintf(fmt, sizeof fmt, "%%%s.%d%c", sp.sharp ? "#" : "", prec, conv);
    // Room for the widest fixed-form double, which has 309 integer digits, plus the requested
    // precision.
    std::vector<char> buf(static_cast<size_t>(prec) + 400);
    std::snprintf(buf.data(), buf.size(), fmt, static_cast<double>(a));
    body = buf.data();
  }
  AddSign(body, neg, sp);
  PadNumber(out, sp, std::move(body));
}

// False for control characters, soft hyphen, line and paragraph separators, the byte order mark,
// surrogates, private-use code points, U+FFFE, U+FFFF and values beyond U+10FFFF; Quote escapes
// these.
bool IsPrintRune(char32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r >= 0x80 && r <= 0x9F) return false;
  if (r == 0xAD || r == 0x2028 || r == 0x2029 || r == 0xFEFF) return false;
  if (r >= 0xD800 && r <= 0xDFFF) return false;
  if (r >= 0xE000 && r <= 0xF8FF) return false;  // private use
  if (r == 0xFFFE || r == 0xFFFF || r > 0x10FFFF) return false;
  return true;
}

// Writes the low digits nibbles, most significant first, in lower case: v = 0x1F with 4 digits
// gives "001f".
void AppendHex(std::string& out, uint32_t v, int digits) {
  static const char* kHex = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(v >> (4 * i)) & 0xF]);
}

const char* KindName(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::kInt: return "int";
    case FormatArg::Kind::kUint: return "uint";
    case FormatArg::Kind::kFloat64: return "float64";
    case FormatArg::Kind::kFloat32: return "float32";
    case FormatArg::Kind::kBool: return "bool";
    case FormatArg::Kind::kString: return "string";
    case FormatArg::Kind::kError: return "error";
    case FormatArg::Kind::kPointer: return "pointer";
  }
  return "?";
}

void FormatArgument(std::string& out, const Spec& sp, char verb, const FormatArg& a);

// Writes a mismatch as %!verb(kind=value) with the value in its %v form, e.g. %d of true gives
// "%!d(bool=true)"; every kind accepts %v, so the nested call cannot come back here.
void BadVerb(std::string& out, char verb, const FormatArg& a) {
  out += "%!";
  out.push_back(verb);
  out += '(';
  out += KindName(a);
  out += '=';
  FormatArgument(out, Spec{}, 'v', a);
  out += ')';
}

void FormatArgument(std::string& out, const Spec& sp, char verb, const FormatArg& a) {
  using K = FormatArg::Kind;
  switch (a.kind()) {
    case K::kInt:
    case K::kUint: {
      bool neg = a.kind() == K::kInt && a.i() < 0;
      // The magnitude of a negative int64 is taken in unsigned arithmetic, so INT64_MIN gives
      // 9223372036854775808 without overflow.
      uint64_t mag = a.kind() == K::kUint ? a.u() : (neg ? 0 - static_cast<uint64_t>(a.i()) : static_cast<uint64_t>(a.i()));
      switch (verb) {
        case 'v': case 'd': case 'x': case 'X': case 'o': case 'b':
          FormatInteger(out, sp, neg, mag, verb == 'v' ? 'd' : verb);
          return;
        case 'c': {
          std::string s;
          AppendUtf8(s, static_cast<char32_t>(mag));
          Pad(out, sp, s);
          return;
        }
        case 'q': {
          std::string s;
          AppendUtf8(s, static_cast<char32_t>(mag));
          std::string q = Quote(s);
          // Quote's outer double quotes are replaced by single quotes, so the rune x under %q
          // prints as 'x'.
          q.front() = '\'';
          q.back() = '\'';
          Pad(out, sp, q);
          return;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
          // An integer under a float verb is a caller mistake; formatting the
          // value is the useful answer.
          FormatFloatVerb(out, sp, neg ? -static_cast<double>(mag) : static_cast<double>(mag), verb);
          return;
        default:
          BadVerb(out, verb, a);
          return;
      }
    }
    case K::kFloat64:
    case K::kFloat32:
      switch (verb) {
        case 'v': case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
          // A float32 is narrowed back to float so the shortest digits are those of the float:
          // 0.1f prints as 0.1, not as the digits of its double widening.
          if (a.kind() == K::kFloat32) {
            FormatFloatVerb(out, sp, static_cast<float>(a.f()), verb);
          } else {
            FormatFloatVerb(out, sp, a.f(), verb);
          }
          return;
        default:
          BadVerb(out, verb, a);
          return;
      }
    case K::kBool:
      if (verb == 'v' || verb == 't') {
        Pad(out, sp, a.b() ? "true" : "false");
      } else {
        BadVerb(out, verb, a);
      }
      return;
    case K::kString:
    case K::kError: {
      std::string text;
      if (a.kind() == K::kError) {
        text = a.e() ? a.e().Message() : std::string("<nil>");
      } else {
        text = std::string(a.s());
      }
      switch (verb) {
        case 'v': case 's': case 'w': {
          if (sp.prec >= 0) {
            // Precision counts runes: each step passes one byte and then its continuation bytes,
            // so "héllo" with precision 2 keeps "hé".
            size_t runes = 0, i = 0;
            while (i < text.size() && runes < static_cast<size_t>(sp.prec)) {
              ++i;
              while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
              ++runes;
            }
            text.resize(i);
          }
          Pad(out, sp, text);
          return;
        }
        case 'q':
          Pad(out, sp, Quote(text));
          return;
        // Each byte becomes two hex digits, so "hi" gives "6869".
        case 'x': case 'X': {
          std::string h;
          for (unsigned char c : text) {
            char b[3];
            std::snprintf(b, sizeof b, verb == 'x' ? "%02x" : "%02X", c);
            h += b;
          }
          Pad(out, sp, h);
          return;
        }
        default:
          BadVerb(out, verb, a);
          return;
      }
    }
    case K::kPointer: {
      if (verb == 'v' || verb == 'p') {
        char b[32];
        std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p())));
        Pad(out, sp, b);
      } else {
        BadVerb(out, verb, a);
      }
      return;
    }
  }
}

// wrapped, when given, receives each non-nil error consumed by %w, in the order of the format.
std::string Render(std::string_view fmt, std::initializer_list<FormatArg> args, std::vector<Error>* wrapped) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  const FormatArg* next = args.begin();
  size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    ++i;
    // A lone '%' at the end of the format writes %!(NOVERB) and stops.
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    Spec sp;
    // Flags come in any order and may repeat; a '0' here is a flag, so in %05d the width is 5.
    for (; i < fmt.size(); ++i) {
      char f = fmt[i];
      if (f == '-') sp.minus = true;
      else if (f == '+') sp.plus = true;
      else if (f == ' ') sp.space = true;
      else if (f == '0') sp.zero = true;
      else if (f == '#') sp.sharp = true;
      else break;
    }
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      sp.width = (sp.width < 0 ? 0 : sp.width) * 10 + (fmt[i] - '0');
      ++i;
    }
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      sp.prec = 0;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        sp.prec = sp.prec * 10 + (fmt[i] - '0');
        ++i;
      }
    }
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    char verb = fmt[i++];
    if (verb == '%') {
      out.push_back('%');
      continue;
    }
    // Each verb past the last argument writes %!verb(MISSING), e.g. %d with no arguments gives
    // "%!d(MISSING)".
    if (next == args.end()) {
      out += "%!";
      out.push_back(verb);
      out += "(MISSING)";
      continue;
    }
    const FormatArg& a = *next++;
    // %w takes only an error; it is printed by its message like %s, and a nil error prints <nil>
    // without being recorded.
    if (verb == 'w') {
      if (a.kind() == FormatArg::Kind::kError) {
        if (wrapped && a.e()) wrapped->push_back(a.e());
      } else {
        BadVerb(out, 'w', a);
        continue;
      }
    }
    FormatArgument(out, sp, verb, a);
  }
  // Unused arguments are listed at the end, each as kind=value in %v form, e.g. "%!(EXTRA int=3,
  // string=x)".
  if (next != args.end()) {
    out += "%!(EXTRA ";
    bool first = true;
    for (; next != args.end(); ++next) {
      if (!first) out += ", ";
      first = false;
      out += KindName(*next);
      out += '=';
      FormatArgument(out, Spec{}, 'v', *next);
    }
    out += ')';
  }
  return out;
}

}  // namespace

std::string FormatList(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return Render(fmt, args, nullptr);
}

Error ErrorfList(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::vector<Error> wrapped;
  std::string msg = Render(fmt, args, &wrapped);
  return Error::WithCauses(std::move(msg), std::move(wrapped));
}

std::string FormatFloat64(double v) {
  std::string out;
  FormatFloatVerb(out, Spec{}, v, 'v');
  return out;
}

std::string FormatFloat32(float v) {
  std::string out;
  FormatFloatVerb(out, Spec{}, v, 'v');
  return out;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  size_t i = 0;
  while (i < s.size()) {
    char32_t r;
    size_t n = DecodeUtf8(s.substr(i), r);
    // A replacement rune decoded from a single byte marks an undecodable byte, which is shown as
    // \x and the raw byte in hex; a replacement rune read from more bytes is kept as text.
    if (r == kReplacementChar && n == 1) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
      i += 1;
      continue;
    }
    i += n;
    if (r == '"' || r == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(r));
      continue;
    }
    if (IsPrintRune(r)) {
      AppendUtf8(out, r);
      continue;
    }
    switch (r) {
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
      default: break;
    }
    if (r < ' ' || r == 0x7F) {
      out += "\\x";
      AppendHex(out, r, 2);
    } else if (r < 0x10000) {
      out += "\\u";
      AppendHex(out, r, 4);
    } else {
      out += "\\U";
      AppendHex(out, r, 8);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace base
