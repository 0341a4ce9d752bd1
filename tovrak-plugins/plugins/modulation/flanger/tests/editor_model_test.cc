#include "tovrak-plugins/plugins/modulation/flanger/editor_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace tovrak_plugins::flanger {
namespace {

const char* editionName(edition e) { return e == modern ? "modern" : "classic"; }

// The number of caption glyphs a readout takes: one per character, Speed's
// " Hz" as one.
size_t glyphCount(int dial, const std::string& readout) {
  return dial == speedID ? readout.size() - 2 : readout.size();
}

flangerModel attached(edition e) {
  flangerModel m(newProcessor(e));
  m.prepareAttachment();
  return m;
}

TEST(FlangerEditorModelTest, SpeedDialTaper) {
  EXPECT_EQ(speedDialExp(), 0.2871745982409055);
  // The dial's middle stands for about 0.9 Hz.
  EXPECT_EQ(dialValue(speedID, 0.5), 0.9039602279663086);
}

TEST(FlangerEditorModelTest, PinnedFramesAndReadouts) {
  struct Case {
    edition kind;
    int dial;
    double plain;
    int frame;
    const char* readout;
  } cases[] = {
      {modern, depthID, 1, 1, "1 %"},  // 64 x 0.01 = 0.64, rounded half to even
      {classic, depthID, 1, 0, "1 %"},  // integer part of 0.65
      {modern, depthID, 100, 64, "100 %"},
      {classic, depthID, 100, 64, "100 %"},
      {modern, depthID, 5, 3, "5 %"},
      {modern, depthID, 12.34, 8, "12.3 %"},
      {modern, depthID, 99.5, 64, "99.5 %"},
      {modern, speedID, 0.001, 0, "0 Hz"},  // below the dial's range
      {classic, speedID, 0.001, 0, "0 Hz"},
      {modern, speedID, 10, 64, "10 Hz"},
      {classic, speedID, 10, 64, "10 Hz"},
      {modern, speedID, 0.2, 21, "0.2 Hz"},  // position 0.3205
      {classic, speedID, 0.2, 20, "0.2 Hz"},
      {modern, speedID, 0.62, 29, "0.62 Hz"},
      {modern, speedID, 5.55, 54, "5.5 Hz"},  // 5.55 is stored just below it
      {modern, speedID, 0.01, 0, "0.01 Hz"},
      {modern, mixID, 50, 32, "50 %"},
      {classic, mixID, 50, 32, "50 %"},  // integer part of 32.5
      {modern, mixID, 0, 0, "0 %"},
  };
  for (const Case& c : cases) {
    flangerModel m(newProcessor(c.kind));
    m.processor->controls[c.dial]->SetPlain(c.plain);
    m.prepareAttachment();
    flangerFrame f = m.frame();
    EXPECT_EQ(f.glyphs[c.dial], c.frame) << editionName(c.kind) << " dial " << c.dial << " at " << c.plain;
    EXPECT_EQ(f.readouts[c.dial], c.readout) << editionName(c.kind) << " dial " << c.dial << " at " << c.plain;
  }
  EXPECT_EQ(dialCaption(speedID, 0.2), "0.2 Hz");
  EXPECT_EQ(dialCaption(speedID, 5.55), "5.5 Hz");
  EXPECT_EQ(dialCaption(depthID, 12.34), "12.3 %");
  EXPECT_EQ(dialCaption(mixID, 99.95), "100 %");
}

TEST(FlangerEditorModelTest, DenseSweepStaysInRangeAndReadsBack) {
  constexpr int steps = 20000;
  for (edition e : {modern, classic}) {
    flangerModel m = attached(e);
    for (int dial = 0; dial < 3; ++dial) {
      const tovrak::param::Parameter& p = *m.processor->controls[dial];
      int lastFrame = -1;
      for (int k = 0; k <= steps; ++k) {
        m.processor->controls[dial]->SetNormalized(static_cast<double>(k) / steps);
        m.classicMix = m.classicMixLabel = p.GetPlain();
        const double v = m.plain(dial);
        ASSERT_EQ(v, e == classic && dial == mixID ? p.GetPlain() : static_cast<double>(static_cast<float>(p.GetPlain())));
        const flangerFrame f = m.frame();
        const int frame = f.glyphs[dial];
        const std::string& text = f.readouts[dial];
        SCOPED_TRACE(std::string(editionName(e)) + " dial " + std::to_string(dial) + " at " + std::to_string(v) +
                     ": " + text);
        ASSERT_GE(frame, 0);
        ASSERT_LE(frame, 64);
        ASSERT_GE(frame, lastFrame);  // the dial never turns back while the value grows
        lastFrame = frame;
        // The frame shows the dial's position to within one step.
        const double pos = dialPosition(dial, v);
        ASSERT_LE(std::fabs(frame - 64 * pos), 1.0);
        ASSERT_EQ(text.find_first_not_of(" .0123456789%Hz"), std::string::npos);
        ASSERT_LE(glyphCount(dial, text), 16u);
        ASSERT_LE(text.size(), 7u);
        // The readout is the value to 2 (Speed) or 3 significant digits.
        const double shown = std::strtod(text.c_str(), nullptr);
        if (dial == speedID) {
          ASSERT_EQ(text.substr(text.size() - 3), " Hz");
          ASSERT_LE(std::fabs(shown - v), 0.005 + 0.05 * v);
        } else {
          ASSERT_EQ(text.substr(text.size() - 2), " %");
          ASSERT_LE(std::fabs(shown - v), 0.05 + 0.005 * v);
        }
      }
      EXPECT_EQ(lastFrame, 64);
      m.processor->controls[dial]->SetNormalized(p.DefaultValue);
    }
  }
}

TEST(FlangerEditorModelTest, DialValueInvertsDialPosition) {
  for (int dial = 0; dial < 3; ++dial) {
    double last = -1;
    for (int k = 0; k <= 1000; ++k) {
      const double v = dialValue(dial, k / 1000.0);
      ASSERT_EQ(v, static_cast<double>(static_cast<float>(v)));
      ASSERT_GE(v, last);
      last = v;
      // Values on the 32-bit grid come back from their position.
      ASSERT_EQ(dialValue(dial, dialPosition(dial, v)), v) << dial << " " << k;
    }
    EXPECT_EQ(dialValue(dial, -3), dialMin[dial]);
    EXPECT_EQ(dialValue(dial, 7), dialMax[dial]);
    EXPECT_EQ(dialPosition(dial, dialMax[dial] * 2), 1);
    EXPECT_EQ(dialPosition(dial, -1), 0);
  }
  EXPECT_THROW(dialPosition(3, 0), std::out_of_range);
}

TEST(FlangerEditorModelTest, ClassicMixKeepsItsCopiesUntilTheNextAttachment) {
  flangerModel m(newProcessor(classic));
  tovrak::param::Parameter& mix = *m.processor->controls[mixID];
  mix.SetPlain(50);
  m.prepareAttachment();
  EXPECT_EQ(m.classicMix, 50);
  EXPECT_EQ(m.classicMixLabel, 50);

  // The host moves Mix: neither the dial nor the readout follows.
  mix.SetPlain(20);
  EXPECT_EQ(m.frame().glyphs[mixID], 32);
  EXPECT_EQ(m.frame().readouts[mixID], "50 %");

  // The user drags Mix to 80: the dial follows, the readout stays.
  m.classicMix = 80;
  mix.SetPlain(80);
  EXPECT_EQ(m.frame().glyphs[mixID], 52);  // 65 x 0.8
  EXPECT_EQ(m.frame().readouts[mixID], "50 %");

  // Attached again, both show the parameter.
  m.prepareAttachment();
  EXPECT_EQ(m.frame().glyphs[mixID], 52);
  EXPECT_EQ(m.frame().readouts[mixID], "80 %");

  // The copies are the 64-bit value, not rounded to 32 bits.
  mix.SetNormalized(1.0 / 3);
  m.prepareAttachment();
  EXPECT_EQ(m.classicMix, mix.GetPlain());
  EXPECT_NE(m.classicMix, static_cast<double>(static_cast<float>(mix.GetPlain())));

  // The standard edition always shows the parameter.
  flangerModel s = attached(modern);
  s.processor->controls[mixID]->SetPlain(20);
  EXPECT_EQ(s.frame().readouts[mixID], "20 %");
  EXPECT_EQ(s.frame().glyphs[mixID], 13);  // 12.8
}

TEST(FlangerEditorModelTest, FramesCompareAllFields) {
  flangerFrame a{{1, 2, 3}, {"1 %", "0.2 Hz", "50 %"}};
  flangerFrame b = a;
  EXPECT_EQ(a, b);
  b.glyphs[2] = 4;
  EXPECT_NE(a, b);
  b = a;
  b.readouts[0] = "2 %";
  EXPECT_NE(a, b);
}

TEST(FlangerEditorModelTest, DialAreasAreTheImages) {
  struct Case {
    int x, y, dial;
  } cases[] = {
      {80, 32, depthID}, {115, 67, depthID}, {116, 50, -1}, {79, 50, -1},  {16, 32, speedID},
      {51, 67, speedID}, {140, 40, mixID},   {175, 67, mixID}, {100, 31, -1}, {100, 68, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(dialAtPanel(c.x, c.y), c.dial) << c.x << "," << c.y;
}

}  // namespace
}  // namespace tovrak_plugins::flanger
