#pragma once
// The rules window: the table of how the sum of the shift coefficients is
// distributed between the two gears.

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // The controls; each has its member's name as objectName.
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    // Escape closes the window as "Закрыть" does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // "Закрыть": hides the window; it keeps its position and size.
    void Button1Click();
};
