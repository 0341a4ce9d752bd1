/*
 * Tests for Manager's save and load. They byte-compare saved output with hand-built layouts, trace
 * each writer failure to its field, and check that custom-section limits match on both sides. They
 * also cover parameter values that are applied only after a successful custom section, version 1
 * and version 2 custom handling, header errors, and truncation at every prefix. States are built
 * with little-endian helpers so each case controls every field directly.
 */
#include "tovrak/pkg/framework/state/state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace tovrak::state {
namespace {

using Bytes = std::vector<uint8_t>;

// Registers two parameters with defaults 0.25 and 0.5; tests use these defaults to detect whether
// a load changed anything.
struct Fixture {
  param::Registry reg;
  param::ParameterPtr a = param::New(1, "A").Default(0.25).Build();
  param::ParameterPtr b = param::New(2, "B").Default(0.5).Build();
  Fixture() { EXPECT_FALSE(reg.Add({a, b})); }
};

// Writes the value least significant byte first, which matches the little-endian format.
void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(Bytes& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF64(Bytes& out, double v) { PutU64(out, std::bit_cast<uint64_t>(v)); }

// A hand-built state: header, records, and whatever tail the case needs.
Bytes Header(uint32_t version, std::vector<std::pair<uint32_t, double>> records) {
  Bytes out = {'T', 'O', 'V', 'R', 'A', 'K'};
  PutU32(out, version);
  // The count is written unsigned, but Load reads it as a signed int32.
  PutU32(out, static_cast<uint32_t>(records.size()));
  for (auto [id, v] : records) {
    PutU32(out, id);
    PutF64(out, v);
  }
  return out;
}

base::Error LoadBytes(const Manager& m, const Bytes& bytes) {
  base::BytesReader r(bytes);
  return m.Load(r);
}

TEST(StateSave, EmptyRegistryWritesEighteenBytes) {
  param::Registry reg;
  base::Buffer out;
  ASSERT_FALSE(Manager(&reg).Save(out));
  // 6 magic bytes, version 2, then three zero u32 fields: parameter count, and the marker that
  // ends a state with no custom section. That makes 18 bytes.
  Bytes want = {'T', 'O', 'V', 'R', 'A', 'K', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(out.bytes(), want);
}

TEST(StateSave, LayoutWithCustomSection) {
  Fixture f;
  Manager m(&f.reg);
  m.SetCustomSaveFunc([](base::Writer& w) { return base::WriteFull(w, Bytes{9, 8, 7}); });
  base::Buffer out;
  ASSERT_FALSE(m.Save(out));
  // Records follow registration order, then marker 1, length 3 and the three custom bytes.
  Bytes want = Header(2, {{1, 0.25}, {2, 0.5}});
  PutU32(want, 1);
  PutU64(want, 3);
  want.insert(want.end(), {9, 8, 7});
  EXPECT_EQ(out.bytes(), want);
}

TEST(StateSave, CustomWriterFailureStopsBeforeMarker) {
  Fixture f;
  Manager m(&f.reg);
  base::Error boom = base::Error::New("boom");
  // The byte written before the failure goes to Save's scratch buffer, so it never reaches out.
  m.SetCustomSaveFunc([&](base::Writer& w) {
    (void)base::WriteFull(w, Bytes{1});
    return boom;
  });
  base::Buffer out;
  base::Error err = m.Save(out);
  EXPECT_EQ(err.Message(), "save custom state: boom");
  EXPECT_TRUE(err.Is(boom));
  // 14 header bytes plus two 12-byte records, with nothing written after them.
  EXPECT_EQ(out.bytes().size(), 14u + 24u);  // no marker, no custom byte
}

TEST(StateSave, RefusesCustomSectionThatLoadingWouldRefuse) {
  Fixture f;
  Manager m(&f.reg);
  // One byte over the custom limit is refused at save time with the same limit Load enforces.
  m.SetCustomSaveFunc([](base::Writer& w) { return base::WriteFull(w, Bytes(maxCustomStateSize + 1)); });
  base::Buffer out;
  base::Error err = m.Save(out);
  EXPECT_TRUE(err.Is(ErrInvalidFormat()));
  EXPECT_EQ(err.Message(),
            "save custom state: invalid state format: custom state length 67108865 exceeds limit 67108864");
}

struct FailingWriter final : base::Writer {
  size_t failAt;  // bytes accepted before failing
  size_t written = 0;
  base::Error err = base::Error::New("disk full");
  base::IoResult Write(std::span<const uint8_t> p) override {
    // A write that would cross failAt is rejected whole and accepts nothing.
    if (written + p.size() > failAt) return {0, err};
    written += p.size();
    return {p.size(), base::Error()};
  }
};

TEST(StateSave, WriterFailuresCarryTheField) {
  struct Case {
    size_t failAt;
    const char* want;
  } cases[] = {
      {0, "write state header: disk full"},
      {6, "write state version: disk full"},
      {10, "write parameter count: disk full"},
      {14, "write parameter 1 id: disk full"},
      {18, "write parameter 1 value: disk full"},
      {38, "write custom state marker: disk full"},
  };
  // With two parameters, the offsets 0, 6, 10, 14, 18 and 38 are the starts of the magic, version,
  // count, first id, first value and marker fields.
  Fixture f;
  for (const Case& c : cases) {
    FailingWriter w;
    w.failAt = c.failAt;
    EXPECT_EQ(Manager(&f.reg).Save(w).Message(), c.want);
  }
  // A null registry is refused before anything is written.
  param::Registry* none = nullptr;
  base::Buffer out;
  EXPECT_TRUE(Manager(none).Save(out).Is(ErrNilRegistry()));
}

TEST(StateLoad, RoundTripIntoAnotherRegistry) {
  // Source and destination have separate registries with the same ids, so the load must match
  // records by id.
  Fixture src, dst;
  src.a->SetNormalized(0.125);
  src.b->SetNormalized(1);
  Bytes custom;
  Manager ms(&src.reg);
  ms.SetCustomSaveFunc([](base::Writer& w) { return base::WriteFull(w, Bytes{42, 43}); });
  base::Buffer out;
  ASSERT_FALSE(ms.Save(out));
  Manager md(&dst.reg);
  md.SetCustomLoadFunc([&](base::Reader& r) { return base::ReadAllFrom(r, custom); });
  ASSERT_FALSE(LoadBytes(md, out.bytes()));
  EXPECT_EQ(dst.a->GetNormalized(), 0.125);
  EXPECT_EQ(dst.b->GetNormalized(), 1);
  EXPECT_EQ(custom, (Bytes{42, 43}));
}

TEST(StateLoad, SkipsUnknownIDsAndSanitisesValues) {
  Fixture f;
  // Id 99 is unregistered and is skipped. A NaN for id 1 leaves its default in place, and 1.5 for
  // id 2 is clamped to 1.
  Bytes s = Header(2, {{99, 0.9}, {1, std::nan("")}, {2, 1.5}});
  PutU32(s, 0);
  s.push_back(0xEE);  // trailing bytes are ignored
  // Marker 0 ends the state, so the trailing 0xEE is never read.
  ASSERT_FALSE(LoadBytes(Manager(&f.reg), s));
  EXPECT_EQ(f.a->GetNormalized(), 0.25);  // NaN skipped
  EXPECT_EQ(f.b->GetNormalized(), 1);     // clamped
}

TEST(StateLoad, ValuesApplyOnlyAfterCustomSection) {
  Fixture f;
  Bytes s = Header(2, {{1, 0.75}});
  PutU32(s, 1);
  PutU64(s, 2);
  s.insert(s.end(), {5, 6});
  Manager m(&f.reg);
  double seen = -1;
  // The loader runs before pending values are applied, so it still sees the default 0.25. The
  // unread bytes are skipped after it returns.
  m.SetCustomLoadFunc([&](base::Reader&) {
    seen = f.a->GetNormalized();
    return base::Error();  // leaves both bytes unread: they are skipped
  });
  ASSERT_FALSE(LoadBytes(m, s));
  EXPECT_EQ(seen, 0.25);
  EXPECT_EQ(f.a->GetNormalized(), 0.75);
}

TEST(StateLoad, CustomLoaderFailureChangesNoParameter) {
  Fixture f;
  Bytes s = Header(2, {{1, 0.75}});
  PutU32(s, 1);
  PutU64(s, 1);
  s.push_back(1);
  Manager m(&f.reg);
  // The loader fails, so the pending 0.75 is never applied and a keeps its default.
  m.SetCustomLoadFunc([](base::Reader&) { return base::Error::New("bad bank"); });
  EXPECT_EQ(LoadBytes(m, s).Message(), "load custom state: bad bank");
  EXPECT_EQ(f.a->GetNormalized(), 0.25);
}

TEST(StateLoad, VersionOneHandsTheRestToTheLoader) {
  Fixture f;
  // With version 1 and no length field, the loader reads the five bytes after the marker up to the
  // end.
  Bytes s = Header(1, {{2, 0.0}});
  PutU32(s, 1);
  s.insert(s.end(), {1, 2, 3, 4, 5});
  Manager m(&f.reg);
  Bytes got;
  m.SetCustomLoadFunc([&](base::Reader& r) { return base::ReadAllFrom(r, got); });
  ASSERT_FALSE(LoadBytes(m, s));
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(f.b->GetNormalized(), 0);
}

TEST(StateLoad, CustomDataWithoutLoaderStillAppliesValues) {
  for (uint32_t version : {1u, 2u}) {
    Fixture f;
    Bytes s = Header(version, {{1, 0.5}});
    PutU32(s, 1);
    if (version == 2) PutU64(s, 3);
    s.insert(s.end(), {7, 7, 7});
    base::Error err = LoadBytes(Manager(&f.reg), s);
    // Equality checks that the missing-loader error comes back unwrapped, and the value is still
    // applied.
    EXPECT_TRUE(err == ErrNoCustomLoader()) << err.Message();
    EXPECT_EQ(f.a->GetNormalized(), 0.5);
  }
  Fixture f;
  Bytes s = Header(2, {{1, 0.5}});
  PutU32(s, 1);
  PutU64(s, 3);
  // Without a loader the declared 3 bytes must be skipped. Only one is present, so the load fails
  // and no value is applied.
  s.push_back(7);  // two bytes short
  EXPECT_EQ(LoadBytes(Manager(&f.reg), s).Message(), "skip custom state: EOF");
  EXPECT_EQ(f.a->GetNormalized(), 0.25);
}

TEST(StateLoad, CustomLengthLimit) {
  Fixture f;
  // At exactly the limit the loader runs even though no custom bytes follow. One byte over is
  // refused before the loader is called.
  for (uint64_t len : {maxCustomStateSize, maxCustomStateSize + 1}) {
    Bytes s = Header(2, {});
    PutU32(s, 1);
    PutU64(s, len);
    Manager m(&f.reg);
    bool called = false;
    m.SetCustomLoadFunc([&](base::Reader&) {
      called = true;
      return base::Error();
    });
    base::Error err = LoadBytes(m, s);
    if (len == maxCustomStateSize) {
      EXPECT_FALSE(err) << err.Message();  // the stream ending early is not a failure here
      EXPECT_TRUE(called);
    } else {
      EXPECT_EQ(err.Message(), "invalid state format: custom state length 67108865 exceeds limit 67108864");
      EXPECT_FALSE(called);
    }
  }
}

TEST(StateLoad, HeaderAndVersionErrors) {
  Fixture f;
  Manager m(&f.reg);
  Bytes bad = Header(2, {});
  bad[0] = 'X';
  EXPECT_EQ(LoadBytes(m, bad).Message(), "invalid state format: bad magic header");
  // Versions just below and just above the supported range 1..2.
  for (uint32_t v : {0u, 3u}) {
    base::Error err = LoadBytes(m, Header(v, {}));
    EXPECT_TRUE(err.Is(ErrUnsupportedVersion()));
    EXPECT_EQ(err.Message(), "unsupported state version: " + std::to_string(v) + " (supported: 1..2)");
  }
  // Four 0xFF count bytes read as the signed value -1.
  Bytes neg = {'T', 'O', 'V', 'R', 'A', 'K', 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(LoadBytes(m, neg).Message(), "invalid state format: negative parameter count -1");
  // Two magic bytes give unexpected EOF, while an empty stream gives plain EOF.
  EXPECT_EQ(LoadBytes(m, Bytes{'T', 'O'}).Message(), "read state header: unexpected EOF");
  EXPECT_EQ(LoadBytes(m, Bytes{}).Message(), "read state header: EOF");
}

TEST(StateLoad, TruncationAtEveryByteFailsAndChangesNothing) {
  Fixture src;
  src.a->SetNormalized(0.9);
  src.b->SetNormalized(0.1);
  Manager ms(&src.reg);
  ms.SetCustomSaveFunc([](base::Writer& w) { return base::WriteFull(w, Bytes{1, 2, 3, 4}); });
  base::Buffer out;
  ASSERT_FALSE(ms.Save(out));
  const Bytes& full = out.bytes();
  // Everything up to the length field must be there; custom bytes may run short.
  const size_t mustHave = full.size() - 4;
  // The full state is 14 + 24 + 4 + 8 + 4 = 54 bytes, so every prefix of up to 49 bytes must fail
  // and leave both defaults.
  for (size_t n = 0; n < mustHave; ++n) {
    Fixture dst;
    Manager md(&dst.reg);
    md.SetCustomLoadFunc([](base::Reader& r) {
      Bytes sink;
      return base::ReadAllFrom(r, sink);
    });
    // Each prefix is loaded into a fresh fixture, so a value applied by an earlier prefix cannot
    // hide a failure.
    Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
    base::Error err = LoadBytes(md, cut);
    ASSERT_TRUE(err) << "prefix " << n;
    EXPECT_EQ(dst.a->GetNormalized(), 0.25) << n;
    EXPECT_EQ(dst.b->GetNormalized(), 0.5) << n;
  }
  Fixture dst;
  Manager md(&dst.reg);
  // A cut right after the two records hits EOF at the marker.
  EXPECT_EQ(LoadBytes(md, Bytes(full.begin(), full.begin() + 14 + 24)).Message(), "read custom state marker: EOF");
  // 14 + 6 ends two bytes into the first value, past its 4-byte id.
  EXPECT_EQ(LoadBytes(md, Bytes(full.begin(), full.begin() + 14 + 6)).Message(),
            "read parameter 1 value: unexpected EOF");
  // 14 + 2 ends halfway through the first id, before the id is known, so the message names no
  // parameter.
  EXPECT_EQ(LoadBytes(md, Bytes(full.begin(), full.begin() + 14 + 2)).Message(), "read parameter id: unexpected EOF");
}

}  // namespace
}  // namespace tovrak::state
