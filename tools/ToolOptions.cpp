#include "ToolOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Accuracy.h"
#include "DesignFile.h"
#include "InputDomains.h"
#include "TextToFloat.h"
#include "Texts.h"
#include "ToolStreams.h"

namespace {

constexpr qsizetype HelpColumn = 23; // where the texts of --help start

// The forms of the command line: "--name" is an option of the table with its value's name, or
// the name after "=" in its place; the rest is written as it stands. A line of the synopsis
// breaks only at a space outside brackets.
constexpr const char* SynopsisForms[] = {
    "--aw --u --m [--author] [--z1] [--z2] [--ksi1] [--recalc] [--koef] [--sep] [--checks] [--format=text|json] "
    "[--output] [--drawing [--paper]] [--strength=LOAD...] [--grade] [--allowance1] ...",
    "--m --z1 --z2 --x1 --x2 [the same options]",
    "--design [the same options] [--save-design]",
    "--search --u=U (--m=M | --m-series | --m-range) [--aw=A | --aw-range] [--z1-range] [--x-step] [--x-range1] [--x-range2] "
    "[--all-shifts] [--sort] [--top] "
    "[--strength=LOAD...] [--format=F] [--jobs]",
    "--batch [--format=text|json|csv] [--jobs] [--recalc] [--sep] [--checks] [--strength] [--encoding]",
    "--help | --version",
};
constexpr qsizetype SynopsisWidth = 88;

const char* const Description
    = "\n"
      "Writes the report of one calculation of a spur gear pair, as the window writes it after\n"
      "\"Ввод\" and \"Расчет\" on an empty report. An option given twice takes its last value.\n"
      "\n";

const char* const ExitStatus
    = "\n"
      "Exit status: 0 done; 1 the calculation refused, an option's value that is not a number, a\n"
      "number outside its range or a word not among its choices, a pair that cannot exist, a\n"
      "drawing that cannot be made or a file that cannot be written; 2 an arithmetic fault; 64 a\n"
      "wrong command line (an unknown option, a missing value, options that do not go together)\n"
      "or batch header. On status 1 and 2 the lines written before the failure are\n"
      "on standard output and the reason on standard error, and no file named by --output or\n"
      "--drawing is written: they are all written or none. A batch goes on after a row that\n"
      "fails, gives its message in that row and exits with the worst status of its rows.\n"
      "A search exits with 0 when it keeps a variant and 1 when it keeps none.\n";

QString Quote(const QString& text) { return u'"' + text + u'"'; }

QString Bound(double v) { return QString::fromStdString(DomainNumber(v)); }

constexpr const char* Load(TLoadField f) { return LoadFieldName(f); }

// ---- Case inputs ----

// A text kept as typed: the case reads it as the window reads its field.
template <std::optional<QString> TCaseInputs::*Text>
std::optional<QString> SetText(TCaseInputs& in, const QString& text, const QString&)
{
    in.*Text = text;
    return std::nullopt;
}


// A load or accuracy input, read with the run's decimal separator when the case runs.
template <TLoadField F> std::optional<QString> SetLoad(TCaseInputs& in, const QString& text, const QString&)
{
    in.load[std::size_t(F)] = text;
    return std::nullopt;
}

// The author goes into the report's lines and the drawing's files.
std::optional<QString> SetAuthor(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    if (const auto fault = FreeTextFault(text))
        return shownAs + QStringLiteral(": ") + *fault;
    in.author = text;
    return std::nullopt;
}

// A tooth number is a whole number within its domain.
std::optional<QString> ToothNumber(std::optional<std::int32_t>& z, const QString& text, const QString& shownAs)
{
    const auto n = ParseInt32(text);
    if (!n)
        return NotWholeNumber(shownAs, text);
    if (!TeethDomain.Holds(*n))
        return QStringLiteral("%1 takes a number of teeth from %2 to %3, not %4")
            .arg(shownAs)
            .arg(Bound(TeethDomain.min), Bound(TeethDomain.max))
            .arg(Quote(text));
    z = n;
    return std::nullopt;
}
std::optional<QString> SetZ1(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    return ToothNumber(in.z1, text, shownAs);
}
std::optional<QString> SetZ2(TCaseInputs& in, const QString& text, const QString& shownAs)
{
    return ToothNumber(in.z2, text, shownAs);
}

// ---- Settings of the run ----

template <bool TCaseSettings::*Switch> std::optional<QString> SetSwitch(TOptions& o, const QString&)
{
    o.cases.*Switch = true;
    return std::nullopt;
}

// A file or a name, checked where it is used.
template <std::optional<QString> TOptions::*Name> std::optional<QString> SetName(TOptions& o, const QString& text)
{
    o.*Name = text;
    return std::nullopt;
}

std::optional<QString> SetHelp(TOptions& o, const QString&)
{
    o.help = true;
    return std::nullopt;
}

// Only the two separators the report knows: any other character would be read as a digit, a
// sign or an exponent, or break the report's lines.
std::optional<QString> SetSep(TOptions& o, const QString& text)
{
    if (text != u"." && text != u",")
        return QStringLiteral("--sep takes \".\" or \",\", not %1").arg(Quote(text));
    o.cases.sep = text[0];
    return std::nullopt;
}

std::optional<QString> SetFormat(TOptions& o, const QString& text)
{
    constexpr std::pair<const char16_t*, TOutputFormat> names[]
        = { { u"text", TOutputFormat::Text }, { u"json", TOutputFormat::Json }, { u"csv", TOutputFormat::Csv } };
    for (const auto& [name, format] : names) {
        if (text == QStringView(name)) {
            o.format = format;
            return std::nullopt;
        }
    }
    return QStringLiteral("--format takes text, json or csv, not %1").arg(Quote(text));
}

std::optional<QString> SetEncoding(TOptions& o, const QString& text)
{
    const QString name = text.toLower();
    if (name == u"utf-8" || name == u"utf8")
        o.encoding = TInputEncoding::Utf8;
    else if (name == u"windows-1251" || name == u"cp1251")
        o.encoding = TInputEncoding::Windows1251;
    else
        return QStringLiteral("--encoding takes utf-8 or windows-1251, not %1").arg(Quote(text));
    return std::nullopt;
}

std::optional<QString> SetJobs(TOptions& o, const QString& text)
{
    const auto n = ParseInt32(text);
    if (!n || *n < 1 || *n > MaxJobs)
        return QStringLiteral("--jobs takes a number of threads from 1 to %1, not %2").arg(MaxJobs).arg(Quote(text));
    o.jobs = *n;
    return std::nullopt;
}

// ---- The space of --search ----

std::optional<QString> SetSearch(TOptions& o, const QString&)
{
    o.search.on = true;
    return std::nullopt;
}

std::optional<QString> SetAllowWarnings(TOptions& o, const QString&)
{
    o.search.allowWarnings = true;
    return std::nullopt;
}

std::optional<QString> SetAllShifts(TOptions& o, const QString&)
{
    o.search.allShifts = true;
    return std::nullopt;
}

// `count` numbers separated by commas; nothing when the text is not that.
std::optional<std::vector<double>> NumberList(const QString& text, qsizetype count)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> out;
    for (const QString& part : parts) {
        const std::optional<double> v = TextToFloat(part, u'.');
        if (!v)
            return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

std::optional<QString> SetMSeries(TOptions& o, const QString& text)
{
    if (text != u"1" && text != u"2")
        return QStringLiteral("--m-series takes 1 (the first row) or 2 (both rows), not %1").arg(Quote(text));
    o.search.mSeries = text == u"1" ? 1 : 2;
    return std::nullopt;
}

// The ranges' values are checked against their domains by the search, as its other inputs.
std::optional<QString> SetMRange(TOptions& o, const QString& text)
{
    const auto v = NumberList(text, 2);
    if (!v || (*v)[0] > (*v)[1])
        return QStringLiteral("--m-range takes MIN,MAX, two modules in mm with MIN <= MAX, not %1").arg(Quote(text));
    o.search.mRange = std::pair { (*v)[0], (*v)[1] };
    return std::nullopt;
}

// --x-range1 and --x-range2: MIN,MAX with MIN <= MAX.
template <int Gear> std::optional<QString> SetXRange(TOptions& o, const QString& text)
{
    const auto v = NumberList(text, 2);
    if (!v || (*v)[0] > (*v)[1])
        return QStringLiteral("--x-range%1 takes MIN,MAX, two shift coefficients with MIN <= MAX, not %2")
            .arg(Gear)
            .arg(Quote(text));
    (Gear == 1 ? o.search.x1Range : o.search.x2Range) = std::pair { (*v)[0], (*v)[1] };
    return std::nullopt;
}

std::optional<QString> SetAwRange(TOptions& o, const QString& text)
{
    const auto v = NumberList(text, 3);
    if (!v || (*v)[1] < (*v)[0] || !Positive((*v)[2]))
        return QStringLiteral("--aw-range takes A,B,STEP in mm with A <= B and STEP > 0, not %1").arg(Quote(text));
    o.search.awRange = std::array { (*v)[0], (*v)[1], (*v)[2] };
    return std::nullopt;
}

std::optional<QString> SetUTolerance(TOptions& o, const QString& text)
{
    const std::optional<double> v = TextToFloat(text, u'.');
    if (!v || !(*v >= 0.0 && *v < 100.0))
        return QStringLiteral("--u-tolerance takes a percentage from 0 to less than 100, not %1").arg(Quote(text));
    o.search.uTolerance = v;
    return std::nullopt;
}

std::optional<QString> SetZ1Range(TOptions& o, const QString& text)
{
    const QStringList parts = text.split(u',');
    const auto a = parts.size() == 2 ? ParseInt32(parts[0].trimmed()) : std::nullopt;
    const auto b = parts.size() == 2 ? ParseInt32(parts[1].trimmed()) : std::nullopt;
    if (!a || !b || *a < 1 || *b < *a || *b > MaxTeeth)
        return QStringLiteral("--z1-range takes A,B, tooth numbers with 1 <= A <= B <= %1, not %2")
            .arg(MaxTeeth)
            .arg(Quote(text));
    o.search.z1Min = *a;
    o.search.z1Max = *b;
    return std::nullopt;
}

std::optional<QString> SetXStep(TOptions& o, const QString& text)
{
    const std::optional<double> v = TextToFloat(text, u'.');
    if (!v || !std::isfinite(*v) || *v < MinShiftStep)
        return QStringLiteral("--x-step takes a step of the shifts of at least %1, not %2")
            .arg(Bound(MinShiftStep), Quote(text));
    o.search.xStep = *v;
    return std::nullopt;
}

std::optional<QString> SetSort(TOptions& o, const QString& text)
{
    constexpr std::pair<const char16_t*, TRankBy> names[] = { { u"safety", TRankBy::Safety },
        { u"contact", TRankBy::ContactRatio }, { u"size", TRankBy::Size }, { u"sliding", TRankBy::Sliding },
        { u"ratio", TRankBy::RatioDeviation } };
    for (const auto& [name, by] : names) {
        if (text == QStringView(name)) {
            o.search.rankBy = by;
            return std::nullopt;
        }
    }
    return QStringLiteral("--sort takes safety, contact, size, sliding or ratio, not %1").arg(Quote(text));
}

std::optional<QString> SetTop(TOptions& o, const QString& text)
{
    const auto n = ParseInt32(text);
    if (!n || *n < 1 || std::size_t(*n) > MaxTopN)
        return QStringLiteral("--top takes a number of variants from 1 to %1, not %2").arg(MaxTopN).arg(Quote(text));
    o.search.top = *n;
    return std::nullopt;
}

// A row of the table that --search takes too.
constexpr TOption InSearch(TOption option)
{
    option.inSearch = true;
    return option;
}

// clang-format off
constexpr TOption Options[] = {
    InSearch({ "aw", "TEXT", "centre distance, as typed into the window", TScope::Case, SetText<&TCaseInputs::aw>, nullptr, true, true }),
    InSearch({ "u", "TEXT", "gear ratio, as typed into the window", TScope::Case, SetText<&TCaseInputs::u>, nullptr, true, true }),
    InSearch({ "m", "TEXT", "module, as typed into the window", TScope::Case, SetText<&TCaseInputs::m>, nullptr, true, true }),
    { "author", "TEXT", "the author of the calculation (default \"Автор\"); no control characters\n"
                        "but a tab", TScope::Case, SetAuthor, nullptr, true, false, true },
    { "z1", "N", "then set the tooth numbers (whole numbers) and distribute the shift for", TScope::Case, SetZ1 },
    { "z2", "N", "the new pair", TScope::Case, SetZ2 },
    { "ksi1", "TEXT", "then type TEXT as ksi1", TScope::Case, SetText<&TCaseInputs::ksi1> },
    { "recalc", nullptr, "then recalculate (implied by --z1, --z2 and --ksi1)", TScope::Any, nullptr, SetSwitch<&TCaseSettings::recalc> },
    { "koef", "TEXT", "then append the dimensions scaled by TEXT", TScope::Case, SetText<&TCaseInputs::koef> },
    { "x1", "X1", "with --m, --z1, --z2 and --x2 and without --aw and --u: the pair given by\n"
                  "its data, its centre distance from the shifts", TScope::Case, SetText<&TCaseInputs::x1>, nullptr, true },
    { "x2", "X2", "the wheel's profile-shift coefficient of that pair", TScope::Case, SetText<&TCaseInputs::x2>, nullptr, true },
    { "sep", "C", "the decimal separator for reading and writing, \".\" (the default) or \",\"",
      TScope::Any, nullptr, SetSep },
    { "checks", nullptr, "append the design checks and the gear data table to the report", TScope::Any,
      nullptr, SetSwitch<&TCaseSettings::checks> },
    InSearch({ "strength", nullptr, "append the load capacity by ISO 6336, method B (needs the load:\n"
                           "--torque or --power, --speed, --width, the materials)", TScope::Any,
      nullptr, SetSwitch<&TCaseSettings::strength> }),
    InSearch({ Load(TLoadField::torque), "NM", "pinion torque, N·m", TScope::Case, SetLoad<TLoadField::torque> }),
    InSearch({ Load(TLoadField::power), "KW", "or the power, kW", TScope::Case, SetLoad<TLoadField::power> }),
    InSearch({ Load(TLoadField::speed), "RPM", "pinion speed, 1/min", TScope::Case, SetLoad<TLoadField::speed> }),
    InSearch({ Load(TLoadField::width), "MM", "face width b, mm", TScope::Case, SetLoad<TLoadField::width> }),
    InSearch({ Load(TLoadField::ka), "KA", "application factor (default {Ka})", TScope::Case, SetLoad<TLoadField::ka> }),
    InSearch({ Load(TLoadField::life), "H", "required life, hours (default {Life})", TScope::Case,
      SetLoad<TLoadField::life> }),
    InSearch({ Load(TLoadField::material1), "NAME", "pinion material from the table, e.g. 18CrNiMo7-6, 42CrMo4,\n"
                                          "C45, \"сталь 45\", 40Х, 20ХН3А", TScope::Case,
      SetLoad<TLoadField::material1>, nullptr, false, false, true }),
    InSearch({ Load(TLoadField::material2), "NAME", "wheel material", TScope::Case, SetLoad<TLoadField::material2>,
      nullptr, false, false, true }),
    InSearch({ Load(TLoadField::sigmaHlim1), "MPA", "contact endurance limit of the pinion (overrides the\n"
                                           "table's)", TScope::Case, SetLoad<TLoadField::sigmaHlim1> }),
    InSearch({ Load(TLoadField::sigmaHlim2), "MPA", "of the wheel", TScope::Case, SetLoad<TLoadField::sigmaHlim2> }),
    InSearch({ Load(TLoadField::sigmaFlim1), "MPA", "bending endurance limit of the pinion", TScope::Case,
      SetLoad<TLoadField::sigmaFlim1> }),
    InSearch({ Load(TLoadField::sigmaFlim2), "MPA", "of the wheel", TScope::Case, SetLoad<TLoadField::sigmaFlim2> }),
    InSearch({ Load(TLoadField::treatment1), "T", "pinion heat treatment: case, through, nitrided or normalized",
      TScope::Case, SetLoad<TLoadField::treatment1> }),
    InSearch({ Load(TLoadField::treatment2), "T", "of the wheel", TScope::Case, SetLoad<TLoadField::treatment2> }),
    InSearch({ Load(TLoadField::rzFlank), "UM", "flank roughness Rz, um (default {RzFlank})", TScope::Case,
      SetLoad<TLoadField::rzFlank> }),
    InSearch({ Load(TLoadField::rzRoot), "UM", "root roughness Rz, um (default {RzRoot})", TScope::Case,
      SetLoad<TLoadField::rzRoot> }),
    InSearch({ Load(TLoadField::oilNu40), "MM2S", "oil viscosity at 40 °C, mm2/s (default {Nu40})", TScope::Case,
      SetLoad<TLoadField::oilNu40> }),
    InSearch({ Load(TLoadField::shMin), "S", "minimum safety factor for pitting (default {ShMin})", TScope::Case,
      SetLoad<TLoadField::shMin> }),
    InSearch({ Load(TLoadField::sfMin), "S", "minimum safety factor for bending (default {SfMin})", TScope::Case,
      SetLoad<TLoadField::sfMin> }),
    InSearch({ Load(TLoadField::allowance1), "UP,LOW", "pinion tooth thickness allowances, mm (e.g. -0.095,-0.145;\n"
                                              "UP;LOW with --sep ,): the span limits", TScope::Case,
      SetLoad<TLoadField::allowance1> }),
    InSearch({ Load(TLoadField::allowance2), "UP,LOW", "of the wheel; with both, the backlash range",
      TScope::Case, SetLoad<TLoadField::allowance2> }),
    InSearch({ Load(TLoadField::awAllowance), "MM", "centre distance allowance ±MM for the backlash range\n"
                                           "(default {AwAllowance})", TScope::Case, SetLoad<TLoadField::awAllowance> }),
    InSearch({ Load(TLoadField::grade), "A", "ISO 1328-1:2013 flank tolerance class {GradeMin}-{GradeMax} (default {Grade}); with\n"
                                    "it, or --width or an allowance, the tolerances", TScope::Case,
      SetLoad<TLoadField::grade> }),
    InSearch({ Load(TLoadField::kv), "K", "dynamic factor KV given instead of computed", TScope::Case,
      SetLoad<TLoadField::kv> }),
    InSearch({ Load(TLoadField::khb), "K", "face load factor KHbeta given", TScope::Case, SetLoad<TLoadField::khb> }),
    InSearch({ Load(TLoadField::kfb), "K", "face load factor KFbeta given", TScope::Case, SetLoad<TLoadField::kfb> }),
    InSearch({ Load(TLoadField::kha), "K", "transverse load factor KHalpha (and KFalpha) given", TScope::Case,
      SetLoad<TLoadField::kha> }),
    InSearch({ Load(TLoadField::quality1), "Q", "ISO 6336-5 material quality of the pinion, ML, MQ or ME (default\n"
                                        "MQ): the limits from the grade's line in the hardness", TScope::Case,
      SetLoad<TLoadField::quality1> }),
    InSearch({ Load(TLoadField::quality2), "Q", "of the wheel", TScope::Case, SetLoad<TLoadField::quality2> }),
    InSearch({ Load(TLoadField::hardness1), "H[UNIT]", "pinion hardness, HB, HV or HRC (without a unit the\n"
                                              "material's: HV through hardened or nitrided, HB normalized\n"
                                              "and the ГОСТ steels, the core's HRC case hardened)", TScope::Case,
      SetLoad<TLoadField::hardness1> }),
    InSearch({ Load(TLoadField::hardness2), "H[UNIT]", "of the wheel; a soft gear's hardness gives ZW against a\n"
                                              "surface-hardened mate", TScope::Case, SetLoad<TLoadField::hardness2> }),
    InSearch({ Load(TLoadField::arrangement), "a-e", "the pinion's arrangement for KHbeta, ISO 6336-1's figure\n"
                                           "of K' (default {Arrangement}; no matter while --pinion-offset is {Offset})",
      TScope::Case, SetLoad<TLoadField::arrangement> }),
    InSearch({ Load(TLoadField::shaft), "S", "the pinion shaft for K': stiff (the default) or soft", TScope::Case,
      SetLoad<TLoadField::shaft> }),
    InSearch({ Load(TLoadField::pinionOffset), "MM", "the pinion's offset s from the middle of its bearings, mm\n"
                                              "(default {Offset}; then --bearing-span and --shaft-diameter)",
      TScope::Case, SetLoad<TLoadField::pinionOffset> }),
    InSearch({ Load(TLoadField::bearingSpan), "MM", "the bearing span l, mm; s/l below 0.3 (0.5 for c)", TScope::Case,
      SetLoad<TLoadField::bearingSpan> }),
    InSearch({ Load(TLoadField::shaftDiameter), "MM", "the diameter dsh of the shaft's bending part, mm",
      TScope::Case, SetLoad<TLoadField::shaftDiameter> }),
    InSearch({ Load(TLoadField::flankCorrection), "C", "the flank line's modification for KHbeta: none (the\n"
                                                 "default), helix, helix-crowning, crowning or end-relief",
      TScope::Case, SetLoad<TLoadField::flankCorrection> }),
    InSearch({ "format", "FORMAT", "text (the report, the default), json (one JSON object with the\n"
                          "record, the report, the messages and the checks; the strength and\n"
                          "the accuracy when asked for) or, with --batch or --search, csv (a\n"
                          "header, then one row per case or variant); the record's lengths\n"
                          "are in mm and its angles (Alfsb, Alfg1, Alfg2) in radians, as the\n"
                          "record holds them; a failed row's record is null (json) or empty\n"
                          "(csv)", TScope::Any, nullptr, SetFormat }),
    { "output", "FILE", "write the report file (Windows-1251, CR LF) instead of standard output;\n"
                        "- for standard output; FILE is left untouched when the run fails",
      TScope::Single, nullptr, SetName<&TOptions::output> },
    { "drawing", "FILE", "also draw the pair at koef (5 unless --koef) as .svg, .pdf or .dxf",
      TScope::Single, nullptr, SetName<&TOptions::drawing> },
    { "paper", "P", "the sheet of the drawing: A4, A3, A2 or A1 (default A1)", TScope::Single, nullptr,
      SetName<&TOptions::paper> },
    { "design", "FILE", "run the design file FILE (.gearmesh, at most {DesignMaxKiB} KiB); the case options\n"
                        "given override its values", TScope::Single, nullptr, SetName<&TOptions::design> },
    { "save-design", "FILE", "write the case options (with --design's) as a design file instead\n"
                             "of running them; FILE is left untouched when it cannot be written",
      TScope::Single, nullptr, SetName<&TOptions::saveDesign> },
    { "batch", "FILE", "one case per row of a CSV file (- for standard input) whose header\n"
                       "names any of the case options above without the dashes; aw, u, m\n"
                       "required, or m, z1, z2, x1, x2 without aw and u for pairs given by\n"
                       "their data; a row of more than 64 KiB is refused with a message",
      TScope::Any, nullptr, SetName<&TOptions::batch> },
    { "encoding", "E", "the batch file's bytes: utf-8 (the default; other bytes are refused)\n"
                       "or windows-1251 (a CSV saved by Excel in a Russian locale)",
      TScope::Batch, nullptr, SetEncoding },
    InSearch({ "jobs", "N", "run the cases of a batch, or the search, on N threads, 1 to {MaxJobs}\n"
                             "(default: the machine's hardware threads; no more than those are\n"
                             "started)", TScope::Batch, nullptr, SetJobs }),
    { "search", nullptr, "find the pairs of a design space that pass every check (and carry\n"
                       "the load with --strength): with --u and --m, --m-series or --m-range,\n"
                       "and --aw, --aw-range or neither (a free centre distance)", TScope::Search, nullptr, SetSearch },
    { "m-series", "1|2", "with --search: the modules of the first row, or of both rows, of\n"
                         "ISO 54 (ГОСТ 9563)", TScope::Search, nullptr, SetMSeries },
    { "m-range", "MIN,MAX", "with --search: the modules of the row(s) from MIN to MAX mm (the\n"
                            "first row unless --m-series 2)", TScope::Search, nullptr, SetMRange },
    { "aw-range", "A,B,STEP", "with --search: the centre distances A, A+STEP, ... up to B mm", TScope::Search,
      nullptr, SetAwRange },
    { "u-tolerance", "PCT", "with --search: z2/z1 within PCT % of u (default 2.5 up to u = 4.5,\n"
                            "4 above)", TScope::Search, nullptr, SetUTolerance },
    { "z1-range", "A,B", "with --search: the pinion's teeth from A to B (default {Z1Min},{Z1Max})", TScope::Search,
      nullptr, SetZ1Range },
    { "x-step", "S", "with --search: the shifts on the multiples of S, at least {MinShiftStep}\n"
                     "(default {XStep})", TScope::Search, nullptr, SetXStep },
    { "x-range1", "MIN,MAX", "with --search: the pinion's shifts from MIN to MAX", TScope::Search, nullptr,
      SetXRange<1> },
    { "x-range2", "MIN,MAX", "with --search: the wheel's shifts from MIN to MAX", TScope::Search, nullptr,
      SetXRange<2> },
    { "allow-warnings", nullptr, "with --search: keep the variants whose checks warn too", TScope::Search,
      nullptr, SetAllowWarnings },
    { "all-shifts", nullptr, "with --search: a row for every shift split that passes (by default\n"
                             "one row a pair m, z1, z2, aw: its best split)", TScope::Search, nullptr,
      SetAllShifts },
    { "sort", "S", "with --search: rank by safety (the smallest of SH/SHmin and SF/SFmin,\n"
                   "needs --strength: the default with it), sliding (the specific\n"
                   "sliding at the roots most alike: the default at one --aw), size (the\n"
                   "smallest aw: the default otherwise), contact (the contact ratio) or\n"
                   "ratio (z2/z1 nearest u)", TScope::Search, nullptr, SetSort },
    { "top", "N", "with --search: show the best N rows, 1 to {MaxTopN} (default {Top}); all\n"
                  "that pass are counted", TScope::Search, nullptr, SetTop },
    InSearch({ "help", nullptr, "this text", TScope::Any, nullptr, SetHelp }),
};
// clang-format on

QString Dashed(const TOption& option) { return QStringLiteral("--") + QLatin1StringView(option.name); }

// "--a, --b or --c" of the options of a scope.
QString Names(TScope scope)
{
    QStringList names;
    for (const TOption& option : Options) {
        if (option.scope == scope)
            names += Dashed(option);
    }
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

} // namespace

bool StrengthOnly(const TOption& option)
{
    const QLatin1StringView name(option.name);
    for (int f = 0; f < LoadFieldCount; ++f) {
        if (name == QLatin1StringView(LoadFieldNames[f]))
            return !(f == int(TLoadField::width) || f == int(TLoadField::grade) || f == int(TLoadField::allowance1)
                || f == int(TLoadField::allowance2) || f == int(TLoadField::awAllowance));
    }
    return false;
}

namespace {

bool Given(const TOptions& o, const char* name) { return o.given.contains(QLatin1StringView(name)); }

bool AnyGiven(const TOptions& o, TScope scope)
{
    return std::any_of(std::begin(Options), std::end(Options),
        [&](const TOption& option) { return option.scope == scope && Given(o, option.name); });
}

// The first option of a scope given, in the order of the command line; nullptr for none.
const TOption* FirstGiven(const TOptions& o, TScope scope)
{
    for (const QString& name : o.given) {
        const TOption* option = FindOption(name);
        if (option->scope == scope)
            return option;
    }
    return nullptr;
}

std::optional<QString> NotWithoutSearch(const TOptions& o)
{
    if (const TOption* option = FirstGiven(o, TScope::Search))
        return QStringLiteral("%1 goes with --search").arg(Dashed(*option));
    return std::nullopt;
}

// A load input: every case option but the pair's own.
bool LoadOption(const TOption& option)
{
    const QLatin1StringView name(option.name);
    return std::any_of(std::begin(LoadFieldNames), std::end(LoadFieldNames),
        [&](const char* field) { return name == QLatin1StringView(field); });
}

// What --search lacks or holds in conflict.
std::optional<QString> CheckSearch(const TOptions& o)
{
    for (const QString& name : o.given) {
        const TOption& option = *FindOption(name);
        if (option.inSearch || option.scope == TScope::Search)
            continue;
        if (option.scope == TScope::Single || name == u"batch")
            return QStringLiteral("--search writes its table to standard output, without %1").arg(Dashed(option));
        if (QStringList { "z1", "z2", "x1", "x2", "ksi1" }.contains(name))
            return QStringLiteral("%1 does not go with --search, which chooses the tooth numbers and the "
                                  "shifts itself (--z1-range and --x-step bound them)")
                .arg(Dashed(option));
        return QStringLiteral("%1 does not go with --search").arg(Dashed(option));
    }
    const TSearchOptions& s = o.search;
    if (!o.in.u)
        return QStringLiteral("--search needs --u, the gear ratio");
    if (!o.in.m && !s.mSeries && !s.mRange)
        return QStringLiteral("--search needs --m, or --m-series or --m-range");
    if (o.in.m && (s.mSeries || s.mRange))
        return QStringLiteral("--m does not go with %1: one module or the modules of a row")
            .arg(s.mSeries ? QStringLiteral("--m-series") : QStringLiteral("--m-range"));
    if (o.in.aw && s.awRange)
        return QStringLiteral("--aw does not go with --aw-range: one centre distance or a range");
    for (const TOption& option : Options) {
        if (!o.cases.strength && LoadOption(option) && Given(o, option.name))
            return QStringLiteral("%1 goes with --strength").arg(Dashed(option));
    }
    if (s.rankBy == TRankBy::Safety && !o.cases.strength)
        return QStringLiteral("--sort safety needs the load: --strength and its options");
    return std::nullopt;
}

std::optional<QString> CheckBatch(const TOptions& o)
{
    if (const auto wrong = NotWithoutSearch(o))
        return wrong;
    if (AnyGiven(o, TScope::Case))
        return QStringLiteral("--batch takes the cases from its file, not from %1").arg(Names(TScope::Case));
    if (AnyGiven(o, TScope::Single))
        return QStringLiteral("--batch writes to standard output, without %1").arg(Names(TScope::Single));
    return std::nullopt;
}

// `held`: the names of the case inputs a design gives.
std::optional<QString> CheckSingle(const TOptions& o, const QStringList& held)
{
    if (const auto wrong = NotWithoutSearch(o))
        return wrong;
    const auto has
        = [&](const TOption& option) { return Given(o, option.name) || held.contains(QLatin1StringView(option.name)); };
    if (const auto fault = CaseInputsFault(has)) {
        if (fault->with)
            return QStringLiteral("%1 does not go with %2: a pair given by its data has its own centre "
                                  "distance, ratio and shifts")
                .arg(Dashed(*fault->option), Dashed(*fault->with));
        return QStringLiteral("%1 is required").arg(Dashed(*fault->option));
    }
    for (const TOption& option : Options) {
        if (option.scope == TScope::Case && !o.cases.strength && StrengthOnly(option))
            if (Given(o, option.name))
                return QStringLiteral("%1 goes with --strength").arg(Dashed(option));
    }
    for (const TOption& option : Options) {
        if (option.scope == TScope::Batch && Given(o, option.name))
            return QStringLiteral("%1 goes with --batch").arg(Dashed(option));
    }
    if (o.format == TOutputFormat::Csv)
        return QStringLiteral("--format csv goes with --batch");
    if (o.output && o.format != TOutputFormat::Text)
        return QStringLiteral("--output writes the report file, of --format text");
    if (o.paper && !o.drawing)
        return QStringLiteral("--paper goes with --drawing");
    if (o.saveDesign && (o.output || o.drawing))
        return QStringLiteral("--save-design writes the design without running it, not with %1")
            .arg(o.output ? QStringLiteral("--output") : QStringLiteral("--drawing"));
    return std::nullopt;
}

} // namespace

std::optional<TCaseInputsFault> CaseInputsFault(const std::function<bool(const TOption&)>& has)
{
    const auto find = [](const char* name) { return FindOption(QLatin1StringView(name)); };
    const TOption* x1 = find("x1");
    const TOption* x2 = find("x2");
    if (has(*x1) || has(*x2)) {
        const TOption* shift = has(*x1) ? x1 : x2;
        for (const char* name : { "aw", "u", "ksi1" }) {
            if (has(*find(name)))
                return TCaseInputsFault { find(name), shift };
        }
        for (const char* name : { "m", "z1", "z2", "x1", "x2" }) {
            if (!has(*find(name)))
                return TCaseInputsFault { find(name) };
        }
        return std::nullopt;
    }
    for (const TOption& option : Options) {
        if (option.scope == TScope::Case && option.required && !has(option))
            return TCaseInputsFault { &option };
    }
    return std::nullopt;
}

const TOption* FindOption(const QString& name)
{
    const auto* found = std::find_if(std::begin(Options), std::end(Options),
        [&](const TOption& option) { return name == QLatin1StringView(option.name); });
    return found == std::end(Options) ? nullptr : found;
}

std::span<const TOption> AllOptions() { return Options; }

QString FilledIn(QString text)
{
    const TLoadInputs load;
    const std::pair<QString, QString> values[] = {
        { QStringLiteral("{MaxJobs}"), QString::number(MaxJobs) },
        { QStringLiteral("{DesignMaxKiB}"), QString::number(DesignMaxBytes / 1024) },
        { QStringLiteral("{Z1Min}"), QString::number(SearchDefaults.z1Min) },
        { QStringLiteral("{Z1Max}"), QString::number(SearchDefaults.z1Max) },
        { QStringLiteral("{MinShiftStep}"), Bound(MinShiftStep) },
        { QStringLiteral("{XStep}"), Bound(SearchDefaults.xStep) },
        { QStringLiteral("{MaxTopN}"), QString::number(MaxTopN) },
        { QStringLiteral("{Top}"), QString::number(SearchDefaults.topN) },
        { QStringLiteral("{GradeMin}"), QString::number(GradeMin) },
        { QStringLiteral("{GradeMax}"), QString::number(GradeMax) },
        { QStringLiteral("{Grade}"), QString::number(GradeDefault) },
        { QStringLiteral("{Ka}"), Bound(load.ka) },
        { QStringLiteral("{Life}"), Bound(load.life) },
        { QStringLiteral("{RzFlank}"), Bound(load.rzFlank) },
        { QStringLiteral("{RzRoot}"), Bound(load.rzRoot) },
        { QStringLiteral("{Nu40}"), Bound(load.nu40) },
        { QStringLiteral("{ShMin}"), QString::number(load.shMin, 'f', 1) },
        { QStringLiteral("{SfMin}"), QString::number(load.sfMin, 'f', 1) },
        { QStringLiteral("{AwAllowance}"), Bound(TAccuracyInputs {}.awAllowance) },
        { QStringLiteral("{Arrangement}"), QString::fromLatin1(ArrangementWord(load.face.arrangement)) },
        { QStringLiteral("{Offset}"), Bound(load.face.offset) },
        { QStringLiteral("{TeethMin}"), Bound(TeethDomain.min) },
        { QStringLiteral("{TeethMax}"), Bound(TeethDomain.max) },
        { QStringLiteral("{ModuleMin}"), Bound(ModuleDomain.min) },
        { QStringLiteral("{ModuleMax}"), Bound(ModuleDomain.max) },
        { QStringLiteral("{AwMin}"), Bound(CentreDistanceDomain.min) },
        { QStringLiteral("{AwMax}"), Bound(CentreDistanceDomain.max) },
        { QStringLiteral("{UMin}"), Bound(RatioDomain.min) },
        { QStringLiteral("{UMax}"), Bound(RatioDomain.max) },
    };
    for (const auto& [name, value] : values)
        text.replace(name, value);
    return text;
}

QString OptionHelp(const TOption& option) { return FilledIn(QString::fromUtf8(option.help)); }

std::vector<QString> WriteSynopsis(const std::function<QString(const TOption&, QStringView value)>& option,
    const std::function<QString(QStringView text)>& literal)
{
    // An option's name, and the value's name that takes the place of the table's.
    static const QRegularExpression named(QStringLiteral("--([a-z0-9-]+)(?:=([^ \\])]+))?"));
    std::vector<QString> forms;
    for (const char* form : SynopsisForms) {
        const QString text = QString::fromUtf8(form);
        QString out;
        qsizetype done = 0; // what `out` holds of `text`
        for (const QRegularExpressionMatch& m : named.globalMatch(text)) {
            const TOption* o = FindOption(m.captured(1));
            if (!o)
                continue; // not an option of the table (--version): text
            out += literal(QStringView(text).mid(done, m.capturedStart() - done));
            out += option(*o, m.hasCaptured(2) ? m.captured(2) : QString::fromLatin1(o->value));
            done = m.capturedEnd();
        }
        forms.push_back(out + literal(QStringView(text).mid(done)));
    }
    return forms;
}

namespace {

// The synopsis of --help: each form after "gearmesh-report ", broken into lines of at most
// SynopsisWidth at the spaces outside brackets and the following lines indented under the first.
QString SynopsisText()
{
    const QString usage = QStringLiteral("usage: "), name = QStringLiteral("gearmesh-report ");
    const QString indent(usage.size() + name.size(), u' ');
    // An option and its value are held together by a mark that becomes their space.
    constexpr char16_t Joined = u'\x01';
    const std::vector<QString> forms = WriteSynopsis(
        [](const TOption& option, QStringView value) {
            return value.isEmpty() ? Dashed(option) : Dashed(option) + Joined + value.toString();
        },
        [](QStringView text) { return text.toString(); });
    QString text;
    for (const QString& form : forms) {
        QString line = (text.isEmpty() ? usage : QString(usage.size(), u' ')) + name;
        QStringList units { QString() };
        int depth = 0;
        for (const QChar c : form) {
            depth += c == u'[' || c == u'(' ? 1 : c == u']' || c == u')' ? -1 : 0;
            if (c == u' ' && depth == 0)
                units += QString();
            else
                units.back() += c == Joined ? QChar(u' ') : c;
        }
        for (const QString& unit : units) {
            if (line.size() > indent.size() && line.size() + 1 + unit.size() > SynopsisWidth) {
                text += line + u'\n';
                line = indent;
            }
            line += (line.size() == indent.size() ? QString() : QStringLiteral(" ")) + unit;
        }
        text += line + u'\n';
    }
    return text;
}

} // namespace

QByteArray UsageText()
{
    QString text = SynopsisText();
    text += QString::fromUtf8(Description);
    for (const TOption& option : Options) {
        QString head = QStringLiteral("  ") + Dashed(option);
        if (option.value)
            head += u' ' + QLatin1StringView(option.value);
        const QStringList lines = OptionHelp(option).split(u'\n');
        // A name too long for its column takes a line of its own.
        text += head.size() < HelpColumn - 1 ? head.leftJustified(HelpColumn) : head + u'\n' + QString(HelpColumn, u' ');
        text += lines.join(u'\n' + QString(HelpColumn, u' ')) + u'\n';
    }
    return (text + QString::fromUtf8(ExitStatus)).toUtf8();
}

QByteArray UsageError(const QString& reason)
{
    return ToolMessage(reason.toUtf8()) + "gearmesh-report --help: все параметры\n";
}

namespace {

// Applies the options of the command line to `o`; the reason when one is wrong.
std::optional<QString> ApplyArgs(const QStringList& args, TOptions& o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const TOption* option = a == u"-h" ? FindOption(QStringLiteral("help"))
            : a.startsWith(u"--")            ? FindOption(a.mid(2))
                                             : nullptr;
        if (!option)
            return QStringLiteral("unknown option %1").arg(Quote(a));
        o.given += QLatin1StringView(option->name);
        QString value;
        if (option->value) {
            if (i + 1 == args.size())
                return QStringLiteral("option %1 needs a value").arg(a);
            value = args[++i];
        }
        const std::optional<QString> wrong
            = option->toCase ? option->toCase(o.in, value, a) : option->toRun(o, value);
        if (wrong) {
            o.wrongValue = true;
            return wrong;
        }
        if (o.help)
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the case options whose values `in` holds.
QStringList HeldInputs(const TCaseInputs& in)
{
    QStringList names;
    const std::pair<const char*, bool> pair[] = { { "aw", bool(in.aw) }, { "u", bool(in.u) }, { "m", bool(in.m) },
        { "z1", bool(in.z1) }, { "z2", bool(in.z2) }, { "ksi1", bool(in.ksi1) }, { "koef", bool(in.koef) },
        { "x1", bool(in.x1) }, { "x2", bool(in.x2) } };
    for (const auto& [name, held] : pair) {
        if (held)
            names += QLatin1StringView(name);
    }
    for (int f = 0; f < LoadFieldCount; ++f) {
        if (in.load[std::size_t(f)])
            names += QLatin1StringView(LoadFieldNames[f]);
    }
    return names;
}

// The design of --design under the options given: its inputs and settings, then the command
// line's. A pair of the other kind on the command line replaces the design's own.
std::optional<QString> ReadDesign(const QStringList& args, TOptions& o)
{
    TDesign design;
    if (auto fault = ReadDesignFile(*o.design, design)) {
        o.fileFault = true;
        return fault;
    }
    TCaseInputs& in = design.inputs;
    const auto givenAny = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return Given(o, name); });
    };
    if (givenAny({ "x1", "x2" }))
        in.aw = in.u = in.ksi1 = std::nullopt;
    if (givenAny({ "aw", "u" }))
        in.x1 = in.x2 = std::nullopt;
    TOptions merged;
    merged.in = design.inputs;
    merged.cases.sep = design.sep;
    merged.cases.recalc = design.recalc;
    merged.cases.strength = design.strength;
    merged.designKept = design.kept;
    if (const auto wrong = ApplyArgs(args, merged)) // read once already: never
        return wrong;
    o = std::move(merged);
    return std::nullopt;
}

} // namespace

std::optional<QString> ParseArgs(const QStringList& args, TOptions& o)
{
    if (const auto wrong = ApplyArgs(args, o); wrong || o.help)
        return wrong;
    if (o.search.on)
        return CheckSearch(o);
    if (o.batch)
        return CheckBatch(o);
    QStringList held;
    if (o.design) {
        if (const auto fault = ReadDesign(args, o))
            return fault;
        held = HeldInputs(o.in);
    }
    return CheckSingle(o, held);
}
