// Concurrent use of the store; also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tovrak-plugins/internal/fontstore/fontstore.h"

namespace tovrak_plugins::fontstore {
namespace {

TEST(FontStoreConcurrencyTest, ThreadsShareFacesAndGetTheSameGlyphs) {
  // Sizes no other test asks for, so that the threads race to make the faces.
  const double sizes[] = {17.25, 18.25, 19.25};
  // Each thread writes only its own got[t], and the outer vector is sized before any thread
  // starts, so the results need no lock.
  constexpr int kThreads = 6;
  std::vector<std::vector<Glyph>> got(kThreads);
  std::vector<std::thread> threads;
  // Captures stderr from every thread, so that the newline count after the join can check how many
  // fallback warnings were written.
  testing::internal::CaptureStderr();
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // All six threads pass the same product, and exactly one warning line is expected even
      // though the calls race.
      Fallback("Concurrent product");
      for (int k = 0; k < 3; ++k) {
        // (t + k) % 3 rotates the sizes per thread: thread 1 asks for 18.25, then 19.25, then
        // 17.25, so different threads request different new faces at the same moment.
        const double size = sizes[(t + k) % 3];
        // Even threads render bold and odd threads render regular, so both weights are made under
        // contention.
        for (char32_t ch : std::u32string_view(U"Speed 0.62 Hz")) got[t].push_back(RenderGlyph(ch, size, t % 2 == 0));
        EXPECT_GT(Metrics(size, t % 2 == 0).Ascent, 10);
      }
    });
  }
  // Joins before got or the captured stderr is read; reading either earlier would race with the
  // workers.
  for (std::thread& th : threads) th.join();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  // Renders each glyph again on one thread and compares. i walks got[t] in fill order: 3 sizes
  // times 13 characters gives 39 glyphs per thread.
  for (int t = 0; t < kThreads; ++t) {
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
      for (char32_t ch : std::u32string_view(U"Speed 0.62 Hz")) {
        const Glyph want = RenderGlyph(ch, sizes[(t + k) % 3], t % 2 == 0);
        const Glyph& g = got[t][i++];
        ASSERT_EQ(g.Advance, want.Advance);
        ASSERT_EQ(g.Bounds, want.Bounds);
        ASSERT_EQ(g.Coverage, want.Coverage);
      }
    }
  }
}

}  // namespace
}  // namespace tovrak_plugins::fontstore
