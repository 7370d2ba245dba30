#pragma once

#include <QFont>
#include <QStringList>

// The narrow sans serif the windows' texts were laid out for, or a condensed face where it is missing,
// so that captions stay inside their controls.
inline QFont narrowFont(qreal pointSize) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    f.setPointSizeF(pointSize);
    return f;
}
