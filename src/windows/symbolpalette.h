#pragma once

#include "score/pitchdisplay.h"
#include "windows/clicklabel.h"

#include <QColor>
#include <QObject>
#include <QRect>

#include <array>
#include <functional>

class ControlPlacer;
class QPushButton;
struct CantorixModule;

// One label of the palette band: a coloured face and a centred caption, drawn in the music font or
// in a window font, placed in twips of the window.
class PaletteLabel : public ClickLabel {
    Q_OBJECT
public:
    enum class Face { Music, Serif, Sans };

    // scale gives the window's current scale (1.0 is 15 twips to a pixel).
    PaletteLabel(const QString& name, QRect twips, const QString& caption, Face face, double pointSize,
                 std::function<double()> scale, QWidget* parent);

    QRect twipsGeometry() const { return m_twips; }
    // The part of the label, in twips relative to its corner, in which the caption is centred.
    void setCaptionArea(QRect area) { m_captionArea = area; }
    void setFaceColour(QColor c);
    QColor faceColour() const { return m_faceColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect m_twips;
    QRect m_captionArea;
    Face m_face;
    double m_pointSize;
    QColor m_faceColour;
    std::function<double()> m_scale;
};

// The palette band at the top of the staff editor: the note values with their sharp, flat and
// natural labels, the other symbols, the hidden labels of the remaining codes, the pitch display's
// labels and the Font button. A click chooses SelectedSymbol; the chosen labels are red.
class SymbolPalette : public QObject {
    Q_OBJECT
public:
    static inline const QColor Chosen{255, 0, 0};
    static inline const QColor NotChosen{0, 255, 255};
    static inline const QColor Yellow{255, 255, 0};

    // The labels become children of the window, placed by it at its scale.
    SymbolPalette(CantorixModule& module, ControlPlacer& window);

    void onnotesymbolClicked(int i);
    void onFlatSymbolClicked(int i);
    void onSharpSymbolClicked(int i);
    void onNaturalSymbolClicked(int i);

    // Every palette label back to cyan.
    void clearHighlights();
    // Shows a code as chosen, as a click on its labels would.
    void ShowSelection(int code);
    // The name of the note a press placed, in the pitch display.
    void showNoteName(const QString& text);
    // The three labels of the pitch display after a mouse move over the picture.
    void showHover(const PitchDisplay::HoverView& view);

signals:
    void showFontsClicked();

private:
    std::array<PaletteLabel*, 102> notesymbol{}; // nullptr where the set has no label
    std::array<PaletteLabel*, 15> SharpSymbol{}; // 1..14
    std::array<PaletteLabel*, 15> FlatSymbol{};
    std::array<PaletteLabel*, 15> NaturalSymbol{};
    PaletteLabel* NoteFreq = nullptr;
    QPushButton* ShowFonts = nullptr;

    PaletteLabel* add(const QString& name, QRect twips, const QString& caption, PaletteLabel::Face face,
                      double pointSize);
    void setRed(PaletteLabel* label);

    CantorixModule& m_module;
    ControlPlacer& m_window;
};
