#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace darvela::bench {

inline double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// The median of several runs of the work, in milliseconds; `prepare` runs before each, untimed.
inline double medianMs(int runs, const std::function<void()>& work,
                       const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Two works measured in turn, run after run, so that a machine that speeds up or slows down
// meanwhile weighs on both alike: the medians of each, in milliseconds. A first pair, untimed,
// warms both up.
inline std::pair<double, double> pairedMedianMs(int runs, const std::function<void()>& first,
                                                const std::function<void()>& second,
                                                const std::function<void()>& prepare = {}) {
    std::vector<double> a, b;
    for (int i = -1; i < runs; ++i) {
        if (prepare)
            prepare();
        if (i < 0) {
            first();
            second();
            continue;
        }
        a.push_back(medianMs(1, first));
        b.push_back(medianMs(1, second));
    }
    return {median(a), median(b)};
}

} // namespace darvela::bench
