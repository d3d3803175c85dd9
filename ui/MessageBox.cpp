#include "MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

QString ProgramName()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString name = file.left(file.indexOf(u'.'));
    return name.left(1).toUpper() + name.mid(1).toLower();
}

void MessageBox(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, ProgramName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void ReportFault(QWidget* parent, const QString& text)
{
    QString shown = text;
    if (!shown.isEmpty() && shown.back().unicode() > u'.')
        shown += u'.';
    QMessageBox box(QMessageBox::Critical, ProgramName(), shown, QMessageBox::Ok, parent);
    box.exec();
}
