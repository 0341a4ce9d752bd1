/*
 * Tests the parameter model through its public calls: how SetNormalized and SetPlain guard the
 * stored value, the linear, logarithmic and stepped curves, default and custom formatting and
 * parsing, the validation messages TryBuild joins, the list parameters Choice builds, and the
 * Unicode helpers. Each test makes its parameter with New or Choice and checks it through
 * GetNormalized, Normalize, Denormalize, FormatValue and ParseValue. Both values and exact error
 * texts are pinned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/parse.h"
#include "tovrak/pkg/framework/param/param.h"

namespace tovrak::param {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// Each non-finite input leaves the stored 0.25 in place, while finite out-of-range inputs clamp:
// -0.5 stores 0 and 2 stores 1. SetPlain with NaN also leaves the last value, 1.
TEST(Parameter, SetNormalizedIgnoresNonFiniteAndClamps) {
  ParameterPtr p = New(1, "P").Default(0.25).Build();
  EXPECT_EQ(p->GetNormalized(), 0.25);
  for (double bad : {kNaN, kInf, -kInf}) {
    p->SetNormalized(bad);
    EXPECT_EQ(p->GetNormalized(), 0.25);
  }
  p->SetNormalized(-0.5);
  EXPECT_EQ(p->GetNormalized(), 0);
  p->SetNormalized(2);
  EXPECT_EQ(p->GetNormalized(), 1);
  p->SetPlain(kNaN);
  EXPECT_EQ(p->GetNormalized(), 1);
}

TEST(Parameter, SteppedCurve) {
  ParameterPtr p = New(1, "Steps").Range(0, 3).Steps(3).Build();
  EXPECT_DOUBLE_EQ(p->Normalize(1.4), 1.4 / 3);  // no rounding on the way in
  EXPECT_EQ(p->Denormalize(0.5), 2);             // 1.5 rounds away from zero
  EXPECT_EQ(p->Denormalize(1.0 / 6), 1);         // 0.5 rounds away from zero
  EXPECT_EQ(p->FormatValue(0.5), "2");
  // NaN maps to 0 in both directions, and a plain 10 beyond the 0..3 range clamps to 1.
  EXPECT_EQ(p->Normalize(kNaN), 0);
  EXPECT_EQ(p->Denormalize(kNaN), 0);
  EXPECT_EQ(p->Normalize(10), 1);
}

// Without a formatter the plain value prints with two decimals: normalised 0.5 on 0..100 is plain
// 50, shown as 50.00.
TEST(Parameter, LinearCurveAndDefaultFormat) {
  ParameterPtr p = New(1, "Lin").Range(0, 100).Build();
  EXPECT_EQ(p->FormatValue(0.5), "50.00");
  EXPECT_EQ(p->Denormalize(0.25), 25);
  EXPECT_EQ(p->Normalize(-5), 0);
  // A range of zero width normalises every plain value to 0, including values outside it.
  ParameterPtr flat = New(2, "Flat").Range(3, 3).Build();
  EXPECT_EQ(flat->Normalize(3), 0);
  EXPECT_EQ(flat->Normalize(100), 0);
}

TEST(Parameter, LogarithmicCurve) {
  ParameterPtr p = New(1, "Log").Range(0, 100).Logarithmic(9).Build();
  double n = p->Normalize(50);
  // The exact normalised value of 50 is pinned, so any change to the factor-9 curve shows here.
  // The round trip back holds to 1e-12, and both ends map exactly.
  EXPECT_EQ(n, 0.7403626894942438);
  EXPECT_NEAR(p->Denormalize(n), 50, 1e-12);
  EXPECT_EQ(p->Normalize(0), 0);
  EXPECT_EQ(p->Normalize(100), 1);
  EXPECT_EQ(p->Denormalize(0), 0);
  EXPECT_EQ(p->Denormalize(1), 100);
  // Monotonic across the range.
  double prev = -1;
  // Steps of 0.01 must give strictly rising plain values that never pass Max.
  for (int i = 0; i <= 100; ++i) {
    double v = p->Denormalize(i / 100.0);
    EXPECT_GT(v, prev);
    EXPECT_LE(v, 100);
    prev = v;
  }
}

TEST(Parameter, ParseWithoutParser) {
  ParameterPtr p = New(1, "P").Range(0, 10).Build();
  // With no parser the text is read as a plain number and then normalised: 5 on 0..10 gives 0.5,
  // NaN gives 0, and +Inf and -Inf clamp to 1 and 0.
  ParseResult r = p->ParseValue("5");
  EXPECT_FALSE(r.err);
  EXPECT_EQ(r.value, 0.5);
  EXPECT_EQ(p->ParseValue("NaN").value, 0);
  EXPECT_EQ(p->ParseValue("+Inf").value, 1);
  EXPECT_EQ(p->ParseValue("-Inf").value, 0);
  // A leading blank is a syntax error, and a failed parse reports the value 0.
  r = p->ParseValue(" 5");
  EXPECT_TRUE(r.err.Is(base::ErrSyntax()));
  EXPECT_EQ(r.value, 0);
}

TEST(Parameter, CustomFormatterAndParser) {
  ParameterPtr p = New(1, "Hz")
                       .Range(0, 10)
                       .Formatter([](double v) { return "v=" + std::to_string(static_cast<int>(v)); },
                                  [](std::string_view t) -> ParseResult {
                                    if (t == "bad") return {7, base::Error::New("nope")};
                                    return {2, base::Error()};
                                  })
                       .Build();
  // FormatValue denormalises before the formatter runs, so 0.3 on 0..10 reaches it as 3.
  EXPECT_EQ(p->FormatValue(0.3), "v=3");
  // The parser's plain 2 comes back normalised as 0.2. On error, the parser's 7 is dropped and the
  // value is 0.
  EXPECT_EQ(p->ParseValue("x").value, 0.2);
  ParseResult bad = p->ParseValue("bad");
  EXPECT_EQ(bad.err.Message(), "nope");
  EXPECT_EQ(bad.value, 0);
}

TEST(Builder, RecordsBadSettingsAndKeepsFields) {
  // Each rejected setting adds one error in call order, and the errors are joined by newlines; the
  // joined error matches every sentinel. The rejected factor and default are not applied, so the
  // curve stays linear (0.5 gives 5) and DefaultValue stays 0.
  auto [p, err] = New(1, "P").Range(0, 10).Logarithmic(0).Default(kNaN).TryBuild();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "factor 0: invalid logarithmic curve factor\ndefault value NaN: invalid number");
  EXPECT_TRUE(err.Is(ErrInvalidCurveFactor()));
  EXPECT_TRUE(err.Is(ErrInvalidNumber()));
  EXPECT_EQ(p->LogarithmicFactor(), 0);  // stays linear
  EXPECT_EQ(p->Denormalize(0.5), 5);
  EXPECT_EQ(p->DefaultValue, 0);

  // A negative step count is rejected and leaves StepCount at 0.
  auto [q, err2] = New(1, "P").Steps(-1).TryBuild();
  EXPECT_EQ(err2.Message(), "step count -1: invalid step count");
  EXPECT_EQ(q->StepCount, 0);
}

TEST(Builder, ValidationOrder) {
  // The name check comes first, then the range, then the step count, and the later messages quote
  // the empty name. A range of 1..1 also cannot hold 2 steps, so it fails both range-related
  // checks.
  auto [p, err] = New(1, "").Range(1, 1).Steps(2).TryBuild();
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(),
            "parameter name must not be empty\n"
            "\"\": min 1, max 1: parameter max must be greater than min\n"
            "\"\": range 1..1 does not span 2 steps: invalid step count");
  EXPECT_TRUE(err.Is(ErrMissingName()));
  EXPECT_TRUE(err.Is(ErrInvalidRange()));
  EXPECT_TRUE(err.Is(ErrInvalidStepCount()));
  ASSERT_NE(p, nullptr);  // returned in both cases
}

TEST(Builder, LogarithmicNeedsContinuousFiniteRange) {
  // A stepped parameter cannot be logarithmic, and the error carries the step-count sentinel.
  auto [p, err] = New(1, "L").Range(0, 2).Steps(2).Logarithmic(3).TryBuild();
  EXPECT_EQ(err.Message(), "\"L\": logarithmic normalization requires a continuous parameter: invalid step count");
  // Max minus min, 2e308, overflows to infinity, so the span is not finite and the error carries
  // the range sentinel.
  auto [q, err2] = New(1, "L").Range(-1e308, 1e308).Logarithmic(3).TryBuild();
  EXPECT_EQ(err2.Message(), "\"L\": logarithmic normalization requires a finite range span: parameter max must be greater than min");
}

TEST(Builder, NewDefaults) {
  // ShortName copies the name and Flags is CanAutomate alone. The plain default 50 on 0..100
  // becomes the normalised 0.5, which is also the value the parameter starts at.
  ParameterPtr p = New(7, "Depth").Unit("%").Range(0, 100).Default(50).Build();
  EXPECT_EQ(p->ID, 7u);
  EXPECT_EQ(p->ShortName, "Depth");
  EXPECT_EQ(p->Flags, CanAutomate);
  EXPECT_EQ(p->UnitID, 0);
  EXPECT_EQ(p->DefaultValue, 0.5);
  EXPECT_EQ(p->GetNormalized(), 0.5);
}

// Three options valued 0, 1 and 2; only the last has aliases.
std::vector<ChoiceOption> Programs() {
  return {{0, "Default", {}}, {1, "Soft Flange", {}}, {2, "Hard", {"rough", "harsh"}}};
}

TEST(Choice, BuildsListParameter) {
  // Three options give the range 0..2 with 2 steps, IsList is added to CanAutomate, and the
  // default is the first option.
  auto [p, err] = Choice(9, "Program", Programs()).TryBuild();
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(p->Min, 0);
  EXPECT_EQ(p->Max, 2);
  EXPECT_EQ(p->StepCount, 2);
  EXPECT_EQ(p->Flags, CanAutomate | IsList);
  EXPECT_EQ(p->DefaultValue, 0);
}

TEST(Choice, FormatterByValuePositionOrUnknown) {
  ParameterPtr p = Choice(9, "Program", Programs()).Build();
  // Normalised 0.5 on 0..2 is plain 1, the value of the second option.
  EXPECT_EQ(p->FormatValue(0.5), "Soft Flange");
  const FormatFunc& f = p->Formatter();
  EXPECT_EQ(f(1.7), "Soft Flange");  // no exact match: position 1
  // A plain value first tries an exact option value, then its truncated position. 5 lies beyond
  // the three positions, -1 lies before them, and NaN falls in none, so each gives Unknown.
  EXPECT_EQ(f(5), "Unknown");
  EXPECT_EQ(f(-0.5), "Default");     // truncates toward zero
  EXPECT_EQ(f(-1), "Unknown");
  EXPECT_EQ(f(std::nan("")), "Unknown");
  // The option values are out of order here: plain 1 matches the third option's value rather than
  // the option at position 1.
  ParameterPtr gaps = Choice(9, "G", {{0, "zero", {}}, {10, "ten", {}}, {1, "one", {}}}).Build();
  EXPECT_EQ(gaps->Formatter()(1), "one");  // exact value wins over position 1
}

TEST(Choice, ParserMatchesNamesAndTrimmedAliases) {
  ParameterPtr p = Choice(9, "Program", Programs()).Build();
  // Names match regardless of case, and 0.5 is option value 1 normalised on 0..2.
  ParseResult r = p->ParseValue("sOfT fLaNgE");
  EXPECT_FALSE(r.err);
  EXPECT_EQ(r.value, 0.5);
  // Input is not trimmed before matching names, so a leading blank gives the unknown-option error,
  // with the text quoted exactly as sent.
  r = p->ParseValue(" soft flange");
  EXPECT_TRUE(r.err.Is(ErrUnknownOption()));
  EXPECT_EQ(r.err.Message(), "unknown option:  soft flange");
  // Trimmed input matches an alias: harsh belongs to value 2, which normalises to 1.
  EXPECT_EQ(p->ParseValue("  HARSH\t").value, 1);
  EXPECT_EQ(p->ParseValue("\xC2\xA0rough\xE2\x80\x83").value, 1);  // Unicode blanks trim too
}

TEST(Choice, SingleAndNoOptions) {
  // A single option makes min equal max, which fails the range check.
  auto [one, err1] = Choice(1, "One", {{3, "only", {}}}).TryBuild();
  EXPECT_EQ(err1.Message(), "\"One\": min 3, max 3: parameter max must be greater than min");
  // Without options the builder still returns a parameter, which formats to an empty string and
  // parses the text 0.25 to the value 0.25.
  auto [none, err0] = Choice(2, "None", {}).TryBuild();
  EXPECT_TRUE(err0.Is(ErrNoOptions()));
  EXPECT_EQ(err0.Message().substr(0, 48), "\"None\": choice parameter requires at least one o");
  EXPECT_EQ(none->FormatValue(0.3), "");
  EXPECT_EQ(none->ParseValue("0.25").value, 0.25);
}

TEST(Fold, EqualFoldAndTrim) {
  EXPECT_TRUE(EqualFold("Kelvin", "\xE2\x84\xAA" "ELVIN"));  // Kelvin sign
  EXPECT_TRUE(EqualFold("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été
  EXPECT_TRUE(EqualFold("\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\xBF\xD0\xA0\xD0\x98"));  // При
  // Differing letters or lengths compare unequal.
  EXPECT_FALSE(EqualFold("abc", "abd"));
  EXPECT_FALSE(EqualFold("abc", "ab"));
  // Blanks are trimmed from both ends only, and a string of blanks trims to empty.
  EXPECT_EQ(TrimSpace(" \t x y \n"), "x y");
  EXPECT_EQ(TrimSpace("   "), "");
}

}  // namespace
}  // namespace tovrak::param
