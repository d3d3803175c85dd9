// gearmesh-report-man PAGE TEXTS OUT: the manual page of gearmesh-report, PAGE with its lines
// ".\" <synopsis>" and ".\" <options>" replaced by the synopsis and the list of the options, made
// from the option table; TEXTS holds an option's text after a line ".\" --NAME" (else the option
// gets its line of --help). Run by the build; an unknown name in TEXTS fails it.
#include <cstdio>
#include <map>

#include <QFile>
#include <QStringList>

#include "Batch.h"
#include "ToolOptions.h"

namespace {

// Text as roff reads it in a filled paragraph.
QString Roff(QStringView text)
{
    QString out = text.toString();
    out.replace(u'\\', QStringLiteral("\\e")).replace(u'-', QStringLiteral("\\-"));
    return out;
}

QString Bold(QStringView text) { return QStringLiteral("\\fB") + Roff(text) + QStringLiteral("\\fR"); }
QString Italic(QStringView text) { return QStringLiteral("\\fI") + Roff(text) + QStringLiteral("\\fR"); }

QString Tag(const TOption& option, QStringView value)
{
    const QString name = Bold(QStringLiteral("--") + QLatin1StringView(option.name));
    return value.isEmpty() ? name : name + QStringLiteral("\\~") + Italic(value.toString().toLower());
}

QString Synopsis()
{
    QStringList forms;
    for (const QString& form : WriteSynopsis(Tag, [](QStringView text) { return Roff(text); }))
        forms += QStringLiteral(".B gearmesh\\-report\n") + form;
    // Left-adjusted and not hyphenated, as a command line reads.
    return QStringLiteral(".nh\n.ad l\n") + forms.join(QStringLiteral("\n.br\n")) + QStringLiteral("\n.ad\n.hy");
}

// The batch's columns: the case options.
QString Columns()
{
    QStringList names;
    for (const TOption& option : AllOptions()) {
        if (option.scope == TScope::Case)
            names += Bold(QString::fromLatin1(option.name));
    }
    return names.join(QStringLiteral(", "));
}

QString Options(const std::map<QString, QString>& texts)
{
    QString out;
    for (const TOption& option : AllOptions()) {
        out += QStringLiteral(".TP\n") + Tag(option, QString::fromLatin1(option.value))
            + u'\n';
        const auto text = texts.find(QLatin1StringView(option.name));
        if (text != texts.end()) {
            out += text->second;
            continue;
        }
        QString help = OptionHelp(option).replace(u'\n', u' ');
        help[0] = help[0].toUpper();
        out += Roff(help) + (help.endsWith(u'.') ? QString() : QStringLiteral(".")) + u'\n';
    }
    out.chop(1); // the line of the marker ends it
    return out;
}

bool Read(const char* path, QString& text)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(f.readAll());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QString page, textsFile;
    if (argc != 4 || !Read(argv[1], page) || !Read(argv[2], textsFile)) {
        std::fprintf(stderr, "usage: gearmesh-report-man PAGE TEXTS OUT (both readable)\n");
        return 1;
    }
    const QString marker = QStringLiteral(".\\\" --");
    std::map<QString, QString> texts;
    QString* current = nullptr;
    for (const QString& line : textsFile.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(marker)) {
            const QString name = line.mid(marker.size());
            if (!FindOption(name)) {
                std::fprintf(stderr, "gearmesh-report-man: %s names no option\n", qPrintable(line));
                return 1;
            }
            current = &texts[name];
        } else if (current)
            *current += line + u'\n';
    }
    const QString columns = Columns();
    for (auto& [name, text] : texts)
        text = FilledIn(text)
                   .replace(QStringLiteral("{Columns}"), columns)
                   .replace(QStringLiteral("{MaxRowKiB}"), QString::number(MaxRecordBytes / 1024));
    page.replace(QStringLiteral(".\\\" <synopsis>"), Synopsis());
    page.replace(QStringLiteral(".\\\" <options>"), Options(texts));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) != page.toUtf8().size() || !out.flush()) {
        std::fprintf(stderr, "gearmesh-report-man: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
