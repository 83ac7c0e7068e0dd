#pragma once

namespace runtime {
class FieldStore;
}

// The saturation pH, the equilibrium pH and the Ryznar, Langelier and
// Puckorius indices, computed from the main window's input boxes and written
// into its result boxes: the classic calculation's steps (calc/Classic.h)
// run on the boxes, each text read from its box when a step needs it and
// each result written as soon as it is computed. Nothing is kept between
// runs.
class IndexCalculator
{
public:
    // Runs the calculation once. The first operation that fails throws a
    // runtime::RunTimeError naming its box; results written before it stay,
    // and the result boxes the run did not reach are emptied, so that no
    // result of earlier inputs is left beside fresh ones.
    static void run(runtime::FieldStore &store);
};
