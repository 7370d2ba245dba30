#pragma once

#include "compiler/compiledrecord.h"
#include "score/pagegrid.h"
#include "score/sourceposition.h"

#include <QList>

#include <optional>

// What the unit plays of laid-out pages, compiled in memory: so that a layout with repeat signs is
// kept only where it plays exactly what the same music written out plays.
namespace RepeatCheck {

// A note as the player sounds it, in sixteenths of a crotchet.
struct Heard {
    qint64 onset = 0;
    qint64 length = 0;
    int key = 0;
    SourcePosition at; // where it stands; a repeated section's notes stand where they first do
};

// The pages' records, compiled as a theme of their own in memory; nothing when a page does not
// compile.
std::optional<QList<CompiledRecord>> compiled(const QList<PageGrid>& pages);

// The notes of pages played with a rest of `restLength` sixteenths, by onset and key; nothing when
// the pages do not compile.
std::optional<QList<Heard>> played(const QList<PageGrid>& pages, int restLength);

// The same onsets, lengths and keys.
bool sameMusic(const QList<Heard>& a, const QList<Heard>& b);
// `part` is the beginning of `whole`: its notes are the first of `whole`, the same but for the
// lengths of those starting last, which a theme's last column holds as the score has them.
bool sameBeginning(const QList<Heard>& part, const QList<Heard>& whole);

} // namespace RepeatCheck
