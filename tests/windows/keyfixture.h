#pragma once

// A staff editor that has the keyboard, and keys typed into it as a user types them.
#include "editorfixture.h"

#include "score/keyboardediting.h"

#include <QKeySequence>
#include <QStringList>
#include <QTest>

struct KeyFixture : EditorFixture {
    explicit KeyFixture(double scale = 1.0) : EditorFixture(scale) {
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }

    // Keys written as the README's table writes them, separated by blanks: "5", "C", "Shift+C",
    // "Alt+Up", "Ctrl+Shift+Z", "|", "+". "Shift+Tab" is sent as the window system sends it, as Backtab.
    void type(const QString& keys) {
        for (const QString& k : keys.split(u' ', Qt::SkipEmptyParts)) {
            if (k == QLatin1String("Shift+Tab")) {
                QTest::keyClick(screen.get(), Qt::Key_Backtab, Qt::ShiftModifier);
                continue;
            }
            const QKeySequence sequence(k);
            QVERIFY2(sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown, qPrintable(k));
            QTest::keySequence(screen.get(), sequence);
        }
    }

    KeyboardEditing& keys() { return screen->keys(); }
    const EditCursor& cursor() { return screen->keys().cursor(); }
};
