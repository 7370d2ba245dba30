/*
 * Builds a band of overlapping clickable labels and keeps their colours in step with the chosen
 * symbol code. A click stores the code in the module's SelectedSymbol, clears the old highlights
 * and reddens the labels that make up the choice; ShowSelection does the colouring alone, for a
 * code chosen elsewhere. Plain labels are found by code in one array, accidentals by note index 1
 * to 14 in three others. Each label paints itself from twips at the scale the window reports at
 * that moment, and mouse moves reach the pitch display's labels through showHover.
 */
#include "windows/symbolpalette.h"

#include "picture/musicfont.h"
#include "score/cantorixmodule.h"
#include "score/symbolcodes.h"
#include "windows/controlplacer.h"
#include "windows/formkit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The key that chooses a palette label's symbol, in its tool tip: the same choice as a click.
QString withKey(const QString& tip, const QString& keys) {
    return tip + QStringLiteral(" (") + keys + u')';
}
// Expects a code from 1 to 14. Code 4 gives "key 6" and code 5 "key 5", while the dotted codes
// need no table: 11 gives "keys 5 and ." since 11 - 6 = 5.
QString valueKeys(int code) {
    // The digits of the note values, shortest first: 2 demisemiquaver ... 8 breve. The plain codes
    // have the minim (4) before the crotchet (5); the dotted ones (8 to 14) run shortest first.
    static const int digitOf[8] = {0, 2, 3, 4, 6, 5, 7, 8};
    if (code >= 1 && code <= 7) return QStringLiteral("key %1").arg(digitOf[code]);
    return QStringLiteral("keys %1 and .").arg(code - 6);
}

// x of the note-value labels, by index: crotchet (5) stands left of minim (4).
constexpr int kNoteX[15] = {0,    2880, 3240, 3600, 4320, 3960, 4680, 5040,
                            5760, 6120, 6480, 6840, 7200, 7560, 7920};

// Rounds the edges, not the width and height, so that areas sharing an edge in twips still share
// it in pixels. At scale 1.1, an area from 255 to 495 twips runs from pixel 19 to 36 and is 17
// high, where rounding its 240 twips alone would give 18.
QRect scaled(QRect twips, double scale) {
    const auto px = [scale](int t) { return static_cast<int>(std::lround(t * scale / 15)); };
    const int left = px(twips.x());
    const int top = px(twips.y());
    return QRect(left, top, px(twips.x() + twips.width()) - left, px(twips.y() + twips.height()) - top);
}

// The size is set in pixels so that it follows the window's scale: 9.75 points at scale 1 is 195
// twips, or 13 pixels. The lower bound of 1 is there because Qt accepts no pixel size of zero.
QFont windowFont(PaletteLabel::Face face, double pointSize, double scale) {
    QFont f = QGuiApplication::font();
    if (face == PaletteLabel::Face::Serif) {
        f.setStyleHint(QFont::Serif);
        f.setFamily(QStringLiteral("serif"));
    }
    // A point is 20 twips.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * 20 * scale / 15))));
    f.setBold(true);
    return f;
}

} // namespace

PaletteLabel::PaletteLabel(const QString& name, QRect twips, const QString& caption, Face face,
                           double pointSize, std::function<double()> scale, QWidget* parent)
    : ClickLabel(caption, parent), m_twips(twips), m_captionArea(QPoint(0, 0), twips.size()), m_face(face),
      m_pointSize(pointSize), m_scale(std::move(scale)) {
    setObjectName(name);
    setFaceColour(SymbolPalette::NotChosen);
}

// An unchanged colour returns early, so clearHighlights can run over the whole palette and repaint
// just the labels that were lit.
void PaletteLabel::setFaceColour(QColor c) {
    if (c == m_faceColour) return;
    m_faceColour = c;
    update();
}

void PaletteLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_faceColour);
    const QString caption = text();
    if (caption.isEmpty()) return;
    const double scale = m_scale ? m_scale() : 1.0;
    const QRectF area = QRectF(scaled(m_captionArea, scale));
    painter.setPen(Qt::black);
    if (m_face == Face::Music) {
        // Centre the inked part of the glyphs, not their character cells: music glyphs sit far from
        // the middle of their cells. A glyph taller or wider than its strip is drawn smaller to stay
        // whole where labels overlap.
        const double k = scale / 15;
        double size = m_pointSize;
        QRectF ink = MusicFont::inkRectTwips(caption, size);
        // How far the ink could grow before it fills nine tenths of the strip in its tighter
        // direction. Ink of 200 by 320 twips in a strip of 375 by 240 gives 0.9 * min(1.875, 0.75)
        // = 0.675, so a 14.25 point glyph is drawn at about 9.6 points. The bound of 1.0 avoids a
        // division by zero when there is no ink.
        const double room = 0.9 * std::min(m_captionArea.width() / std::max(1.0, ink.width()),
                                           m_captionArea.height() / std::max(1.0, ink.height()));
        // Glyphs are shrunk, never enlarged. The ink is measured again at the new size because the
        // centring below depends on it.
        if (room < 1) {
            size *= room;
            ink = MusicFont::inkRectTwips(caption, size);
        }
        // The area is already in pixels but the ink is in twips, so k converts the ink's centre
        // before it is subtracted from the area's centre.
        const QPointF topLeft(area.center().x() - (ink.x() + ink.width() / 2) * k,
                              area.center().y() - (ink.y() + ink.height() / 2) * k);
        painter.setClipRect(area);
        MusicFont::drawText(painter, topLeft, caption, size, scale);
    } else {
        painter.setFont(windowFont(m_face, m_pointSize, scale));
        painter.drawText(area, Qt::AlignCenter, caption);
    }
}

SymbolPalette::SymbolPalette(CantorixModule& module, ControlPlacer& window)
    : QObject(window.host()), m_module(module), m_window(window) {
    using Face = PaletteLabel::Face;
    MusicFont::ensureLoaded();

    // Added from the bottom of the pile up, so that where labels overlap the later one lies on top:
    // each label keeps a strip of its own to be clicked in, and its caption is centred in that strip.
    for (int i = 1; i <= 14; ++i) {
        // In each column the visible strips meet without a gap, from the top down: sharp 0 to 255,
        // note 255 to 735, flat 735 to 975, natural 975 to 1215. The caption areas below are these
        // strips relative to each label's own top, so a change to a label's position or height
        // must be carried into them.
        const int x = kNoteX[i];
        NaturalSymbol[i] = add(QStringLiteral("NaturalSymbol(%1)").arg(i), QRect(x, 720, 375, 495),
                               QStringLiteral("n"), Face::Music, 14.25);
        NaturalSymbol[i]->setCaptionArea(QRect(0, 255, 375, 240));
        NaturalSymbol[i]->setToolTip(
            withKey(QStringLiteral("Natural symbol, replacing general stave symbol for this note only"),
                    QStringLiteral("key =")));
        FlatSymbol[i] = add(QStringLiteral("FlatSymbol(%1)").arg(i), QRect(x, 360, 375, 615),
                            QStringLiteral("b"), Face::Music, 18);
        FlatSymbol[i]->setCaptionArea(QRect(0, 375, 375, 360 - 120));
        FlatSymbol[i]->setToolTip(withKey(QStringLiteral("Flat Symbol"), QStringLiteral("key -")));
    }
    for (int i = 1; i <= 14; ++i) {
        // Label 8 is 495 twips wide and ends at 6255, beyond the start of label 9 at 6120. Label 9
        // is created later and so covers the overlap.
        notesymbol[i] =
            add(QStringLiteral("notesymbol(%1)").arg(i), QRect(kNoteX[i], 120, i == 8 ? 495 : 375, 615),
                SymbolCodes::hoverText(i), Face::Music, 18);
        notesymbol[i]->setCaptionArea(QRect(0, 135, i == 8 ? 495 : 375, 480));
        notesymbol[i]->setToolTip(withKey(SymbolCodes::toolTip(i), valueKeys(i)));
    }
    for (int i = 1; i <= 14; ++i) {
        SharpSymbol[i] = add(QStringLiteral("SharpSymbol(%1)").arg(i), QRect(kNoteX[i], 0, 375, 255),
                             QStringLiteral("#"), Face::Serif, 9.75);
        SharpSymbol[i]->setToolTip(withKey(QStringLiteral("Sharp Symbol"), QStringLiteral("key +")));
    }

    struct Other {
        int code;
        QRect twips;
        double pointSize;
    };
    // The order matters: 29 has to come before 28, or it would cover 28 completely.
    const Other others[] = {
        {29, QRect(840, 240, 375, 735), 18},  {28, QRect(840, 240, 375, 375), 9.75}, // 28 over the top of 29
        {23, QRect(1560, 240, 255, 735), 24}, {25, QRect(1800, 240, 375, 735), 18},
        {26, QRect(2160, 240, 375, 735), 18}, {27, QRect(2520, 240, 255, 735), 18},
    };
    for (const Other& o : others) {
        notesymbol[o.code] = add(QStringLiteral("notesymbol(%1)").arg(o.code), o.twips,
                                 SymbolCodes::hoverText(o.code), Face::Music, o.pointSize);
        notesymbol[o.code]->setToolTip(SymbolCodes::toolTip(o.code));
    }
    // These two replace the plain tips set in the loop above, so both codes must already have a
    // label by this point.
    notesymbol[SymbolCodes::Rest]->setToolTip(
        withKey(SymbolCodes::toolTip(SymbolCodes::Rest), QStringLiteral("key R")));
    notesymbol[SymbolCodes::BarLine]->setToolTip(
        withKey(SymbolCodes::toolTip(SymbolCodes::BarLine), QStringLiteral("key |")));
    // Label 28 covers the top 375 twips of label 29, so the caption is centred in the 360 that
    // remain visible.
    notesymbol[29]->setCaptionArea(QRect(0, 375, 375, 360));

    // The labels of the codes the palette does not offer: their captions are the hover texts.
    QList<int> hidden = {20, 21, 22};
    for (int c = 33; c <= 46; ++c)
        hidden.append(c);
    for (int c = 65; c <= 78; ++c)
        hidden.append(c);
    for (int c = 80; c <= 95; ++c)
        hidden.append(c);
    // These labels share one position, and being hidden they receive no clicks. They still fill
    // their slots in the array, so looking up such a code finds a label.
    for (int c : hidden) {
        notesymbol[c] = add(QStringLiteral("notesymbol(%1)").arg(c), QRect(5400, 360, 375, 855),
                            SymbolCodes::hoverText(c), Face::Music, 18);
        notesymbol[c]->setToolTip(SymbolCodes::toolTip(c));
        notesymbol[c]->hide();
    }

    // The preview starts empty and hidden; showHover gives it its text and shows it.
    notesymbol[100] =
        add(QStringLiteral("notesymbol(100)"), QRect(5400, 360, 375, 855), QString(), Face::Music, 18);
    notesymbol[100]->setFaceColour(Yellow);
    notesymbol[100]->hide();
    notesymbol[101] =
        add(QStringLiteral("notesymbol(101)"), QRect(5400, 0, 375, 375), QString(), Face::Sans, 9.75);
    notesymbol[101]->setFaceColour(Yellow);
    notesymbol[101]->setToolTip(
        QStringLiteral("Shows name and octave of any note positioned at the cursor grid point"));
    NoteFreq = add(QStringLiteral("NoteFreq"), QRect(0, 0, 2775, 225), QStringLiteral("Note Frequency"),
                   Face::Sans, 9.75);
    NoteFreq->setFaceColour(Yellow);

    // The array has gaps where no label was made, hence the check. The index is captured by value
    // so that each connection keeps its own code.
    for (int i = 1; i <= 101; ++i) {
        if (PaletteLabel* l = notesymbol[i])
            connect(l, &ClickLabel::clicked, this, [this, i] { onnotesymbolClicked(i); });
    }
    for (int i = 1; i <= 14; ++i) {
        connect(FlatSymbol[i], &ClickLabel::clicked, this, [this, i] { onFlatSymbolClicked(i); });
        connect(SharpSymbol[i], &ClickLabel::clicked, this, [this, i] { onSharpSymbolClicked(i); });
        connect(NaturalSymbol[i], &ClickLabel::clicked, this, [this, i] { onNaturalSymbolClicked(i); });
    }

    ShowFonts = FormKit::button(m_window.host(), QStringLiteral("ShowFonts"), QStringLiteral("Font"),
                                QColor(0, 255, 255), FormKit::Look::Filled, 8.25);
    ShowFonts->setToolTip(
        QStringLiteral("For interest, all the font characters from which the symbols have been selected"));
    m_window.placeControl(ShowFonts, QRect(0, 720, 735, 495));
    connect(ShowFonts, &QPushButton::clicked, this, &SymbolPalette::showFontsClicked);

    // The crotchet is the choice the program starts with.
    notesymbol[5]->setFaceColour(Chosen);
}

// Creates a label as a child of the window's host, which owns it, and places it. The label gets a
// function, not a number, for the scale, so each repaint uses the current one; the placer must
// therefore outlive the labels' painting.
PaletteLabel* SymbolPalette::add(const QString& name, QRect twips, const QString& caption,
                                 PaletteLabel::Face face, double pointSize) {
    ControlPlacer* w = &m_window;
    auto* l = new PaletteLabel(
        name, twips, caption, face, pointSize, [w] { return w->scale(); }, w->host());
    m_window.placeControl(l, twips);
    return l;
}

// Writes to the same label as showHover, so the next mouse move replaces this text.
void SymbolPalette::showNoteName(const QString& text) {
    notesymbol[101]->setText(text);
}

// Accepts null, so ShowSelection can pass on a lookup that found no label.
void SymbolPalette::setRed(PaletteLabel* label) {
    if (label) label->setFaceColour(Chosen);
}

// Has to run before the new choice is reddened, since it would wipe that too. Labels 1 to 14 are
// used unchecked because the constructor makes them all.
void SymbolPalette::clearHighlights() {
    for (int i = 1; i <= 14; ++i) {
        notesymbol[i]->setFaceColour(NotChosen);
        FlatSymbol[i]->setFaceColour(NotChosen);
        NaturalSymbol[i]->setFaceColour(NotChosen);
        SharpSymbol[i]->setFaceColour(NotChosen);
    }
    for (int i : {20, 21, 22, 23, 25, 26, 27, 28, 29})
        if (notesymbol[i]) notesymbol[i]->setFaceColour(NotChosen);
}

// Stores the index itself as the code, with no accidental; this also drops an accidental chosen
// earlier.
void SymbolPalette::onnotesymbolClicked(int i) {
    // The preview and the note name are no choices.
    if (i >= 30) return;
    m_module.SelectedSymbol = i;
    clearHighlights();
    setRed(notesymbol[i]);
}

// Lights two labels, the note value and its flat, and stores one code that combines them. The
// sharp and natural handlers work the same way with their own family.
void SymbolPalette::onFlatSymbolClicked(int i) {
    clearHighlights();
    setRed(notesymbol[i]);
    setRed(FlatSymbol[i]);
    m_module.SelectedSymbol = SymbolCodes::withFamily(i, SymbolCodes::Family::Flat);
}

void SymbolPalette::onSharpSymbolClicked(int i) {
    clearHighlights();
    setRed(notesymbol[i]);
    setRed(SharpSymbol[i]);
    m_module.SelectedSymbol = SymbolCodes::withFamily(i, SymbolCodes::Family::Sharp);
}

void SymbolPalette::onNaturalSymbolClicked(int i) {
    clearHighlights();
    setRed(notesymbol[i]);
    setRed(NaturalSymbol[i]);
    m_module.SelectedSymbol = SymbolCodes::withFamily(i, SymbolCodes::Family::Natural);
}

// Leaves SelectedSymbol alone. A flat on note value 5 lights notesymbol[5] and FlatSymbol[5]. The
// two lookups return null for an index out of range, so an unexpected code clears the palette
// without lighting anything.
void SymbolPalette::ShowSelection(int code) {
    const auto note = [this](int i) {
        return (i >= 0 && i < int(notesymbol.size())) ? notesymbol[i] : nullptr;
    };
    const auto accidental = [](const std::array<PaletteLabel*, 15>& set, int i) {
        return (i >= 1 && i <= 14) ? set[i] : nullptr;
    };
    clearHighlights();
    const int base = SymbolCodes::baseCode(code);
    switch (SymbolCodes::family(code)) {
    case SymbolCodes::Family::Plain:
        setRed(note(code));
        break;
    case SymbolCodes::Family::Flat:
        setRed(note(base));
        setRed(accidental(FlatSymbol, base));
        break;
    case SymbolCodes::Family::Sharp:
        setRed(note(base));
        setRed(accidental(SharpSymbol, base));
        break;
    case SymbolCodes::Family::Natural:
        setRed(note(base));
        setRed(accidental(NaturalSymbol, base));
        break;
    case SymbolCodes::Family::None:
        // A code of no family is looked up only if it counts as a symbol.
        if (SymbolCodes::isSymbol(code)) setRed(note(code));
        break;
    }
}

void SymbolPalette::showHover(const PitchDisplay::HoverView& view) {
    notesymbol[101]->setText(view.noteName);
    // Without a frequency the label is hidden, so no old value stays on screen.
    if (view.noteFreq) {
        NoteFreq->setText(*view.noteFreq);
        NoteFreq->show();
    } else {
        NoteFreq->hide();
    }
    // Unchanged leaves both the preview's text and its visibility from the previous move.
    switch (view.preview) {
    case PitchDisplay::HoverView::Preview::Show:
        notesymbol[100]->setText(view.previewText);
        notesymbol[100]->show();
        break;
    case PitchDisplay::HoverView::Preview::Hide:
        notesymbol[100]->hide();
        break;
    case PitchDisplay::HoverView::Preview::Unchanged:
        break;
    }
}
