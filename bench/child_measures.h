#pragma once

#include <QStringList>
#include <functional>
#include <utility>

namespace darvela::bench {

// One child process of this benchmark, started with these arguments: its wall time and its
// peak memory, and whether it ended well.
struct ChildFigures {
    double ms = 0;
    double maxRssMb = 0;
    bool ok = false;
};

ChildFigures runChild(const QStringList& args);

// Two child processes started in turn, run after run, after one untimed pair: the medians of
// each one's time and peak memory.
std::pair<ChildFigures, ChildFigures> pairedChildren(int runs, const QStringList& first,
                                                     const QStringList& second);

// A work of this process in turn with the start of an empty window, run after run, after one
// untimed pair: the medians of the start and of the work, in milliseconds.
std::pair<double, double> withEmptyStart(int runs, const std::function<void()>& work,
                                         const std::function<void()>& prepare);

} // namespace darvela::bench
