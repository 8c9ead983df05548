"""Timing shared by the Python benches."""
import time


def best_us(rounds, *fns):
    """Microseconds per call of each function, the best of several rounds: other work on the
    machine only ever adds time. The functions take turns round by round, so that a busy spell
    weighs on all of them alike and their ratio holds."""
    best = [float("inf")] * len(fns)
    for _ in range(7):
        for i, fn in enumerate(fns):
            start = time.perf_counter()
            for _ in range(rounds):
                fn()
            best[i] = min(best[i], (time.perf_counter() - start) / rounds * 1e6)
    return best if len(fns) > 1 else best[0]
