// The reference for start-up: a bare Qt Widgets window of the main window's
// size with the same font set-up, up to its first paint; then it quits.
// Built a second time with BARE_WINDOW_LABEL, the window holds one label, so
// the font is loaded and text is shaped and drawn as in any window with text.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include "FirstPaint.h"

int main(int argc, char** argv)
{
    const std::int64_t start = MonotonicNs();
    QApplication app(argc, argv);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
        { QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica") });
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Расчет параметров зубчатого зацепления"));
    window.resize(782, 487);
    window.setFont(font);
#ifdef BARE_WINDOW_LABEL
    auto* label = new QLabel(QStringLiteral("Автор расчета"), &window);
    label->move(8, 8);
    label->adjustSize();
#endif
    QuitAfterFirstPaint(window, start);
    window.show();
    return app.exec();
}
