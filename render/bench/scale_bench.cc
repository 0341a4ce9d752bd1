// Time per frame of the editor's panel scaling: the 195 x 89 panel drawn
// with nearest-neighbour sampling into 1560 x 712 (8x), 390 x 178 (2x) and
// 98 x 45 (0.5x), against pixman's nearest-neighbour scale of the same
// pixels (a source copy, which for an opaque panel writes the same bytes).
//
// Draw: into a surface made once. Frame: as the editor runs it, a new
// surface every time (NewContext, filter 0, TransformImageSimple), against a
// new pixman destination. General: the same draw through the general render
// loop, for reference. The "mismatch" counter is the number of pixels on
// which pixman picks another source pixel than we do (their sampling rounds
// differently at the few positions that fall within 1/256 of a pixel edge).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/context.h"

namespace render::canvas2d {

struct Canvas2DTestAccess {
  static void SetNearestDirect(Canvas2D& c, bool on) { c.nearestDirect_ = on; }
};

}  // namespace render::canvas2d

namespace {

constexpr int64_t kPanelW = 195;
constexpr int64_t kPanelH = 89;

// An opaque panel with some structure: a gradient with a frame and bands.
render::Context MakePanel() {
  render::Context panel = render::NewContext(kPanelW, kPanelH);
  std::span<uint8_t> px = panel.GetImage().Data;
  for (int64_t y = 0; y < kPanelH; ++y) {
    for (int64_t x = 0; x < kPanelW; ++x) {
      uint8_t* p = px.data() + 4 * (y * kPanelW + x);
      bool frame = x < 2 || y < 2 || x >= kPanelW - 2 || y >= kPanelH - 2;
      p[0] = frame ? 20 : static_cast<uint8_t>(x);
      p[1] = frame ? 20 : static_cast<uint8_t>(2 * y);
      p[2] = static_cast<uint8_t>((x / 13 + y / 7) % 2 ? 200 : 60);
      p[3] = 255;
    }
  }
  return panel;
}

struct PixmanScale {
  pixman_image_t* src;
  PixmanScale(render::Context& panel, int64_t w, int64_t h) {
    src = pixman_image_create_bits(PIXMAN_a8b8g8r8, kPanelW, kPanelH,
                                   reinterpret_cast<uint32_t*>(panel.GetImage().Data.data()), kPanelW * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(kPanelW) / static_cast<double>(w)),
                                pixman_double_to_fixed(static_cast<double>(kPanelH) / static_cast<double>(h)));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  }
  ~PixmanScale() { pixman_image_unref(src); }
  void Draw(pixman_image_t* dst, int64_t w, int64_t h) const {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, static_cast<int>(w),
                             static_cast<int>(h));
  }
};

void SetSizeLabel(benchmark::State& state, int64_t w, int64_t h) {
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

// The panel drawn over the whole of ctx, by the editor's call.
base::Error DrawPanel(render::Context& ctx, render::Context& panel, int64_t w, int64_t h) {
  return ctx.GetCanvas2D().TransformImageSimple(&panel.GetImage(), 0, 0, static_cast<double>(w),
                                                static_cast<double>(h));
}

// Draw into one surface, by the nearest-neighbour direct path or the general
// render loop.
void OursDraw(benchmark::State& state, bool nearestDirect) {
  const int64_t w = state.range(0), h = state.range(1);
  render::Context panel = MakePanel();
  render::Context ctx = render::NewContext(w, h);
  ctx.SetImageFilter(0);
  if (!nearestDirect) render::canvas2d::Canvas2DTestAccess::SetNearestDirect(ctx.GetCanvas2D().Impl(), false);
  for (auto _ : state) {
    base::Error err = DrawPanel(ctx, panel, w, h);
    benchmark::DoNotOptimize(err);
    benchmark::ClobberMemory();
  }
  SetSizeLabel(state, w, h);
}

void BM_OursDraw(benchmark::State& state) { OursDraw(state, true); }

void BM_OursGeneralDraw(benchmark::State& state) { OursDraw(state, false); }

void BM_PixmanDraw(benchmark::State& state) {
  const int64_t w = state.range(0), h = state.range(1);
  render::Context panel = MakePanel();
  PixmanScale scale(panel, w, h);
  std::vector<uint32_t> bits(static_cast<size_t>(w * h));
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_a8b8g8r8, static_cast<int>(w), static_cast<int>(h), bits.data(),
                               static_cast<int>(w * 4));
  for (auto _ : state) {
    scale.Draw(dst, w, h);
    benchmark::ClobberMemory();
  }

  // Compare with our pixels once.
  render::Context ctx = render::NewContext(w, h);
  ctx.SetImageFilter(0);
  (void)DrawPanel(ctx, panel, w, h);
  int64_t mismatch = 0;
  for (int64_t i = 0; i < w * h; ++i) {
    mismatch += std::memcmp(ctx.GetImage().Data.data() + 4 * i, &bits[static_cast<size_t>(i)], 4) != 0;
  }
  state.counters["mismatch"] = static_cast<double>(mismatch);
  pixman_image_unref(dst);
  SetSizeLabel(state, w, h);
}

void BM_OursFrame(benchmark::State& state) {
  const int64_t w = state.range(0), h = state.range(1);
  render::Context panel = MakePanel();
  for (auto _ : state) {
    render::Context ctx = render::NewContext(w, h);
    ctx.SetImageFilter(0);
    base::Error err = DrawPanel(ctx, panel, w, h);
    benchmark::DoNotOptimize(ctx.GetImage().Data.data());
    benchmark::DoNotOptimize(err);
    benchmark::ClobberMemory();
  }
  SetSizeLabel(state, w, h);
}

void BM_PixmanFrame(benchmark::State& state) {
  const int64_t w = state.range(0), h = state.range(1);
  render::Context panel = MakePanel();
  PixmanScale scale(panel, w, h);
  for (auto _ : state) {
    // A destination that pixman allocates (and clears) itself.
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, static_cast<int>(w), static_cast<int>(h), nullptr, 0);
    scale.Draw(dst, w, h);
    benchmark::DoNotOptimize(pixman_image_get_data(dst));
    benchmark::ClobberMemory();
    pixman_image_unref(dst);
  }
  SetSizeLabel(state, w, h);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1560, 712})->Args({390, 178})->Args({98, 45})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_OursDraw)->Apply(Sizes);
BENCHMARK(BM_PixmanDraw)->Apply(Sizes);
BENCHMARK(BM_OursFrame)->Apply(Sizes);
BENCHMARK(BM_PixmanFrame)->Apply(Sizes);
BENCHMARK(BM_OursGeneralDraw)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
