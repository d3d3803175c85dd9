// "Сохранить" and "Печать": the report memo to a file and to the default printer.
#include "Main.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ReportFile.h"
#include "ReportPrinter.h"

QFileDialog* TForm1::SaveDialog()
{
    if (!SaveDialog1) {
        // Qt's own dialog: no title, filter or default suffix of ours, no question before replacing.
        SaveDialog1 = new QFileDialog(this);
        SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
        SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
        SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog1->setFileMode(QFileDialog::AnyFile);
        SaveDialog1->setSizeGripEnabled(true);
    }
    return SaveDialog1;
}

void TForm1::btSaveClick()
{
    SaveDialog();
    if (!lastSavedPath_.isEmpty()) {
        SaveDialog1->selectFile(lastSavedPath_);
    } else if (auto* name = SaveDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // Nothing saved yet in this run: no name is offered, not even one that failed.
        name->clear();
    }
    if (SaveDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = SaveDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    WriteReportFile(path, mmOutPut->toPlainText());
    lastSavedPath_ = path;
}

void TForm1::btPrintClick() { PrintMemo(*mmOutPut); }
