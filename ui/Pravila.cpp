#include "Pravila.h"

#include "Main.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace {

QFrame* Frame(
    QWidget* parent, const char* name, QFrame::Shadow shadow, int left, int top, int width, int height)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(1);
    frame->setGeometry(left, top, width, height);
    return frame;
}

// A raised panel without a caption.
QFrame* Panel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return Frame(parent, name, QFrame::Raised, left, top, width, height);
}

// A sunken rectangle; it draws nothing but its edge.
QFrame* Bevel(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return Frame(parent, name, QFrame::Sunken, left, top, width, height);
}

void Text(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
}

// "KsiSum ..." and the rule, 41 blanks apart.
QString Row(const char* sign, const char* rule)
{
    return QString::fromUtf8(sign) + QString(41, u' ') + QString::fromUtf8(rule);
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Правила распределения KsiSum"));
    setFont(SansFont(8));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    // Outer size 301 x 350 with the frame and title bar; placed as designed.
    resize(293, 323);
    move(543, 112);

    // Frames first, so that the texts lie above them.
    Panel1 = Panel(this, "Panel1", 0, 0, 291, 126);
    Bevel(Panel1, "Bevel2", 6, 6, 41, 115);
    Bevel(Panel1, "Bevel4", 52, 6, 234, 25);
    Bevel(Panel1, "Bevel5", 52, 36, 234, 83);
    Bevel(Panel1, "Bevel6", 112, 42, 169, 33);
    Bevel(Panel1, "Bevel7", 112, 80, 169, 33);
    Text(Panel1, "Label1", QStringLiteral("Z > 17"), 12, 56);
    Text(Panel1, "Label2", Row("KsiSum > 0", "Ksi1 = e1"), 56, 12);
    Text(Panel1, "Label3", QStringLiteral("KsiSum < 0"), 56, 72);
    Text(Panel1, "Label4", QStringLiteral("Если |e2| < |e1|, тогда Ksi1 = e2"), 120, 52);
    Text(Panel1, "Label5", QStringLiteral("Если |e2| > |e1|, тогда Ksi1 = e1"), 120, 88);

    Panel2 = Panel(this, "Panel2", 0, 128, 291, 126);
    Bevel(Panel2, "Bevel3", 6, 6, 41, 115);
    Bevel(Panel2, "Bevel9", 52, 6, 234, 83);
    Bevel(Panel2, "Bevel10", 112, 12, 169, 33);
    Bevel(Panel2, "Bevel11", 112, 50, 169, 33);
    Bevel(Panel2, "Bevel8", 52, 94, 234, 25);
    Text(Panel2, "Label6", QStringLiteral("Z < 17"), 12, 56);
    Text(Panel2, "Label8", QStringLiteral("KsiSum > 0"), 56, 40);
    Text(Panel2, "Label9", QStringLiteral("Если e2 > e1, тогда Ksi1 = e2"), 120, 22);
    Text(Panel2, "Label10", QStringLiteral("Если e2 < e1, тогда Ksi1 = e1"), 120, 58);
    Text(Panel2, "Label7", Row("KsiSum < 0", "Ksi1 = e2"), 56, 100);

    Panel3 = Panel(this, "Panel3", 0, 256, 291, 37);
    Bevel(Panel3, "Bevel1", 6, 6, 41, 25);
    Bevel(Panel3, "Bevel12", 52, 6, 235, 25);
    Text(Panel3, "Label11", QStringLiteral("Z=17"), 16, 12);
    Text(Panel3, "Label12", Row("KsiSum < 0", "Ksi1 = 0"), 56, 12);

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(216, 296, 75, 25);
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::Button1Click() { hide(); }
