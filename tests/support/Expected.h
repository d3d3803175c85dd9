#pragma once
// What the tests of the core and of the windows expect: the default report and
// the switches of the window's five states.

#include <ostream>

#include <QString>
#include <QStringList>

// Failure messages show a QString (and a QStringList) as UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The texts the user is shown, written as the tests expect them; the fault
// texts as the general fault report shows them, with its full stop.
inline const QString NameMissing = QStringLiteral("Введите Ф.И.О. автора расчета");
inline const QString WrongU = QStringLiteral("Не выполняется заданное u");
inline const QString Impossible = QStringLiteral("При выбранных параметрах расчет невозможен!");
inline const QString BadNumber = QStringLiteral("Ошибочная запись числа ");
inline const QString ZeroDivide = QStringLiteral("Floating point division by zero.");
inline const QString InvalidOp = QStringLiteral("Invalid floating point operation.");
inline const QString Marker = QStringLiteral("------------------ПЕРЕРАСЧЕТ----------------");

// The 15 report lines of "Расчет" with the designed inputs (aw 195, u 2, m 8) and `author`.
QStringList DefaultReport(const QString& author = QStringLiteral("Автор"));
// The 10 lines "Выбор" appends after that, with koef 5.
QStringList DefaultScaledBlock();

// The groups shown and the buttons enabled, in the order of the window's switches.
struct TFlags {
    bool input, intermediate, scale, calculation, choice, save, print, recalculation;
    bool operator==(const TFlags&) const = default;
};
void PrintTo(const TFlags& f, std::ostream* os);

// The flags of state 1 (author), 2 (input), 3 (calculated), 4 (scaled) or 5
// (changed), with "Перерасчет" as given. In states 1 and 2 "Выбор" is hidden
// and not part of the state; it is enabled here, as the start and "Новый" leave it.
TFlags StateFlags(int state, bool recalculation = true);

// The state 1 to 5 that `f` is in, 6 for state 2 with the intermediate group
// shown (a fault inside the geometry of "Расчет"), 0 for none of them.
// "Перерасчет" is not part of the states; "Выбор" counts only in states 3 to 5.
int StateOf(const TFlags& f);
