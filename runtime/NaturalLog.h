#pragma once

namespace runtime {

// The natural logarithm of a positive double, correctly rounded: the double
// nearest to the true value, the same bits on every processor and compiler
// that computes in IEEE double (no fused multiply-add: the build policy's
// -ffp-contract=off). naturalLog(1) is +0 and naturalLog(+inf) is +inf;
// zero, negative values and NaN are the caller's to refuse.
double naturalLog(double x);

namespace naturallog {

// The slow, more precise path alone (the fast path hands it the arguments
// whose rounding it cannot decide), open for the tests.
double accurate(double x);

} // namespace naturallog

} // namespace runtime
