#pragma once
// The saved report: the memo's text in Windows-1251 with CR LF line ends.

#include <stdexcept>

#include <QByteArray>
#include <QString>

class TReportFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the report file for a memo text whose lines are separated by
// '\n' (as QPlainTextEdit::toPlainText gives them). Throws TReportFileError
// naming the first character that Windows-1251 cannot hold and its line.
QByteArray EncodeReport(const QString& memoText);

// Writes the report file at exactly `path`, replacing an existing file only
// once every byte is written. Throws TReportFileError naming the file and the
// system's reason; on failure an existing file is left as it was.
void WriteReportFile(const QString& path, const QString& memoText);
