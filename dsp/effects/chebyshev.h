// Package initialisation of dsp::effects: the Chebyshev coefficient table.
#pragma once

#include <array>

namespace dsp::effects {

inline constexpr int kChebyshevOrders = 25;

// Row n holds the power-basis coefficients of the Chebyshev polynomial T_n:
// column k is the coefficient of x^k, zero above the degree.
using ChebyshevTable = std::array<std::array<double, kChebyshevOrders>, kChebyshevOrders>;

// Fills the table. Called once from the module's start-up thread before
// anything reads it; further calls do nothing.
void Init();

// The table filled by Init (all zeros before).
const ChebyshevTable& ChebyshevPowerBasis();

}  // namespace dsp::effects
