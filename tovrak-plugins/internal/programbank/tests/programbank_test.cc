#include "tovrak-plugins/internal/programbank/programbank.h"

#include <gtest/gtest.h>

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

TEST(Bank, ConcurrentSelectSaveAndLoadStayConsistent) {
  Fixture f;
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    int i = 0;
    while (!stop.load()) f.bank.Select(i++ % 3);
  });
  Bytes rec = Record({0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  for (int i = 0; i < 2000; ++i) {
    Bytes saved = SaveBytes(f.bank);
    ASSERT_EQ(saved.size(), 52u);
    if (i % 10 == 0) {
      base::BytesReader r(rec);
      ASSERT_FALSE(f.bank.Load(r));
    }
  }
  stop = true;
  audio.join();
}

}  // namespace
}  // namespace tovrak_plugins::programbank
