/*
 * Evaluates every compositing operation on one pixel in doubles. blendOperation takes
 * premultiplied destination and source channels in [0, 1] and returns the premultiplied result,
 * which the header's blenders round to bytes with compositeTo8. Each Porter-Duff case is written
 * out per channel as S * Fs + D * Fd. From multiply onward, the blend modes use the union alpha Da
 * + Sa - Da * Sa and return the destination untouched when the source alpha is not positive. The
 * more involved per-channel formulas go through perChannel, which computes Da * Sa once for all
 * three channels.
 */
#include "render/internal/pixfmt/blender/composite_blenders.h"

#include <algorithm>
#include <cmath>

#include "render/internal/order/order.h"

namespace render::pixfmt::blender {

namespace {

// Per-channel formulas of the non-trivial blend modes. sada = Da * Sa.

double overlay(double dc, double sc, double da, double sa, double sada) {
  // The branch depends on the destination: 2 * dc <= da takes the multiply-like form. For an
  // opaque pixel with dc = 0.25 and sc = 0.4, this gives 2 * 0.4 * 0.25 = 0.2.
  if (da >= 2 * dc) return 2 * sc * dc + sc * (1 - da) + dc * (1 - sa);
  return (sc * (1 - da) + (sada - (sa - sc) * (2 * (da - dc)))) + dc * (1 - sa);
}

double hardLight(double dc, double sc, double da, double sa, double sada) {
  // This is the same pair of formulas as overlay, but the branch depends on the source (2 * sc <=
  // sa), which is why overlay equals hard light with the roles swapped.
  if (sa >= 2 * sc) return 2 * sc * dc + sc * (1 - da) + dc * (1 - sa);
  return ((sada - (sa - sc) * (2 * (da - dc))) + sc * (1 - da)) + dc * (1 - sa);
}

// Reached only with da > 0.
double colorDodge(double dc, double sc, double da, double sa, double sada) {
  if (sc < sa) {
    // The quotient is capped at 1. For example, dc = 0.5, da = 1, sa = 1 and sc = 0.5 give 0.5 /
    // 0.5 = 1, which is full dodge.
    double t = std::min(1.0, ((dc / da) * sa) / (sa - sc));
    return t * sada + sc * (1 - da) + dc * (1 - sa);
  }
  // When the source is at or above its alpha, any lit destination dodges fully to sada, while a
  // black destination gains nothing from the source.
  if (dc > 0) return sc * (1 - da) + sada + dc * (1 - sa);
  return sc * (1 - da);
}

// Reached only with da > 0.
double colorBurn(double dc, double sc, double da, double sa, double sada) {
  if (sc > 0) {
    // This divides by sc, so a zero source goes to the branches below. The cap at 1 keeps 1 - t
    // from going negative.
    double t = std::min(1.0, ((1 - dc / da) * sa) / sc);
    return (sc * (1 - da) + (1 - t) * sada) + dc * (1 - sa);
  }
  if (dc > da) return dc * (1 - sa) + sada;
  return dc * (1 - sa);
}

double softLight(double dc, double sc, double da, double sa, double sada) {
  double e = dc * sa;
  // With a mid-grey source (sc = 0.5, sa = 1), the factor sada - 2 * sc * da is 0, so an opaque
  // destination is returned as dc.
  if (sa >= 2 * sc) return e - (sada - 2 * sc * da) * e * (sada - e) + sc * (1 - da) + dc * (1 - sa);
  // Dark destinations, where dc is at most a quarter of da, use the polynomial form; the rest use
  // the square root form below.
  if (da >= 4 * dc) {
    return e + (2 * sc * da - sada) * (((16 * e - 12) * e + 4) * dc * da - dc * da) + sc * (1 - da) +
           dc * (1 - sa);
  }
  return e + (2 * sc * da - sada) * (std::sqrt(e) - e) + sc * (1 - da) + dc * (1 - sa);
}

template <class F>
compositeRGBA perChannel(F f, double dr, double dg, double db, double da, double sr, double sg, double sb, double sa,
                         double alpha) {
  // Da * Sa is computed once for all three channels, and the result alpha is passed in as it is.
  double sada = da * sa;
  return {f(dr, sr, da, sa, sada), f(dg, sg, da, sa, sada), f(db, sb, da, sa, sada), alpha};
}

}  // namespace

compositeRGBA blendOperation(CompOp op, double dr, double dg, double db, double da, double sr, double sg, double sb,
                             double sa) {
  const compositeRGBA dst{dr, dg, db, da};
  // The union of the two coverages, shared by the blend modes.
  auto unionAlpha = [&] { return da + sa - da * sa; };
  switch (op) {
    case CompOpClear:
      return {0, 0, 0, 0};
    case CompOpSrc:
      return {sr, sg, sb, sa};
    case CompOpDst:
      return dst;
    case CompOpDstOver:
      // An opaque destination is returned exactly as given, with no arithmetic on it.
      if (da >= 1) return dst;
      return {dr + sr * (1 - da), dg + sg * (1 - da), db + sb * (1 - da), da + sa * (1 - da)};
    case CompOpSrcIn:
      return {sr * da, sg * da, sb * da, sa * da};
    case CompOpDstIn:
      return {dr * sa, dg * sa, db * sa, da * sa};
    case CompOpSrcOut:
      return {sr * (1 - da), sg * (1 - da), sb * (1 - da), sa * (1 - da)};
    case CompOpDstOut:
      return {dr * (1 - sa), dg * (1 - sa), db * (1 - sa), da * (1 - sa)};
    case CompOpSrcAtop:
      return {dr * (1 - sa) + sr * da, dg * (1 - sa) + sg * da, db * (1 - sa) + sb * da, da};
    case CompOpDstAtop:
      return {dr * sa + sr * (1 - da), dg * sa + sg * (1 - da), db * sa + sb * (1 - da), sa};
    case CompOpXor:
      return {dr * (1 - sa) + sr * (1 - da), dg * (1 - sa) + sg * (1 - da), db * (1 - sa) + sb * (1 - da),
              (da + sa) - da * (sa + sa)};
    case CompOpPlus:
      // The colour channels are summed without clamping, and compositeTo8 later saturates them.
      // Alpha is the union, not the sum.
      return {dr + sr, dg + sg, db + sb, unionAlpha()};
    case CompOpMultiply:
      if (sa <= 0) return dst;
      return {dr * (1 - sa) + (sr * (1 - da) + dr * sr), dg * (1 - sa) + (sg * (1 - da) + dg * sg),
              db * (1 - sa) + (sb * (1 - da) + db * sb), unionAlpha()};
    case CompOpScreen:
      if (sa <= 0) return dst;
      return {dr + sr - dr * sr, dg + sg - dg * sg, db + sb - db * sb, unionAlpha()};
    case CompOpOverlay:
      if (sa <= 0) return dst;
      return perChannel(overlay, dr, dg, db, da, sr, sg, sb, sa, da + sa - da * sa);
    case CompOpDarken:
    case CompOpLighten: {
      if (sa <= 0) return dst;
      const bool darken = op == CompOpDarken;
      auto ch = [&](double dc, double sc) {
        double m = darken ? std::min(da * sc, dc * sa) : std::max(da * sc, dc * sa);
        return (sc * (1 - da) + m) + dc * (1 - sa);
      };
      return {ch(dr, sr), ch(dg, sg), ch(db, sb), unionAlpha()};
    }
    case CompOpColorDodge:
    case CompOpColorBurn:
    case CompOpSoftLight: {
      if (sa <= 0) return dst;
      // A transparent destination makes every term in dc vanish, so the source comes through. This
      // also keeps colorDodge and colorBurn from dividing by da = 0.
      if (da <= 0) return {sr * (1 - da), sg * (1 - da), sb * (1 - da), sa};
      // The three modes share the guards above and differ only in the per-channel formula picked
      // here.
      auto f = op == CompOpColorDodge ? colorDodge : op == CompOpColorBurn ? colorBurn : softLight;
      return perChannel(f, dr, dg, db, da, sr, sg, sb, sa, da + sa - da * sa);
    }
    case CompOpHardLight:
      if (sa <= 0) return dst;
      return perChannel(hardLight, dr, dg, db, da, sr, sg, sb, sa, da + sa - da * sa);
    case CompOpDifference: {
      if (sa <= 0) return dst;
      // For opaque pixels this is |dc - sc|. For example, 12 and 100 give 112 - 2 * 12 = 88 in
      // byte units.
      auto ch = [&](double dc, double sc) { return (dc + sc) - 2 * std::min(sc * da, dc * sa); };
      return {ch(dr, sr), ch(dg, sg), ch(db, sb), unionAlpha()};
    }
    case CompOpExclusion: {
      if (sa <= 0) return dst;
      auto ch = [&](double dc, double sc) {
        return dc * (1 - sa) + (sc * (1 - da) + ((dc * sa + da * sc) - 2 * sc * dc));
      };
      return {ch(dr, sr), ch(dg, sg), ch(db, sb), unionAlpha()};
    }
    case CompOpSrcOver:
    // Any op value outside the enumeration, including negative ones, lands here.
    default:
      if (sa <= 0) return dst;
      return {dr * (1 - sa) + sr, dg * (1 - sa) + sg, db * (1 - sa) + sb, da * (1 - sa) + sa};
  }
}

// These instantiate the three composite blenders for linear colour in RGBA order.
template struct CompositeBlender<color::Linear, order::RGBA>;
template struct CompositeBlenderPre<color::Linear, order::RGBA>;
template struct CompositeBlenderPlain<color::Linear, order::RGBA>;

}  // namespace render::pixfmt::blender
