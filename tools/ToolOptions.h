#pragma once
// The options of gearmesh-report, from one table: their names, their lines in --help, how their
// values are read and checked, and which of them a batch file may give as columns.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "OutputFormat.h"
#include "Search.h"
#include "ToolCase.h"
#include "ToolStreams.h"

// How a batch file's bytes are read.
enum class TInputEncoding { Utf8, Windows1251 };

// The space of --search, as its own options give it (aw, u, m and the load are case inputs).
struct TSearchOptions {
    bool on = false;
    std::optional<int> mSeries; // 1: the first row, 2: both rows
    std::optional<std::pair<double, double>> mRange; // min <= max
    std::optional<std::array<double, 3>> awRange; // first <= last, step > 0
    std::optional<double> uTolerance; // percent
    int z1Min = SearchDefaults.z1Min, z1Max = SearchDefaults.z1Max; // 1 <= z1Min <= z1Max <= MaxTeeth
    double xStep = SearchDefaults.xStep; // >= MinShiftStep
    std::optional<std::pair<double, double>> x1Range, x2Range; // min <= max
    bool allowWarnings = false;
    bool allShifts = false;
    std::optional<TRankBy> rankBy; // none: DefaultRankBy
    int top = int(SearchDefaults.topN); // 1 ... MaxTopN
};

// Everything the command line says.
struct TOptions {
    TCaseInputs in;
    TCaseSettings cases;
    TOutputFormat format = TOutputFormat::Text;
    std::optional<QString> output, drawing, batch, paper;
    std::optional<QString> design, saveDesign; // the design file read, and the one written
    QJsonObject designKept; // the design read, with the members its version does not know
    TInputEncoding encoding = TInputEncoding::Utf8;
    int jobs = MachineJobs; // threads of a batch or a search
    TSearchOptions search;
    bool help = false;
    bool wrongValue = false; // the error is an option's value: not a number, or outside its range or choices
    bool fileFault = false; // the error is the design file's: it cannot be read or holds no design
    QStringList given; // the names of the options given, without the dashes
};

// Where an option applies.
enum class TScope {
    Case, // the inputs of one case: an option of a single case and a column of a batch file
    Single, // a single case only
    Batch, // --batch only
    Search, // --search only
    Any,
};

struct TOption {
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
    bool inSearch = false; // an option of another scope that --search takes too
};

// The option of a name without the dashes; nullptr for none.
const TOption* FindOption(const QString& name);

// What the case inputs of a single case (its options) or a batch (its header's columns) lack
// or hold in conflict: `has` tells which are there. A pair is given by aw, u and m, or by its
// data m, z1, z2, x1 and x2 without aw, u and ksi1.
struct TCaseInputsFault {
    const TOption* option; // missing, or in conflict with `with`
    const TOption* with = nullptr;
};
std::optional<TCaseInputsFault> CaseInputsFault(const std::function<bool(const TOption&)>& has);

// A load input only the strength reads (all but width, grade and the allowances).
bool StrengthOnly(const TOption& option);

// Every option, in the order of --help.
std::span<const TOption> AllOptions();

// `text` with the names in braces of the options' limits and defaults ("{MaxTopN}", "{Z1Min}", ...)
// replaced by the values of the constants that hold them.
QString FilledIn(QString text);
// An option's text in --help, filled in.
QString OptionHelp(const TOption& option);

// The forms of the command line in the synopsis, each written by `option` for an option with
// its value's name (empty for a switch) and by `literal` for the text around them.
std::vector<QString> WriteSynopsis(const std::function<QString(const TOption&, QStringView value)>& option,
    const std::function<QString(QStringView text)>& literal);

// The text of --help.
QByteArray UsageText();
// The message of a usage error: the reason and the line that points to --help.
QByteArray UsageError(const QString& reason);

// Reads the command line; the reason when it is wrong (a usage error). An option given twice
// takes its last value. With --design, the design file's inputs are read first and the case
// options given override them (a pair of the other kind replaces the design's).
std::optional<QString> ParseArgs(const QStringList& args, TOptions& o);
