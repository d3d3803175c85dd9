#pragma once
// The saved report: the memo's text in Windows-1251 with CR LF line ends.

#include <QByteArray>
#include <QString>

#include "SafeFile.h"

// The code page of the report file, as Qt's converters name it.
inline constexpr const char* ReportCodec = "windows-1251";

// A report that cannot be encoded or written.
using TReportFileError = TFileWriteError;

// The bytes of the report file for a memo text whose lines are separated by
// '\n' (as QPlainTextEdit::toPlainText gives them). Throws TReportFileError
// naming the first character that Windows-1251 cannot hold and its line.
QByteArray EncodeReport(const QString& memoText);

// Writes the report file at exactly `path` with WriteFileSafely. Throws
// TReportFileError naming the file and the system's reason, or the character
// that cannot be encoded; on failure an existing file is left as it was.
void WriteReportFile(const QString& path, const QString& memoText);
