#pragma once

#include <functional>

#include "batch/Batch.h"
#include "batch/Sections.h"

namespace batch {

// Reads the batches of `reader`, computes them on `threads` threads and hands
// them to `write` in input order. With one thread everything happens on the
// calling one. Reading and writing stay on the calling thread, and no more
// than a few batches are held at once, whatever the size of the input.
// The batches read before an error are all written. False when the input
// could not be read on to its end (the reader's error() tells why) or
// `write` returned false.
bool runBatches(SectionReader &reader, int threads,
                const std::function<bool(const Batch &)> &write);

} // namespace batch
