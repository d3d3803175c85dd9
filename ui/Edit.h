#pragma once
// The windows' edit field.

#include <QLineEdit>

// An edit field that selects its whole text when it gets the focus from the
// keyboard or from the program, not from a mouse click.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};
