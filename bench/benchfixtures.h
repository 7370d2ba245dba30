#pragma once

// What several benchmarks share: a failure port that only counts, and the dense page of the compile
// and sound benchmarks.

#include "score/pagegrid.h"
#include "shell/failure.h"
#include "shell/failurereporter.h"

class CountingReporter : public FailureReporter {
public:
    void showFailure(const Failure&) override { ++count; }
    int count = 0;
};

// Each column holds a three-note chord on every staff: plain, sharp and dotted values in turn.
inline PageGrid densePage(int pageNumber) {
    PageGrid grid;
    grid.writeRowLabels();
    static const int kStaffTop[4] = {3, 27, 51, 75};
    for (int column = 2; column <= 37; ++column)
        for (int staff = 0; staff < 4; ++staff)
            for (int n = 0; n < 3; ++n) {
                const int row = kStaffTop[staff] + (column * 3 + n * 5 + pageNumber) % 22;
                const int base = 1 + (column + n + staff) % 14;
                grid.set(row, column, n == 1 ? base + 64 : base);
            }
    return grid;
}
