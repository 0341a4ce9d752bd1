/*
 * Keeps a Bank's stored values in one heap record of atomic 64-bit words holding doubles by bit
 * pattern, laid out program-major so that program p, control c sits at p * controls + c. Select
 * files the live controls into the program that was live and loads the chosen one. While filing,
 * Select holds the record's revision odd so that Save can copy a snapshot that no filing
 * overlapped. Load validates a stream, builds a fresh record and swaps it in. Stored, Select and
 * Save count themselves in readers_ around their use of the record, so Load frees the old record
 * only when none is in flight.
 */
#include "tovrak-plugins/internal/programbank/programbank.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace tovrak_plugins::programbank {

namespace {

// Four-byte header of every saved record; Load refuses any other.
constexpr uint8_t kTag[4] = {'P', 'B', '0', '1'};

}  // namespace

// One shared error object, returned for every malformed record.
const base::Error& errInvalidState() {
  static const base::Error e = base::Error::New("invalid program bank state");
  return e;
}

Bank::Bank(std::vector<tovrak::param::ParameterPtr> controls, int32_t count, const DefaultFunc& defaultValue)
    : controls_(std::move(controls)), count_(count < 0 ? 0 : count) {
  const size_t m = controls_.size();
  auto* s = new slotValues(valueCount());
  for (int32_t p = 0; p < count_; ++p) {
    for (size_t c = 0; c < m; ++c) {
      // Without a default function, every stored value starts at 0.
      double v = defaultValue ? defaultValue(p, static_cast<int32_t>(c)) : 0.0;
      s->values[static_cast<size_t>(p) * m + c].store(std::bit_cast<uint64_t>(v), std::memory_order_relaxed);
    }
  }
  // Release publishes the filled values together with the pointer.
  slots_.store(s, std::memory_order_release);
}

Bank::~Bank() { delete slots_.load(std::memory_order_acquire); }

void Bank::BindSelector(tovrak::param::Parameter* selector) { selector_.store(selector, std::memory_order_release); }

double Bank::Stored(int32_t program, int32_t param) const {
  // An out-of-range program or parameter reads as 0 without touching the record.
  if (program < 0 || program >= count_ || param < 0 || static_cast<size_t>(param) >= controls_.size()) return 0;
  readers_.fetch_add(1, std::memory_order_seq_cst);
  slotValues* s = slots_.load(std::memory_order_seq_cst);
  uint64_t bits = s->values[static_cast<size_t>(program) * controls_.size() + static_cast<size_t>(param)].load(
      std::memory_order_acquire);
  readers_.fetch_sub(1, std::memory_order_seq_cst);
  return std::bit_cast<double>(bits);
}

void Bank::Select(int32_t index) {
  if (index < 0 || index >= count_) return;
  // active_ takes the new index even when the selector later decides nothing is filed or loaded.
  int32_t previous = active_.exchange(index, std::memory_order_acq_rel);
  if (tovrak::param::Parameter* sel = selector_.load(std::memory_order_acquire)) {
    // The framework selects before it stores the new program number, so the
    // parameter still names the program whose values are live.
    double plain = std::trunc(sel->GetPlain());
    // The selector's truncated plain value overrides active_; for example, 2.0 names program 2. A
    // value outside int32 gives -1, so nothing is filed.
    previous = (plain >= INT32_MIN && plain <= INT32_MAX) ? static_cast<int32_t>(plain) : -1;
  }
  // Selecting the live program neither files nor loads, so unsaved edits stay live.
  if (index == previous) return;

  const size_t m = controls_.size();
  readers_.fetch_add(1, std::memory_order_seq_cst);
  slotValues* s = slots_.load(std::memory_order_seq_cst);
  if (previous >= 0 && previous < count_) {
    // An even revision becomes odd for the filing and even again afterwards, for example 4, 5, 6.
    // Save waits out odd values and retries if the value moved.
    s->revision.fetch_add(1, std::memory_order_acq_rel);
    for (size_t c = 0; c < m; ++c) {
      s->values[static_cast<size_t>(previous) * m + c].store(
          std::bit_cast<uint64_t>(controls_[c]->GetNormalized()), std::memory_order_release);
    }
    s->revision.fetch_add(1, std::memory_order_acq_rel);
  }
  // The chosen program is loaded even when there was no valid previous program to file.
  for (size_t c = 0; c < m; ++c) {
    uint64_t bits = s->values[static_cast<size_t>(index) * m + c].load(std::memory_order_acquire);
    controls_[c]->SetNormalized(std::bit_cast<double>(bits));
  }
  readers_.fetch_sub(1, std::memory_order_seq_cst);
}

base::Error Bank::Save(base::Writer& w) const {
  readers_.fetch_add(1, std::memory_order_seq_cst);
  const slotValues* s = slots_.load(std::memory_order_seq_cst);
  // n is programs × controls; for example, 3 × 2 gives 6 values and a 52-byte record.
  const size_t n = s->values.size();
  std::vector<uint8_t> out(4 + 8 * n);
  std::memcpy(out.data(), kTag, 4);
  for (;;) {
    uint64_t r = s->revision.load(std::memory_order_acquire);
    // Odd means a Select is filing right now, so copying now could mix old and new values.
    if (r & 1) {
      std::this_thread::yield();
      continue;
    }
    for (size_t k = 0; k < n; ++k) base::PutU64LE(out.data() + 4 + 8 * k, s->values[k].load(std::memory_order_acquire));
    // An unchanged even revision proves no filing overlapped the copy; otherwise the copy is
    // repeated.
    if (s->revision.load(std::memory_order_acquire) == r) break;
  }
  // The reader count is released before the stream write, so a slow writer cannot hold up Load.
  readers_.fetch_sub(1, std::memory_order_seq_cst);
  base::IoResult res = w.Write(out);
  if (res.err) return res.err;
  // A write that took fewer bytes without reporting an error still fails.
  if (res.n != out.size()) return base::ErrShortWrite();
  return base::Error();
}

base::Error Bank::Load(base::Reader& r) {
  const size_t n = valueCount();
  // One byte more than a valid record tells a too-long record apart without
  // reading the rest of the stream.
  std::vector<uint8_t> buf(8 * n + 5);
  size_t got = 0;
  while (got < buf.size()) {
    base::IoResult res = r.Read(std::span<uint8_t>(buf.data() + got, buf.size() - got));
    // The clamp guards against a reader reporting more bytes than the span it was given.
    got += std::min(res.n, buf.size() - got);
    if (res.err) {
      // End of stream ends reading normally; any other error is passed back unchanged.
      if (res.err.Is(base::ErrEOF())) break;
      return res.err;
    }
    if (res.n == 0) break;
  }
  // An empty stream succeeds and leaves the stored values as they were.
  if (got == 0) return base::Error();
  // For 6 values only exactly 52 bytes pass; 53 bytes means the record was too long.
  if (got != 8 * n + 4 || std::memcmp(buf.data(), kTag, 4) != 0) return errInvalidState();

  auto fresh = std::make_unique<slotValues>(n);
  for (size_t k = 0; k < n; ++k) {
    uint64_t bits = base::GetU64LE(buf.data() + 4 + 8 * k);
    double v = std::bit_cast<double>(bits);
    // Written as a negated range test so that NaN fails too. On failure the fresh record is freed
    // and the live record is untouched.
    if (!(v >= 0 && v <= 1)) return errInvalidState();
    fresh->values[k].store(bits, std::memory_order_relaxed);
  }
  // The seq_cst exchange orders against the readers' seq_cst increments: any reader not yet
  // counted will load the new record.
  slotValues* old = slots_.exchange(fresh.release(), std::memory_order_seq_cst);
  // A Select that still holds the old record finishes on it; free it only
  // once no reader is in flight.
  while (readers_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  delete old;
  return base::Error();
}

}  // namespace tovrak_plugins::programbank
