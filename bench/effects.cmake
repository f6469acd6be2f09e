# effects benchmarks
