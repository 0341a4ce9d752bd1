// The 8-point butterfly of the AVX2 and AVX-512 radix-8 ladders, written once
// over the vector type so both families perform the same operations and give
// the same bits. Include it after the family's complex header: add, sub, mul
// and rotate of V must be declared before it.
#pragma once

namespace fft::amd64 {
namespace {

// In place, lane-wise: y_m = Σ_j x_j·W8^(j·m) forward (the conjugate
// transform with the inverse quarter turn). q is the mask of the quarter turn
// of the direction, c = 1/√2: sums and differences at distance 4, two 4-point
// transforms of the even and odd legs, the odd ones turned by W8^k (W8^1 and
// W8^3 as a rounded sum or difference times c), then the radix-2 join.
template <class V>
[[gnu::always_inline]] inline void butterfly8(V (&x)[8], V q, V c) {
  const V a04 = add(x[0], x[4]), b04 = sub(x[0], x[4]), a26 = add(x[2], x[6]), b26 = sub(x[2], x[6]);
  const V a15 = add(x[1], x[5]), b15 = sub(x[1], x[5]), a37 = add(x[3], x[7]), b37 = sub(x[3], x[7]);
  const V qb26 = rotate(b26, q), qb37 = rotate(b37, q);
  const V e0 = add(a04, a26), e2 = sub(a04, a26), e1 = add(b04, qb26), e3 = sub(b04, qb26);
  const V o0 = add(a15, a37), o2 = sub(a15, a37), o1 = add(b15, qb37), o3 = sub(b15, qb37);
  const V r1 = mul(add(o1, rotate(o1, q)), c);
  const V r2 = rotate(o2, q);
  const V r3 = mul(sub(rotate(o3, q), o3), c);
  x[0] = add(e0, o0);
  x[4] = sub(e0, o0);
  x[1] = add(e1, r1);
  x[5] = sub(e1, r1);
  x[2] = add(e2, r2);
  x[6] = sub(e2, r2);
  x[3] = add(e3, r3);
  x[7] = sub(e3, r3);
}

}  // namespace
}  // namespace fft::amd64
