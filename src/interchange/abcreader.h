#pragma once

#include "interchange/scoremodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

// ABC text (the 2.1 standard's tune body as the tune collections use it) read into the score model.
// Repeats and endings are written out as they are played; grace notes and decorations are dropped and
// counted; chord symbols become block chords, which the layout leaves out unless asked. Each voice is
// a part. A line the reader cannot follow throws Failure (FaultNumber) naming its line and column.
namespace AbcReader {

constexpr int FaultNumber = 321;

struct Tune {
    QString number; // of its X: field
    QString title;
};

// The tunes of a file, in order.
QList<Tune> tunes(const QByteArray& text);

// The tune of that X: number (the first when empty); throws when there is none.
Score::Model read(const QByteArray& text, const QString& tune = QString());

// Whether the text looks like ABC: an X: or K: field at the start of a line near the top.
bool looksLikeAbc(const QByteArray& head);

} // namespace AbcReader
