#include "windows/cantorixshowerror.h"

#include "windows/formkit.h"
#include "windows/messagelabel.h"
#include "windows/shapebox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The controls' places from the window's table, before any text has made a label taller.
const QRect kLabel2 = FormKit::pixels(QRect(480, 480, 2775, 495));
const QRect kLabel3 = FormKit::pixels(QRect(480, 960, 2775, 495));
const QRect kShape1 = FormKit::pixels(QRect(240, 120, 3255, 1455));
const QRect kShape2 = FormKit::pixels(QRect(240, 1680, 3255, 2775));
const QRect kLabel5 = FormKit::pixels(QRect(480, 1800, 2775, 255));
const QRect kLabel7 = FormKit::pixels(QRect(360, 2160, 3015, 855));
const QRect kLabel1 = FormKit::pixels(QRect(480, 3120, 2775, 1200));
const QSize kWindow(FormKit::pixels(CantorixShowError::WidthTwips),
                    FormKit::pixels(CantorixShowError::HeightTwips));

// How much taller than its box the label's text needs it to be.
int growthOf(const QLabel* label, const QRect& box) {
    return std::max(0, label->heightForWidth(box.width()) - box.height());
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
    // A dialog's type, though not modal: X11 platforms give only dialogs, tool windows and the like
    // the transient-for hint that keeps a window in front of its owner.
    : QWidget(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Cantorix Error Message"));
    setFixedSize(kWindow);
    QFont base = font();
    base.setPointSizeF(8.25);
    setFont(base);

    const QColor red(0xFF, 0x00, 0x00);
    Shape1 = new ShapeBox(ShapeBox::Kind::RoundedRectangle, red, 2, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(kShape1);
    Shape2 = new ShapeBox(ShapeBox::Kind::RoundedRectangle, red, 2, this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(kShape2);

    Exit = new QPushButton(QStringLiteral("OK"), this);
    Exit->setObjectName(QStringLiteral("Exit"));
    Exit->setGeometry(FormKit::pixels(QRect(3840, 240, 615, 495)));
    QPalette green = Exit->palette();
    green.setColor(QPalette::Button, QColor(0x00, 0xFF, 0x00));
    Exit->setPalette(green);
    connect(Exit, &QPushButton::clicked, this, &CantorixShowError::onExitClicked);

    const auto sized = [base](qreal pointSize) {
        QFont f = base;
        f.setPointSizeF(pointSize);
        return f;
    };
    struct Text {
        QLabel*& label;
        QString name;
        QRect place;
        QString text;
        qreal pointSize;
    };
    for (const Text& t : std::initializer_list<Text>{
             {Label6, QStringLiteral("Label6"), FormKit::pixels(QRect(3720, 960, 855, 495)),
              QStringLiteral("Click OK to continue"), 8.25},
             {Label4, QStringLiteral("Label4"), FormKit::pixels(QRect(480, 240, 2775, 255)),
              QStringLiteral("SYSTEM MESSAGE"), 9.75},
             {Label2, QStringLiteral("Label2"), kLabel2, QString(), 8.25},
             {Label3, QStringLiteral("Label3"), kLabel3, QString(), 8.25},
             {Label5, QStringLiteral("Label5"), kLabel5, QStringLiteral("CANTORIX MESSAGE"), 9.75},
             {Label7, QStringLiteral("Label7"), kLabel7, QString(), 8.25},
             {Label1, QStringLiteral("Label1"), kLabel1, QString(), 8.25},
         }) {
        t.label = FormKit::dress(new MessageLabel(t.text, this), t.name, sized(t.pointSize), QColor(),
                                 Qt::AlignHCenter | Qt::AlignTop);
        t.label->setWordWrap(true);
        t.label->setGeometry(t.place);
    }
    fitFixedText(Label6);
}

void CantorixShowError::fill(const ErrorTexts& texts) {
    Label2->setText(texts.description);
    Label3->setText(texts.number);
    Label7->setText(texts.context);
    Label1->setText(texts.explanation);
    placeTexts();
}

void CantorixShowError::placeTexts() {
    const int grow2 = growthOf(Label2, kLabel2);
    const int grow7 = growthOf(Label7, kLabel7);
    const int grow1 = growthOf(Label1, kLabel1);
    Label2->setGeometry(kLabel2.adjusted(0, 0, 0, grow2));
    Label3->setGeometry(kLabel3.translated(0, grow2));
    Shape1->setGeometry(kShape1.adjusted(0, 0, 0, grow2));
    Shape2->setGeometry(kShape2.translated(0, grow2).adjusted(0, 0, 0, grow7 + grow1));
    Label5->setGeometry(kLabel5.translated(0, grow2));
    Label7->setGeometry(kLabel7.translated(0, grow2).adjusted(0, 0, 0, grow7));
    Label1->setGeometry(kLabel1.translated(0, grow2 + grow7).adjusted(0, 0, 0, grow1));

    const QSize wanted = kWindow + QSize(0, grow2 + grow7 + grow1);
    if (wanted == size()) return;
    // A window already up keeps its centre where it was, its title bar on the screen.
    const int rise = (wanted.height() - height()) / 2;
    setFixedSize(wanted);
    if (!m_placed) return;
    QPoint at = pos() - QPoint(0, rise);
    if (const QScreen* screen = this->screen()) at.setY(std::max(at.y(), screen->availableGeometry().top()));
    move(at);
}

void CantorixShowError::bringUp(QWidget* owner) {
    // In front of the window whose step failed, and kept there: window managers keep a window above
    // the one it is transient for, where a plain raise may be refused.
    if (owner && owner != this) {
        owner->winId();
        winId();
        QWindow* own = windowHandle();
        if (own && own->transientParent() != owner->windowHandle()) {
            // The hint goes to the window system when the window is shown.
            if (isVisible()) hide();
            own->setTransientParent(owner->windowHandle());
        }
    }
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
