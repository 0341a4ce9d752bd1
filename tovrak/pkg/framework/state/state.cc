/*
 * Reads and writes a component's state: a magic header, a format version, the normalized value of
 * every registered parameter, then a marker and an optional custom section produced and consumed
 * by caller-supplied functions. Save measures the fixed part so that the whole state, custom bytes
 * included, stays within maxStateSize. Load decodes every record before touching a parameter, runs
 * the custom section, and applies the collected values only if the custom section succeeded or
 * merely had no loader. A failed or truncated load therefore leaves every parameter as it was.
 */
#include "tovrak/pkg/framework/state/state.h"

#include <cstring>

#include "base/format.h"

namespace tovrak::state {

namespace {

// The six ASCII bytes that open every state; Load compares them byte for byte.
constexpr uint8_t kMagic[magicHeaderSize] = {'T', 'O', 'V', 'R', 'A', 'K'};

}  // namespace

const base::Error& ErrNilRegistry() {
  static const base::Error e = base::Error::New("state manager requires a parameter registry");
  return e;
}

const base::Error& ErrInvalidFormat() {
  static const base::Error e = base::Error::New("invalid state format");
  return e;
}

const base::Error& ErrUnsupportedVersion() {
  static const base::Error e = base::Error::New("unsupported state version");
  return e;
}

const base::Error& ErrNoCustomLoader() {
  static const base::Error e =
      base::Error::New("state contains custom data but no custom load function is registered");
  return e;
}

base::Error Manager::Save(base::Writer& w) const {
  // Each record is the parameter's id followed by its normalized value, in the order the
  // registry's All returns them.
  if (!registry_) return ErrNilRegistry();
  std::vector<param::ParameterPtr> params = registry_->All();

  if (base::Error e = base::WriteFull(w, kMagic)) return base::Errorf("write state header: %w", e);
  if (base::Error e = base::WriteU32LE(w, FormatVersion)) return base::Errorf("write state version: %w", e);
  // The count is written as a signed 32-bit integer, and Load rejects negative counts, so sizes
  // above the int32 maximum cannot be represented.
  if (params.size() > 2147483647u) {
    return base::Errorf("%w: %d parameters exceed the format limit", ErrInvalidFormat(), params.size());
  }
  if (base::Error e = base::WriteI32LE(w, static_cast<int32_t>(params.size()))) {
    return base::Errorf("write parameter count: %w", e);
  }
  for (const param::ParameterPtr& p : params) {
    if (base::Error e = base::WriteU32LE(w, p->ID)) return base::Errorf("write parameter %d id: %w", p->ID, e);
    if (base::Error e = base::WriteF64LE(w, p->GetNormalized())) {
      return base::Errorf("write parameter %d value: %w", p->ID, e);
    }
  }
  // Header, version, count, 12 bytes per record and the 4-byte marker. With two parameters this is
  // 6 + 4 + 4 + 24 + 4 = 42 bytes.
  uint64_t fixedSize = magicHeaderSize + 4 + 4 + 12 * static_cast<uint64_t>(params.size()) + 4;
  return saveCustom(w, fixedSize);
}

base::Error Manager::saveCustom(base::Writer& w, uint64_t fixedSize) const {
  if (!customSave_) {
    // Without a custom section the state ends after the zero marker. The fixed part alone must
    // still fit, for example 18 bytes for an empty registry.
    if (fixedSize > maxStateSize) {
      return base::Errorf("%w: state size %d exceeds limit %d", ErrInvalidFormat(), fixedSize, maxStateSize);
    }
    if (base::Error e = base::WriteU32LE(w, 0)) return base::Errorf("write custom state marker: %w", e);
    return base::Error();
  }
  // Custom bytes are collected in a separate buffer first, so a failing or oversized custom save
  // writes nothing past the parameter records.
  base::Buffer buf;
  if (base::Error e = customSave_(buf)) return base::Errorf("save custom state: %w", e);
  uint64_t len = buf.bytes().size();
  // Refuse to save what loading would refuse, so a project never holds a
  // state it cannot reopen.
  if (len > maxCustomStateSize) {
    return base::Errorf("save custom state: %w",
                        base::Errorf("%w: custom state length %d exceeds limit %d", ErrInvalidFormat(), len,
                                     maxCustomStateSize));
  }
  // The marker is already counted in fixedSize; 8 is the length field. Two parameters with 3
  // custom bytes give 42 + 8 + 3 = 53 bytes.
  uint64_t total = fixedSize + 8 + len;
  if (total > maxStateSize) {
    return base::Errorf("%w: state size %d exceeds limit %d", ErrInvalidFormat(), total, maxStateSize);
  }
  if (base::Error e = base::WriteU32LE(w, 1)) return base::Errorf("write custom state marker: %w", e);
  if (base::Error e = base::WriteU64LE(w, len)) return base::Errorf("write custom state length: %w", e);
  if (len > 0) {
    if (base::Error e = base::WriteFull(w, buf.bytes())) return base::Errorf("write custom state: %w", e);
  }
  return base::Error();
}

base::Error Manager::Load(base::Reader& r) const {
  if (!registry_) return ErrNilRegistry();
  uint8_t magic[magicHeaderSize];
  if (base::Error e = base::ReadFull(r, magic)) return base::Errorf("read state header: %w", e);
  if (std::memcmp(magic, kMagic, magicHeaderSize) != 0) return base::Errorf("%w: bad magic header", ErrInvalidFormat());

  uint32_t version = 0;
  if (base::Error e = base::ReadU32LE(r, version)) return base::Errorf("read state version: %w", e);
  // Only versions 1 and 2 are accepted; the message reports FormatVersion as the upper bound.
  if (version != 1 && version != 2) {
    return base::Errorf("%w: %d (supported: 1..%d)", ErrUnsupportedVersion(), version, FormatVersion);
  }
  int32_t n = 0;
  if (base::Error e = base::ReadI32LE(r, n)) return base::Errorf("read parameter count: %w", e);
  // The count is read as signed, so a stored 0xFFFFFFFF reads as -1 and is rejected here.
  if (n < 0) return base::Errorf("%w: negative parameter count %d", ErrInvalidFormat(), n);

  std::vector<pendingValue> pending;
  if (base::Error e = decodeParams(r, n, pending)) return e;

  // Values are still pending at this point, so a custom loader sees the parameters as they were
  // before this load.
  base::Error custom = loadCustom(r, version);
  // A missing loader is reported to the caller but does not stop the values from being applied;
  // any other custom failure returns before a value is set.
  if (custom && !custom.Is(ErrNoCustomLoader())) return custom;
  for (const pendingValue& pv : pending) pv.param->SetNormalized(pv.value);
  return custom;
}

base::Error Manager::decodeParams(base::Reader& r, int32_t n, std::vector<pendingValue>& pending) const {
  // The count comes from the stream: grow as records arrive rather than
  // reserving what a corrupt count claims.
  for (int32_t i = 0; i < n; ++i) {
    uint32_t id = 0;
    double value = 0;
    if (base::Error e = base::ReadU32LE(r, id)) return base::Errorf("read parameter id: %w", e);
    if (base::Error e = base::ReadF64LE(r, value)) return base::Errorf("read parameter %d value: %w", id, e);
    // Records for ids the registry does not know are read and discarded so the stream stays
    // aligned; only known parameters are queued.
    auto [p, ok] = registry_->GetOK(id);
    if (ok) pending.push_back({std::move(p), value});
  }
  return base::Error();
}

base::Error Manager::loadCustom(base::Reader& r, uint32_t version) const {
  uint32_t marker = 0;
  if (base::Error e = base::ReadU32LE(r, marker)) return base::Errorf("read custom state marker: %w", e);
  if (marker == 0) return base::Error();

  // Version 2 frames the custom section with a 64-bit length. The limit is checked before any
  // custom byte is read or skipped.
  if (version >= customStateFramedVersion) {
    uint64_t len = 0;
    if (base::Error e = base::ReadU64LE(r, len)) return base::Errorf("read custom state length: %w", e);
    if (len > maxCustomStateSize) {
      return base::Errorf("%w: custom state length %d exceeds limit %d", ErrInvalidFormat(), len, maxCustomStateSize);
    }
    if (customLoad_) {
      // The loader sees at most len bytes, so it cannot read past the section even when it reads
      // to the end.
      base::LimitedReader limited(r, len);
      if (base::Error e = customLoad_(limited)) return base::Errorf("load custom state: %w", e);
      // Whatever the loader left unread is skipped. Running out of stream here is tolerated, so a
      // section shorter than its length field still loads when a loader is set.
      base::IoResult skipped = base::Discard(limited, limited.Left());
      if (skipped.err && !skipped.err.Is(base::ErrEOF())) {
        return base::Errorf("skip trailing custom state: %w", skipped.err);
      }
      return base::Error();
    }
    // Without a loader the full length must be present; a short stream fails with the discard
    // error, and Load then applies no value.
    base::IoResult skipped = base::Discard(r, len);
    if (skipped.err) return base::Errorf("skip custom state: %w", skipped.err);
    return ErrNoCustomLoader();
  }

  // Version 1 has no length field: the loader gets the reader itself, with the rest of the stream
  // as its section.
  if (customLoad_) {
    if (base::Error e = customLoad_(r)) return base::Errorf("load custom state: %w", e);
    return base::Error();
  }
  // Without a loader, version 1 data is read to the end and discarded before the missing-loader
  // error is returned.
  std::vector<uint8_t> rest;
  if (base::Error e = base::ReadAllFrom(r, rest)) return base::Errorf("skip custom state: %w", e);
  return ErrNoCustomLoader();
}

}  // namespace tovrak::state
