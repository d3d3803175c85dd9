#pragma once
// The options of gearmesh-report, from one table: their names, their lines in --help, how their
// values are read and checked, and which of them a batch file may give as columns.

#include <functional>
#include <optional>
#include <span>

#include <QString>
#include <QStringList>

#include "ToolCase.h"

enum class TOutputFormat { Text, Json, Csv };

// How a batch file's bytes are read.
enum class TInputEncoding { Utf8, Windows1251 };

// Everything the command line says.
struct TOptions {
    TCaseInputs in;
    TCaseSettings cases;
    TOutputFormat format = TOutputFormat::Text;
    std::optional<QString> output, drawing, batch, paper;
    TInputEncoding encoding = TInputEncoding::Utf8;
    int jobs = 1;
    bool help = false;
    QStringList given; // the names of the options given, without the dashes
};

// Where an option applies.
enum class TScope {
    Case, // the inputs of one case: an option of a single case and a column of a batch file
    Single, // a single case only
    Batch, // --batch only
    Any,
};

struct TOptionSpec {
    const char* name; // without the dashes; a case option's column has this name
    const char* value; // the value's name in --help; nullptr for a switch
    const char* help; // its text in --help; "\n" starts another line
    TScope scope;
    // A case input from `text`; `shownAs` names the option or column in the reason returned
    // when the text is wrong.
    std::optional<QString> (*toCase)(TCaseInputs& in, const QString& text, const QString& shownAs) = nullptr;
    // A setting of the run; the reason when the text is wrong.
    std::optional<QString> (*toRun)(TOptions& o, const QString& text) = nullptr;
    // An empty batch field is a given empty text (else it is as if the column were not there).
    bool emptyIsGiven = false;
    bool required = false; // by a single case
    bool freeText = false; // not a number: toCase checks its characters itself
};

// Every option, in the order of --help.
std::span<const TOptionSpec> OptionTable();
// The case options, which are also the columns a batch file may name.
std::span<const TOptionSpec* const> CaseOptions();
// The option of a name without the dashes; nullptr for none.
const TOptionSpec* FindOption(const QString& name);

// What the case inputs of a single case (its options) or a batch (its header's columns) lack
// or hold in conflict: `has` tells which are there. A pair is given by aw, u and m, or by its
// data m, z1, z2, x1 and x2 without aw, u and ksi1.
struct TCaseInputsFault {
    const TOptionSpec* option; // missing, or in conflict with `with`
    const TOptionSpec* with = nullptr;
};
std::optional<TCaseInputsFault> CaseInputsFault(const std::function<bool(const TOptionSpec&)>& has);

// A load input only the strength reads (all but width, grade and the allowances).
bool StrengthOnly(const TOptionSpec& spec);

// The text of --help.
QByteArray UsageText();

// Reads the command line; the reason when it is wrong (a usage error).
std::optional<QString> ParseArgs(const QStringList& args, TOptions& o);
