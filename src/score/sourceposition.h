#pragma once

// Where a note event stands on its page. Page 0 means nowhere: events read back from a compiled file
// carry no position.
struct SourcePosition {
    int page = 0;       // the page number, from 1
    int staffPair = -1; // 0 for staves 0 and 1, 1 for staves 2 and 3
    int staff = -1;     // 0..3
    int column = -1;    // 1..37 (1 is the key-signature column)
    int row = -1;       // 0..98

    bool known() const { return page > 0; }
    bool operator==(const SourcePosition&) const = default;
};
