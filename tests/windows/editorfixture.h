#pragma once

// A staff editor as start-up leaves it, and the mouse driven through its widgets at twip positions.
#include "score/cantorixmodule.h"
#include "score/pitchdisplay.h"
#include "shell/dialogs.h"
#include "support/controls.h"
#include "support/scripteddialogs.h"
#include "windows/drawscreen.h"
#include "windows/symbolpalette.h"

#include <QMouseEvent>
#include <QSet>
#include <QTest>

#include <memory>

struct EditorFixture {
    ScriptedDialogs dialogs;
    CantorixModule module;
    std::unique_ptr<DrawScreen> screen;

    // scale: the window enlarged by this factor (1.0 is the size of the layout).
    explicit EditorFixture(double scale = 1.0) {
        module.dialogs = &dialogs;
        module.SelIndex = 1;
        module.SelectedPath[1] = QStringLiteral("No File Selected Yet");
        module.SelectedSymbol = 5;
        screen = std::make_unique<DrawScreen>(module);
        screen->AdjustLines();
        CalcFreq(module);
        if (scale != 1.0) screen->resize(screen->size() * scale);
        QCoreApplication::processEvents();
    }

    SymbolPalette& palette() { return *screen->findChild<SymbolPalette*>(); }
    Surface& surface() { return screen->surface(); }

    // Marks a page as selected, so that presses count as changes.
    void selectPage(const QString& path) {
        module.selectedPath() = path;
        module.selectedName() = path.section(u'/', -1);
    }

    QPoint picturePixels(QPointF twips) const {
        return control<Picture1>(screen, "Picture1")->pixelsOf(twips).toPoint();
    }
    QPoint windowPixels(QPointF twips) const {
        return QPointF(screen->toPixels(twips.x()), screen->toPixels(twips.y())).toPoint();
    }

    // Sent to the picture itself: QTest's move only shifts the shared cursor, which sends nothing when
    // the cursor already stands there.
    void move(QPointF twips) {
        const QPointF at = picturePixels(twips);
        QMouseEvent event(QEvent::MouseMove, at, control<Picture1>(screen, "Picture1")->mapToGlobal(at),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control<Picture1>(screen, "Picture1"), &event);
    }
    // A move to the position and a click there, as a hand on the mouse does it.
    void press(Qt::MouseButton button, QPointF twips) {
        move(twips);
        QTest::mousePress(control<Picture1>(screen, "Picture1"), button, {}, picturePixels(twips));
        QTest::mouseRelease(control<Picture1>(screen, "Picture1"), button, {}, picturePixels(twips));
    }
    // A click on the window at a position in twips: the label lying on top there receives it.
    void clickWindow(QPointF twips) {
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {},
                          windowPixels(twips) + screen->client()->pos());
    }

    // Names of the palette labels shown as chosen.
    QSet<QString> redLabels() const {
        QSet<QString> names;
        for (PaletteLabel* l : screen->findChildren<PaletteLabel*>())
            if (l->faceColour() == SymbolPalette::Chosen) names.insert(l->objectName());
        return names;
    }
};

// The twip position in the middle of a page-grid cell.
inline QPointF cellCentre(int row, int column) {
    return QPointF(300.0 * column + 150, 73.5 * row + 36.75);
}
