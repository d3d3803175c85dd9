#pragma once
// The quantities of the load capacity (ISO 6336) and of the accuracy (ISO 1328), one table each,
// in the order of their rows in the tables. Every output reads them: the strength table of the
// text and of the window (StrengthRows), the tolerances of the gear data table (GearDataRows), the
// JSON objects (WriteStrengthJson, WriteAccuracyJson, in the order of the keys) and the batch CSV's
// strength columns (StrengthCsvColumns, in the order of `csv`).
//
// Adding a quantity takes its row here (`key` for the JSON and the CSV, `label` for the tables,
// `csv` for a column of the batch CSV) and the code in the engine that computes its member; a
// number needs nothing else. A quantity of another kind needs its case where the outputs switch on
// TQuantityKind: ComposeStrengthRows (CheckTables.cpp), WriteOwn (ReportJson.cpp), the batch CSV.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "Accuracy.h"
#include "Strength.h"

// The decimals of the tables' fixed format, by unit.
namespace QuantityDecimals {
inline constexpr int Force = 1; // N
inline constexpr int Speed = 3; // m/s
inline constexpr int Factor = 4;
inline constexpr int Micron = 1; // µm
inline constexpr int Stress = 1; // MPa
inline constexpr int Safety = 3;
inline constexpr int Angle = 2; // degrees
inline constexpr int Length = 3; // mm
inline constexpr int General = -1; // not fixed: six significant digits
} // namespace QuantityDecimals

enum class TQuantityKind : unsigned char {
    Number, // a double (NaN: not computed)
    Material, // each gear's material: its name, treatment and quality
    Quality, // each gear's ISO 6336-5 quality
    Hardness, // each gear's hardness the strength took, with its unit
    FaceLoad, // what KHβ assumed of the pinion's shaft
    FlankLine, // the flank line's modification KHβ took
    Status, // each gear's status; the table adds the worse of the two
    Notes, // the notes that apply, each a row of its own
    Reason, // why nothing was computed: the only row of a refused table
    Grade, // the tolerance class
    Count, // each gear's teeth spanned (0: not known)
};

// The minimum a safety factor's row is assessed against.
enum class TSafetyMinimum : unsigned char { None, SH, SF };

template <class R> struct TQuantity {
    std::string_view key = {}; // the JSON's member and the CSV column's stem; empty: in neither
    // The words and the symbol as the text table writes them, the symbol in Latin letters (sigmaH,
    // KHbeta: its lines go into Windows-1251 files, which hold no Greek letters); empty: no row.
    std::string_view label = {};
    std::string_view unit = {}; // after the label and ", "
    int decimals = QuantityDecimals::General; // of a number in a table
    bool perGear = false; // a value for each gear, else one of the pair
    double (*value)(const R&, std::size_t gear) = nullptr; // of a Number
    TQuantityKind kind = TQuantityKind::Number;
    // The label and the unit as the window spells them (σH, KHβ, √МПа) where not as the text.
    std::string_view window = {};
    std::string_view windowUnit = {};
    // A quantity of each gear that the JSON writes as two members of their own (ZB, ZD).
    std::array<std::string_view, 2> gearKeys = {};
    TSafetyMinimum minimum = TSafetyMinimum::None; // the row's assessment
    int csv = 0; // its place among the batch CSV's columns (from 1); 0: not a column
    std::string_view csvKey = {}; // the CSV column's stem where it is not the key
    bool whenKnown = false; // a row only when a gear has its value
};

template <class R, auto Field> double OfPair(const R& r, std::size_t) { return r.*Field; }
template <class R, auto Field> double OfGear(const R& r, std::size_t gear) { return r.gear[gear].*Field; }

// The load capacity in the order of the strength table's rows.
inline constexpr TQuantity<TStrengthResult> StrengthQuantities[] = {
    // clang-format off
    { .label = "Материал", .perGear = true, .kind = TQuantityKind::Material },
    { .key = "quality", .perGear = true, .kind = TQuantityKind::Quality },
    { .key = "hardness", .label = "Твердость", .perGear = true, .kind = TQuantityKind::Hardness },
    { .label = "Предел контактной выносливости sigmaHlim", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = [](const TStrengthResult& s, std::size_t g) { return s.gear[g].material.sigmaHlim; },
      .window = "Предел контактной выносливости σHlim" },
    { .label = "Предел выносливости при изгибе sigmaFlim", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = [](const TStrengthResult& s, std::size_t g) { return s.gear[g].material.sigmaFlim; },
      .window = "Предел выносливости при изгибе σFlim" },
    { .key = "Ft", .label = "Окружная сила Ft", .unit = "Н", .decimals = QuantityDecimals::Force,
      .value = OfPair<TStrengthResult, &TStrengthResult::Ft> },
    { .key = "v", .label = "Окружная скорость v", .unit = "м/с", .decimals = QuantityDecimals::Speed,
      .value = OfPair<TStrengthResult, &TStrengthResult::v> },
    { .key = "KA", .label = "Коэффициент применения KA", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KA> },
    { .key = "N", .label = "Отношение частот резонанса N", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::resonanceN> },
    { .key = "cprime", .label = "Жесткость пары зубьев c'", .unit = "Н/(мм·мкм)",
      .decimals = QuantityDecimals::Factor, .value = OfPair<TStrengthResult, &TStrengthResult::cprime>,
      .window = "Жесткость пары зубьев c′" },
    { .key = "cgammaAlpha", .label = "Жесткость зацепления cgammaalpha", .unit = "Н/(мм·мкм)",
      .decimals = QuantityDecimals::Factor, .value = OfPair<TStrengthResult, &TStrengthResult::cgammaAlpha>,
      .window = "Жесткость зацепления cγα" },
    { .key = "KV", .label = "Динамический коэффициент KV", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KV>, .csv = 5 },
    { .key = "KHbeta", .label = "Коэффициент KHbeta", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KHbeta>, .window = "Коэффициент KHβ" },
    { .key = "faceLoad", .label = "Допущение KHbeta", .kind = TQuantityKind::FaceLoad,
      .window = "Допущение KHβ" },
    { .label = "Линия зуба в KHbeta", .kind = TQuantityKind::FlankLine, .window = "Линия зуба в KHβ" },
    { .key = "Kprime", .value = OfPair<TStrengthResult, &TStrengthResult::Kprime> },
    { .key = "fsh", .value = OfPair<TStrengthResult, &TStrengthResult::fsh> },
    { .key = "B1", .value = OfPair<TStrengthResult, &TStrengthResult::B1> },
    { .key = "B2", .value = OfPair<TStrengthResult, &TStrengthResult::B2> },
    { .key = "Fbetax", .value = OfPair<TStrengthResult, &TStrengthResult::Fbetax> },
    { .key = "fma", .label = "Погрешность наклона fma", .unit = "мкм", .decimals = QuantityDecimals::Micron,
      .value = OfPair<TStrengthResult, &TStrengthResult::fma> },
    { .key = "KFbeta", .label = "Коэффициент KFbeta", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KFbeta>, .window = "Коэффициент KFβ" },
    { .key = "KHalpha", .label = "Коэффициент KHalpha", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KHalpha>, .window = "Коэффициент KHα" },
    { .key = "KFalpha", .label = "Коэффициент KFalpha", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::KFalpha>, .window = "Коэффициент KFα" },
    { .key = "ZH", .label = "Коэффициент зоны ZH", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::ZH> },
    { .key = "ZE", .label = "Коэффициент упругости ZE", .unit = "МПа^0.5",
      .decimals = QuantityDecimals::Factor, .value = OfPair<TStrengthResult, &TStrengthResult::ZE>,
      .windowUnit = "√МПа" },
    { .key = "Zeps", .label = "Коэффициент перекрытия Zeps", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::Zeps>, .window = "Коэффициент перекрытия Zε" },
    // The pinion's ZB and the wheel's ZD in one row.
    { .label = "Коэффициенты однопарного зацепления ZB, ZD", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = [](const TStrengthResult& s, std::size_t g) { return g == 0 ? s.ZB : s.ZD; },
      .gearKeys = { "ZB", "ZD" } },
    { .key = "ZL", .label = "Коэффициент смазки ZL", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::ZL> },
    { .key = "ZV", .label = "Коэффициент скорости ZV", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::ZV> },
    { .key = "ZR", .label = "Коэффициент шероховатости ZR", .decimals = QuantityDecimals::Factor,
      .value = OfPair<TStrengthResult, &TStrengthResult::ZR> },
    { .key = "RzH", .value = OfPair<TStrengthResult, &TStrengthResult::RzH> },
    { .key = "ZW", .label = "Коэффициент упрочнения ZW", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::ZW> },
    { .key = "sigmaH0", .label = "Номинальное контактное напряжение sigmaH0", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .value = OfPair<TStrengthResult, &TStrengthResult::sigmaH0>,
      .window = "Номинальное контактное напряжение σH0" },
    { .key = "sigmaH", .label = "Контактное напряжение sigmaH", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sigmaH>, .window = "Контактное напряжение σH",
      .csv = 3 },
    { .key = "ZNT", .label = "Коэффициент долговечности ZNT", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::ZNT> },
    { .key = "sigmaHG", .label = "Допускаемое контактное напряжение sigmaHG", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sigmaHG>,
      .window = "Допускаемое контактное напряжение σHG" },
    { .key = "SH", .label = "Запас контактной прочности SH", .decimals = QuantityDecimals::Safety,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::SH>, .minimum = TSafetyMinimum::SH,
      .csv = 1 },
    { .key = "xE", .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::xE> },
    { .key = "YF", .label = "Коэффициент формы зуба YF", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::YF> },
    { .key = "YS", .label = "Коэффициент концентрации напряжений YS", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::YS> },
    { .key = "sFn", .label = "Толщина зуба в опасном сечении sFn", .unit = "мм",
      .decimals = QuantityDecimals::Length, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sFn> },
    { .key = "hFe", .label = "Плечо изгиба hFe", .unit = "мм", .decimals = QuantityDecimals::Length,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::hFe> },
    { .key = "rhoF", .label = "Радиус переходной кривой rhoF", .unit = "мм",
      .decimals = QuantityDecimals::Length, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::rhoF>, .window = "Радиус переходной кривой ρF" },
    { .key = "alphaFen", .label = "Угол нагружения alphaFen", .unit = "град",
      .decimals = QuantityDecimals::Angle, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::alphaFen>, .window = "Угол нагружения αFen" },
    { .key = "den", .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::den> },
    { .key = "sigmaF0", .label = "Номинальное напряжение изгиба sigmaF0", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sigmaF0>,
      .window = "Номинальное напряжение изгиба σF0" },
    { .key = "sigmaF", .label = "Напряжение изгиба sigmaF", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sigmaF>, .window = "Напряжение изгиба σF", .csv = 4 },
    { .key = "YNT", .label = "Коэффициент долговечности YNT", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::YNT> },
    { .key = "YdeltarelT", .label = "Коэффициент чувствительности YdeltarelT",
      .decimals = QuantityDecimals::Factor, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::YdeltarelT>,
      .window = "Коэффициент чувствительности YδrelT" },
    { .key = "YRrelT", .label = "Коэффициент шероховатости YRrelT", .decimals = QuantityDecimals::Factor,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::YRrelT> },
    { .key = "YX", .label = "Коэффициент размеров YX", .decimals = QuantityDecimals::Factor, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::YX> },
    { .key = "sigmaFG", .label = "Допускаемое напряжение изгиба sigmaFG", .unit = "МПа",
      .decimals = QuantityDecimals::Stress, .perGear = true,
      .value = OfGear<TStrengthResult, &TStrengthGear::sigmaFG>,
      .window = "Допускаемое напряжение изгиба σFG" },
    { .key = "SF", .label = "Запас прочности при изгибе SF", .decimals = QuantityDecimals::Safety,
      .perGear = true, .value = OfGear<TStrengthResult, &TStrengthGear::SF>, .minimum = TSafetyMinimum::SF,
      .csv = 2 },
    { .key = "status", .label = "Прочность", .perGear = true, .kind = TQuantityKind::Status, .csv = 6,
      .csvKey = "strength" },
    { .key = "notes", .label = "Примечание", .kind = TQuantityKind::Notes },
    { .key = "reason", .label = "Расчет на прочность", .kind = TQuantityKind::Reason },
    // clang-format on
};

// The tolerances in the order of the gear data table's rows.
inline constexpr TQuantity<TAccuracyResult> AccuracyQuantities[] = {
    // clang-format off
    { .key = "grade", .label = "Класс точности по ISO 1328-1:2013", .kind = TQuantityKind::Grade },
    { .key = "k", .perGear = true, .kind = TQuantityKind::Count },
    { .key = "W", .perGear = true, .value = OfGear<TAccuracyResult, &TAccuracyGear::W> },
    { .key = "Wupper", .label = "Наибольшая длина общей нормали W", .unit = "мм",
      .decimals = QuantityDecimals::Length, .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::Wupper>, .whenKnown = true },
    { .key = "Wlower", .label = "Наименьшая длина общей нормали W", .unit = "мм",
      .decimals = QuantityDecimals::Length, .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::Wlower>, .whenKnown = true },
    { .key = "fpT", .label = "Допуск единичного шага fpT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::fpT> },
    { .key = "FpT", .label = "Допуск накопленной погрешности шага FpT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::FpT> },
    { .key = "fHalphaT", .label = "Допуск наклона профиля fHalphaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::fHalphaT> },
    { .key = "ffalphaT", .label = "Допуск формы профиля ffalphaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::ffalphaT> },
    { .key = "FalphaT", .label = "Допуск полной погрешности профиля FalphaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::FalphaT> },
    { .key = "fHbetaT", .label = "Допуск наклона линии зуба fHbetaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::fHbetaT> },
    { .key = "ffbetaT", .label = "Допуск формы линии зуба ffbetaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::ffbetaT> },
    { .key = "FbetaT", .label = "Допуск полной погрешности линии зуба FbetaT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::FbetaT> },
    { .key = "FrT", .label = "Допуск радиального биения FrT", .unit = "мкм", .perGear = true,
      .value = OfGear<TAccuracyResult, &TAccuracyGear::FrT> },
    { .key = "jbnmin", .value = OfPair<TAccuracyResult, &TAccuracyResult::jbnmin> },
    { .key = "jnmin", .value = OfPair<TAccuracyResult, &TAccuracyResult::jnmin> },
    { .key = "jnmax", .value = OfPair<TAccuracyResult, &TAccuracyResult::jnmax> },
    { .key = "reason", .kind = TQuantityKind::Reason },
    // clang-format on
};

// The row of `table` with `key`; another key does not compile where a constant is asked for.
template <class R, std::size_t N>
consteval const TQuantity<R>& QuantityOf(const TQuantity<R> (&table)[N], std::string_view key)
{
    for (const TQuantity<R>& q : table)
        if (q.key == key)
            return q;
    throw "no quantity of that key";
}

// The row of `table` of `kind` (the first of it).
template <class R, std::size_t N>
consteval const TQuantity<R>& QuantityOfKind(const TQuantity<R> (&table)[N], TQuantityKind kind)
{
    for (const TQuantity<R>& q : table)
        if (q.kind == kind)
            return q;
    throw "no quantity of that kind";
}

// A column of the batch CSV: a quantity of the pair, or one gear's (stem_1, stem_2).
struct TQuantityColumn {
    const TQuantity<TStrengthResult>* quantity;
    int gear; // 0 or 1; -1: of the pair
};

// The strength's columns of the CSV, in the order of their places.
inline constexpr auto StrengthCsvColumns = []() consteval
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const auto& q : StrengthQuantities)
            n += q.csv ? (q.perGear ? 2 : 1) : 0;
        return n;
    }();
    std::array<TQuantityColumn, count> columns {};
    std::size_t n = 0;
    for (int place = 1; n < count; ++place) {
        for (const auto& q : StrengthQuantities) {
            if (q.csv != place)
                continue;
            if (q.perGear) {
                columns[n++] = { &q, 0 };
                columns[n++] = { &q, 1 };
            } else {
                columns[n++] = { &q, -1 };
            }
        }
    }
    return columns;
}
();

// The column's name: the stem, with "_1" or "_2" for a gear's value.
inline std::string CsvColumnName(const TQuantityColumn& column)
{
    const TQuantity<TStrengthResult>& q = *column.quantity;
    std::string name(q.csvKey.empty() ? q.key : q.csvKey);
    if (column.gear >= 0)
        name += column.gear ? "_2" : "_1";
    return name;
}
