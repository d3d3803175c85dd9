#pragma once
// "Пара…": a pair given by its data, as a drawing gives it (m, z1, z2, x1, x2), typed as texts
// with the window's decimal separator.

#include <functional>

#include <QDialog>

#include "CasePipeline.h"

class QLineEdit;
class QPushButton;

class TGivenPairDialog : public QDialog {
    Q_OBJECT

public:
    // Enters the texts' pair into the calculation; false when it was refused (it has said why),
    // and the dialog stays open with the texts as typed.
    using TEnter = std::function<bool(const TGivenTexts&)>;
    TGivenPairDialog(TEnter enter, QWidget* parent = nullptr);

    void SetTexts(const TGivenTexts& texts);
    TGivenTexts Texts() const;

    // OK: the pair entered, or the dialog kept open.
    void accept() override;

    // The controls; each has its member's name as objectName.
    QLineEdit* edGivenM = nullptr;
    QLineEdit* edGivenZ1 = nullptr;
    QLineEdit* edGivenZ2 = nullptr;
    QLineEdit* edGivenX1 = nullptr;
    QLineEdit* edGivenX2 = nullptr;
    QPushButton* btGivenOk = nullptr;
    QPushButton* btGivenCancel = nullptr;

private:
    TEnter enter_;
};
