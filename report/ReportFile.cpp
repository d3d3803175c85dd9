#include "ReportFile.h"

#include <QStringEncoder>

#include "PlainText.h"

namespace {


QStringEncoder NewEncoder()
{
    QStringEncoder encoder(ReportCodec);
    if (!encoder.isValid())
        throw TReportFileError("Кодировка Windows-1251 недоступна: отчет не может быть записан");
    return encoder;
}

// The encoder keeps a high surrogate at the end for a next piece of text: here there is none.
bool EndsInHalfPair(QStringView text) { return !text.isEmpty() && text.back().isHighSurrogate(); }

bool Encodable(QStringView text)
{
    QStringEncoder encoder = NewEncoder();
    const QByteArray bytes = encoder.encode(text); // the encoding runs when the result is taken
    return !encoder.hasError() && !EndsInHalfPair(text);
}

// Moves a cut between the two halves of a surrogate pair to after the pair.
qsizetype CodePointEnd(QStringView text, qsizetype k)
{
    if (k > 0 && k < text.size() && text[k - 1].isHighSurrogate() && text[k].isLowSurrogate())
        ++k;
    return k;
}

// The error for the first character of `text` that Windows-1251 cannot hold; `text` has one.
TReportFileError Unencodable(QStringView text)
{
    // The shortest prefix that fails ends with the offending character.
    qsizetype good = 0, bad = text.size();
    while (bad - good > 1) {
        const qsizetype mid = CodePointEnd(text, good + (bad - good) / 2);
        if (mid >= bad)
            break;
        if (Encodable(text.first(mid)))
            good = mid;
        else
            bad = mid;
    }
    qsizetype start = bad - 1;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
        --start;
    const QStringView ch = text.sliced(start, bad - start);
    const char32_t code = ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
    const qsizetype line = text.first(start).count(u'\n') + 1;

    QString shown = CodePointText(code);
    if (!QChar::isSurrogate(code))
        shown = QLatin1Char('"') + ch.toString() + QLatin1String("\" (") + shown + QLatin1Char(')');
    const QString msg = QStringLiteral("Символ %1 в строке %2 нельзя записать в кодировке Windows-1251")
                            .arg(shown)
                            .arg(line);
    return TReportFileError(msg.toStdString());
}

} // namespace

QByteArray EncodeReport(const QString& memoText)
{
    QStringEncoder encoder = NewEncoder();
    QString text = memoText;
    text.replace(u'\n', QLatin1String("\r\n"));
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || EndsInHalfPair(text))
        throw Unencodable(memoText);
    return bytes;
}

void WriteReportFile(const QString& path, const QString& memoText)
{
    WriteFileSafely(path, EncodeReport(memoText));
}
