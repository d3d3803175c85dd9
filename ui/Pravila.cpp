#include "Pravila.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "Controls.h"

namespace {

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
    SetWindowFace(this);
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
    Label(Panel1, "Label1", QStringLiteral("Z > 17"), 12, 56);
    Label(Panel1, "Label2", Row("KsiSum > 0", "Ksi1 = e1"), 56, 12);
    Label(Panel1, "Label3", QStringLiteral("KsiSum < 0"), 56, 72);
    Label(Panel1, "Label4", QStringLiteral("Если |e2| < |e1|, тогда Ksi1 = e2"), 120, 52);
    Label(Panel1, "Label5", QStringLiteral("Если |e2| > |e1|, тогда Ksi1 = e1"), 120, 88);

    Panel2 = Panel(this, "Panel2", 0, 128, 291, 126);
    Bevel(Panel2, "Bevel3", 6, 6, 41, 115);
    Bevel(Panel2, "Bevel9", 52, 6, 234, 83);
    Bevel(Panel2, "Bevel10", 112, 12, 169, 33);
    Bevel(Panel2, "Bevel11", 112, 50, 169, 33);
    Bevel(Panel2, "Bevel8", 52, 94, 234, 25);
    Label(Panel2, "Label6", QStringLiteral("Z < 17"), 12, 56);
    Label(Panel2, "Label8", QStringLiteral("KsiSum > 0"), 56, 40);
    Label(Panel2, "Label9", QStringLiteral("Если e2 > e1, тогда Ksi1 = e2"), 120, 22);
    Label(Panel2, "Label10", QStringLiteral("Если e2 < e1, тогда Ksi1 = e1"), 120, 58);
    Label(Panel2, "Label7", Row("KsiSum < 0", "Ksi1 = e2"), 56, 100);

    Panel3 = Panel(this, "Panel3", 0, 256, 291, 37);
    Bevel(Panel3, "Bevel1", 6, 6, 41, 25);
    Bevel(Panel3, "Bevel12", 52, 6, 235, 25);
    Label(Panel3, "Label11", QStringLiteral("Z=17"), 16, 12);
    Label(Panel3, "Label12", Row("KsiSum < 0", "Ksi1 = 0"), 56, 12);

    Button1 = Button(this, "Button1", "Закрыть", 216, 296);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::Button1Click() { hide(); }

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
