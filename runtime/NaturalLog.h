#pragma once

namespace runtime {

// The natural logarithm of a positive double, correctly rounded: the double
// nearest to the true value, the same bits on every processor and compiler
// that computes in IEEE double (no fused multiply-add: the build policy's
// -ffp-contract=off). As IEEE 754 has it: ln 1 = +0, ln(+inf) = +inf,
// ln(+-0) = -inf, and NaN for a negative x or NaN.
double naturalLog(double x);

namespace naturallog {

// The slow, more precise path alone (the fast path hands it the arguments
// whose rounding it cannot decide), open for the tests.
double accurate(double x);

} // namespace naturallog

} // namespace runtime
