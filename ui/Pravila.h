#pragma once
#include <QWidget>
class TForm2 : public QWidget {
    Q_OBJECT
};
