#pragma once

namespace runtime {
class FieldStore;
}

// The saturation pH, the equilibrium pH and the Ryznar, Langelier and
// Puckorius indices, computed from the main window's input boxes and written
// into its result boxes. Nothing is kept between runs.
class IndexCalculator
{
public:
    // Runs the calculation once. The first operation that fails throws a
    // runtime::RunTimeError naming its box; results written before it stay,
    // and the result boxes the run did not reach are emptied, so that no
    // result of earlier inputs is left beside fresh ones.
    static void run(runtime::FieldStore &store);
};
