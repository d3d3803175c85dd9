#pragma once
// The modal boxes of both windows.

#include <QString>

class QWidget;

// The program's name as message boxes show it: the executable's file name up
// to its first full stop, lower case after the first letter.
QString ProgramName();
// The modal message box with an OK button.
void MessageBox(QWidget* parent, const QString& text);
// The general fault report: an error icon, the text with a full stop appended
// when its last character sorts after ".", an OK button.
void ReportFault(QWidget* parent, const QString& text);
