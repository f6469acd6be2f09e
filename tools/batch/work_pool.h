// Working on many files at once: the worker pool that the command line's
// --jobs and the converter window share. Headless; plain std::thread.
#pragma once

#include <functional>

namespace lumtrex {

// Workers a run uses unless told otherwise: one per core (at least 1, at most 64).
int default_jobs();

// Runs work(i) for every i in 0..count-1, each once, taken in order, on up to
// `jobs` threads at once (the calling thread is one of them). Returns when every
// item is done. work must be safe to run on several threads at once.
void run_parallel(int count, int jobs, const std::function<void(int index)>& work);

}  // namespace lumtrex
