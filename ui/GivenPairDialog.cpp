#include "GivenPairDialog.h"

#include <utility>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide enough for a shift typed to many decimals.
constexpr int FieldWidth = 120;

QLineEdit* Field(QFormLayout* form, const char* name, const char* label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(FieldWidth);
    form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

} // namespace

TGivenPairDialog::TGivenPairDialog(TEnter enter, QWidget* parent)
    : QDialog(parent)
    , enter_(std::move(enter))
{
    setObjectName(QStringLiteral("GivenPairDialog"));
    setWindowTitle(QStringLiteral("Пара по ее данным"));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Межцентровое расстояние aw и передаточное отношение u следуют из данных пары."));
    note->setObjectName(QStringLiteral("lbGivenNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    edGivenM = Field(form, "edGivenM", "Модуль m");
    edGivenZ1 = Field(form, "edGivenZ1", "Число зубьев z1");
    edGivenZ2 = Field(form, "edGivenZ2", "Число зубьев z2");
    edGivenX1 = Field(form, "edGivenX1", "Смещение x1");
    edGivenX2 = Field(form, "edGivenX2", "Смещение x2");
    layout->addLayout(form);
    auto* box = new QDialogButtonBox;
    btGivenOk = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btGivenOk->setObjectName(QStringLiteral("btGivenOk"));
    btGivenOk->setDefault(true);
    btGivenCancel = box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    btGivenCancel->setObjectName(QStringLiteral("btGivenCancel"));
    connect(box, &QDialogButtonBox::accepted, this, &TGivenPairDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TGivenPairDialog::reject);
    layout->addWidget(box);
}

void TGivenPairDialog::SetTexts(const TGivenTexts& texts)
{
    edGivenM->setText(texts.m);
    edGivenZ1->setText(texts.z1);
    edGivenZ2->setText(texts.z2);
    edGivenX1->setText(texts.x1);
    edGivenX2->setText(texts.x2);
}

TGivenTexts TGivenPairDialog::Texts() const
{
    return { edGivenM->text(), edGivenZ1->text(), edGivenZ2->text(), edGivenX1->text(), edGivenX2->text() };
}

void TGivenPairDialog::accept()
{
    if (enter_(Texts()))
        QDialog::accept();
}
