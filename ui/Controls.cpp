#include "Controls.h"

#include <limits>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "Edit.h"
#include "SpinButton.h"

namespace {

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int SpinWidth = 17;
constexpr int SpinHeight = 20;
constexpr int WindowPoints = 8;

template <class W> W* Place(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QFrame* Frame(
    QWidget* parent, const char* name, QFrame::Shadow shadow, int left, int top, int width, int height)
{
    auto* frame = Place(new QFrame(parent), name, left, top, width, height);
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    return frame;
}

} // namespace

QRect WindowGeometry(const QRect& available, QSize wanted, QSize minimum, double share)
{
    const QSize most(static_cast<int>(available.width() * share), static_cast<int>(available.height() * share));
    // The minimum wins over the share, the area over the minimum.
    const QSize size = wanted.boundedTo(most).expandedTo(minimum).boundedTo(available.size());
    QRect r(QPoint(), size);
    r.moveCenter(available.center());
    return r;
}

QFont SansFont(int points)
{
    // Where "MS Sans Serif" is missing, the faces that usually stand in for it
    // come before the system's default sans-serif face.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
            { QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                QStringLiteral("Helvetica") });
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void SetWindowFace(QWidget* window)
{
    window->setFont(SansFont(WindowPoints));
    QPalette face = window->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    window->setPalette(face);
    window->setAutoFillBackground(true);
}

QGroupBox* Group(
    QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    return Place(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

TEdit* Edit(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* edit = Place(new TEdit(text, parent), name, left, top, width, height);
    // No length limit: a long pasted text is kept whole, not cut at QLineEdit's 32767 characters.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* button = Place(
        new QPushButton(QString::fromUtf8(caption), parent), name, left, top, ButtonWidth, ButtonHeight);
    // A focused button takes Enter itself.
    button->setAutoDefault(true);
    return button;
}

TSpinButton* Spin(QWidget* parent, const char* name, int left, int top)
{
    auto* spin = Place(new TSpinButton(parent), name, left, top, SpinWidth, SpinHeight);
    spin->setFocusPolicy(Qt::NoFocus);
    return spin;
}

QFrame* Panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return Frame(parent, name, QFrame::Raised, left, top, width, height);
}

QFrame* Bevel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return Frame(parent, name, QFrame::Sunken, left, top, width, height);
}
