#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QString::fromUtf8("Расчет параметров зубчатого зацепления"));
    w.resize(782, 487);
    w.show();
    return app.exec();
}
