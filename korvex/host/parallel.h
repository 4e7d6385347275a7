// Work spread over the cores this process may run on: the host uses it where independent pieces
// of work only read what they share (the cuts still waiting on different solids, the output files
// of a finished drawing). Results never depend on how many cores there are.
#pragma once

#include <cstddef>
#include <functional>

namespace korvex {

// The cores the process may use (its CPU affinity), at least 1.
unsigned UsableCores();

// Calls work(i) for every i in [0, count), on up to UsableCores() threads (the calling thread is
// one of them), taking the indices in order. Returns when all are done; a piece that throws does
// not stop the others, and the exception of the lowest such index is thrown again then.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

// As ParallelFor, with then(i) called once first(i) has returned. Every first is taken before any
// then, so that the thens fill the cores while the last firsts finish instead of holding up the
// firsts after them; thens are taken in the order their firsts finish. A first that throws has
// no then. What is thrown again is the lowest index's exception from a first, else from a then.
void ParallelForThen(std::size_t count, const std::function<void(std::size_t)>& first,
                     const std::function<void(std::size_t)>& then);

}  // namespace korvex
