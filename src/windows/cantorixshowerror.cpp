/*
 * Builds and shows a reusable window that reports a failure in two red-framed panels, a system
 * message above and a Cantorix message below. The constructor lays out the fixed captions and
 * leaves four labels empty. fill puts one failure's texts into those labels without showing
 * anything, and bringUp then puts the window in front. OK only hides it, so the same object serves
 * the next failure.
 */
#include "windows/cantorixshowerror.h"

#include "windows/shapebox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

QLabel* makeLabel(QWidget* parent, const QRect& twips, const QString& text, double pointSize = 8.25) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(twips);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    return label;
}

// The window's fixed texts were sized for a narrower system font; step the size down until the text
// fits its box, so that no word is cut off with the font at hand.
void fitFixedText(QLabel* label) {
    QFont font = label->font();
    const QRect box(QPoint(0, 0), label->size());
    // Starting from 8.25, this tries 8.25, 8.0, 7.75 and so on, and stops at the first size whose
    // wrapped text fits both ways. Size 6 is the floor and is taken without being measured, so the
    // loop ends even for text that fits at no size.
    while (font.pointSizeF() > 6) {
        const QRect needed =
            QFontMetrics(font).boundingRect(box, Qt::TextWordWrap | Qt::AlignHCenter, label->text());
        if (needed.width() <= box.width() && needed.height() <= box.height()) break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    label->setFont(font);
}

} // namespace

CantorixShowError::CantorixShowError(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Cantorix Error Message"));
    setFixedSize(Twips::toPixels(WidthTwips), Twips::toPixels(HeightTwips));
    // Set before the children are made; the OK button takes its size from here, while makeLabel
    // gives each label its own.
    QFont base = font();
    base.setPointSizeF(8.25);
    setFont(base);

    const QColor red(0xFF, 0x00, 0x00);
    Shape1 = new ShapeBox(ShapeBox::Kind::RoundedRectangle, red, 2, this);
    Shape1->setGeometry(Twips::rect(240, 120, 3255, 1455));
    Shape2 = new ShapeBox(ShapeBox::Kind::RoundedRectangle, red, 2, this);
    Shape2->setGeometry(Twips::rect(240, 1680, 3255, 2775));

    Exit = new QPushButton(QStringLiteral("OK"), this);
    Exit->setGeometry(Twips::rect(3840, 240, 615, 495));
    QPalette green = Exit->palette();
    green.setColor(QPalette::Button, QColor(0x00, 0xFF, 0x00));
    Exit->setPalette(green);
    connect(Exit, &QPushButton::clicked, this, &CantorixShowError::onExitClicked);

    Label6 = makeLabel(this, Twips::rect(3720, 960, 855, 495), QStringLiteral("Click OK to continue"));
    fitFixedText(Label6);
    Label4 = makeLabel(this, Twips::rect(480, 240, 2775, 255), QStringLiteral("SYSTEM MESSAGE"), 9.75);
    Label2 = makeLabel(this, Twips::rect(480, 480, 2775, 495), QString());
    Label3 = makeLabel(this, Twips::rect(480, 960, 2775, 495), QString());
    Label5 = makeLabel(this, Twips::rect(480, 1800, 2775, 255), QStringLiteral("CANTORIX MESSAGE"), 9.75);
    Label7 = makeLabel(this, Twips::rect(360, 2160, 3015, 855), QString());
    Label1 = makeLabel(this, Twips::rect(480, 3120, 2775, 1200), QString());
}

void CantorixShowError::fill(const ErrorTexts& texts) {
    // All four are replaced together, so an empty text clears what an earlier failure left.
    Label2->setText(texts.Label2);
    Label3->setText(texts.Label3);
    Label7->setText(texts.Label7);
    Label1->setText(texts.Label1);
}

void CantorixShowError::bringUp() {
    // In front of the window whose step failed, and kept there: window managers keep a window above
    // the one it is transient for, where a plain raise may be refused.
    QWidget* raiser = QApplication::activeWindow();
    if (raiser && raiser != this) {
        // Called for its side effect: it creates the native window, without which windowHandle()
        // is null before the first show.
        winId();
        if (QWindow* own = windowHandle()) own->setTransientParent(raiser->windowHandle());
    }
    // Centred on the first showing only; later ones keep the place the user moved it to.
    if (!m_placed) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void CantorixShowError::onExitClicked() {
    hide();
}
