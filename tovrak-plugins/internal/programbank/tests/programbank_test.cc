#include "tovrak-plugins/internal/programbank/programbank.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <thread>

namespace tovrak_plugins::programbank {
namespace {

namespace param = tovrak::param;
using Bytes = std::vector<uint8_t>;

double Def(int32_t p, int32_t c) { return (p + 1) / 10.0 + c / 100.0; }

struct Fixture {
  param::ParameterPtr a = param::New(1, "A").Build();
  param::ParameterPtr b = param::New(2, "B").Build();
  param::ParameterPtr program = param::Choice(9, "Program", {{0, "P0", {}}, {1, "P1", {}}, {2, "P2", {}}}).Build();
  // Program p, parameter c starts at (p + 1) / 10 + c / 100.
  Bank bank{{a, b}, 3, Def};
};

Bytes Record(std::vector<double> values, const char* tag = "PB01") {
  Bytes out(tag, tag + 4);
  for (double v : values) {
    uint8_t b[8];
    base::PutU64LE(b, std::bit_cast<uint64_t>(v));
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

Bytes SaveBytes(const Bank& bank) {
  base::Buffer out;
  EXPECT_FALSE(bank.Save(out));
  return out.bytes();
}

TEST(Bank, SavesProgramMajorRecord) {
  Fixture f;
  EXPECT_EQ(SaveBytes(f.bank), Record({Def(0, 0), Def(0, 1), Def(1, 0), Def(1, 1), Def(2, 0), Def(2, 1)}));
}

TEST(Bank, ProgramsRememberTheirEdits) {
  Fixture f;
  f.bank.Select(0);  // already live: nothing filed, nothing loaded
  EXPECT_EQ(f.a->GetNormalized(), 0);
  f.a->SetNormalized(0.7);
  f.bank.Select(1);
  EXPECT_EQ(f.a->GetNormalized(), 0.2);
  EXPECT_EQ(f.b->GetNormalized(), Def(1, 1));
  EXPECT_EQ(f.bank.Stored(0, 0), 0.7);
  f.bank.Select(0);
  EXPECT_EQ(f.a->GetNormalized(), 0.7);
  EXPECT_EQ(f.bank.Stored(1, 0), 0.2);
  f.bank.Select(3);  // out of range: ignored
  f.bank.Select(-1);
  EXPECT_EQ(f.bank.Active(), 0);
}

TEST(Bank, SelectorNamesTheProgramToFile) {
  Fixture f;
  f.bank.BindSelector(f.program.get());
  f.program->SetPlain(2);  // e.g. a state load changed the Program parameter; active still says 0
  f.a->SetNormalized(0.9);
  f.bank.Select(1);
  EXPECT_EQ(f.bank.Stored(2, 0), 0.9);
  EXPECT_EQ(f.bank.Stored(0, 0), 0.1);  // program 0 untouched
  EXPECT_EQ(f.a->GetNormalized(), 0.2);
  // Selecting what the selector names does nothing.
  f.a->SetNormalized(0.4);
  f.bank.Select(2);
  EXPECT_EQ(f.a->GetNormalized(), 0.4);
}

TEST(Bank, LoadRestoresSavedValues) {
  Fixture src, dst;
  src.a->SetNormalized(0.55);
  src.bank.Select(2);
  Bytes saved = SaveBytes(src.bank);
  base::BytesReader r(saved);
  ASSERT_FALSE(dst.bank.Load(r));
  EXPECT_EQ(SaveBytes(dst.bank), saved);
  EXPECT_EQ(dst.bank.Active(), 0);          // untouched
  EXPECT_EQ(dst.a->GetNormalized(), 0);     // live values untouched
}

TEST(Bank, LoadRefusesBadRecordsAndChangesNothing) {
  Fixture f;
  Bytes before = SaveBytes(f.bank);
  Bytes good = Record({0, 0, 0, 0, 0, 1});
  Bytes shortRec(good.begin(), good.end() - 1);
  Bytes longRec = good;
  longRec.push_back(0);
  std::vector<Bytes> bad = {shortRec, longRec, Record({0, 0, 0, 0, 0, 1}, "PB02"), Record({0, 0, 1.5, 0, 0, 0}),
                            Record({0, std::nan(""), 0, 0, 0, 0}), Record({-0.1, 0, 0, 0, 0, 0})};
  for (const Bytes& b : bad) {
    base::BytesReader r(b);
    EXPECT_TRUE(f.bank.Load(r) == errInvalidState());
    EXPECT_EQ(SaveBytes(f.bank), before);
  }
  base::BytesReader empty(Bytes{});
  EXPECT_FALSE(f.bank.Load(empty));
  EXPECT_EQ(SaveBytes(f.bank), before);
}

struct FailingReader final : base::Reader {
  base::Error err = base::Error::New("read failed");
  base::IoResult Read(std::span<uint8_t>) override { return {0, err}; }
};

struct ShortWriter final : base::Writer {
  base::IoResult Write(std::span<const uint8_t> p) override { return {p.size() - 1, base::Error()}; }
};

TEST(Bank, StreamErrorsPassThrough) {
  Fixture f;
  FailingReader fr;
  EXPECT_TRUE(f.bank.Load(fr) == fr.err);
  ShortWriter sw;
  EXPECT_EQ(f.bank.Save(sw).Message(), "short write");
}

// Values of the concurrency test: a program's pair is (t, t + kPairStep) for
// a tag t that is a whole number of 1024ths, so a pair mixed from two
// writes shows.
constexpr double kPairStep = 1.0 / 4096;

double pairTag(int64_t n) { return double(n % 1000 + 1) / 1024; }

// One thread edits the live values and selects programs without pause, as the
// audio thread does; this one saves and loads. Every saved slot holds one
// pair that some edit or load wrote, never half of one and half of another.
TEST(Bank, ConcurrentSelectSaveAndLoadStayConsistent) {
  Fixture f;
  auto record = [](int64_t first) {
    std::vector<double> v;
    for (int64_t p = 0; p < 3; ++p) v.insert(v.end(), {pairTag(first + p), pairTag(first + p) + kPairStep});
    return Record(v);
  };
  Bytes start = record(0);
  base::BytesReader sr(start);
  ASSERT_FALSE(f.bank.Load(sr));

  std::atomic<bool> stop{false};
  std::atomic<int64_t> selects{0};
  std::thread audio([&] {
    for (int64_t n = 0; !stop.load(); ++n) {
      f.a->SetNormalized(pairTag(n));
      f.b->SetNormalized(pairTag(n) + kPairStep);
      f.bank.Select(int32_t(n % 3));
      selects.store(n + 1);
    }
  });
  while (selects.load() == 0) std::this_thread::yield();
  int mixed = 0;
  for (int i = 0; (i < 2000 || selects.load() < 20000) && mixed < 5; ++i) {
    const Bytes saved = SaveBytes(f.bank);
    ASSERT_EQ(saved.size(), 52u);
    for (size_t p = 0; p < 3; ++p) {
      const double a = std::bit_cast<double>(base::GetU64LE(saved.data() + 4 + 16 * p));
      const double b = std::bit_cast<double>(base::GetU64LE(saved.data() + 12 + 16 * p));
      const double k = a * 1024;
      if (b != a + kPairStep || k != std::trunc(k) || k < 1 || k > 1000) {
        ++mixed;
        ADD_FAILURE() << "save " << i << ", program " << p << ": " << a << ", " << b << " were never one pair";
      }
    }
    if (i % 10 == 0) {
      Bytes rec = record(i);
      base::BytesReader r(rec);
      ASSERT_FALSE(f.bank.Load(r));
    }
  }
  stop = true;
  audio.join();
}

}  // namespace
}  // namespace tovrak_plugins::programbank
