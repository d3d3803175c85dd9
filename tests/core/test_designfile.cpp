// The design file: what it holds comes back as it was, unknown members survive a save, and each
// kind of bad file is refused with a message naming its problem.
#include <cstring>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DesignFile.h"

namespace {

// The texts are chosen so that any conversion on the way would show: "195,50" would lose its zero,
// "1e3" would become 1000, and the tab and Cyrillic test the escaping. z2 stays unset, so an
// absent member is covered too.
TDesign ByRules()
{
    TDesign d;
    d.inputs.author = QStringLiteral("Иванов\tИ. И.");
    d.inputs.aw = QStringLiteral("195,50");
    d.inputs.u = QStringLiteral("2,0");
    d.inputs.m = QStringLiteral("8");
    d.inputs.z1 = 17;
    d.inputs.ksi1 = QStringLiteral("0,25");
    d.inputs.koef = QStringLiteral("5");
    d.inputs.load[std::size_t(TLoadField::torque)] = QStringLiteral("1e3");
    d.inputs.load[std::size_t(TLoadField::material1)] = QStringLiteral("сталь 45");
    d.inputs.load[std::size_t(TLoadField::allowance1)] = QStringLiteral("-0,095;-0,145");
    // Qt compares a null string equal to an empty one, so the round trip depends on the field
    // still being set, not on which of the two comes back.
    d.inputs.load[std::size_t(TLoadField::flankCorrection)] = QString(); // given empty
    d.sep = u',';
    d.recalc = true;
    d.strength = true;
    return d;
}

// The sign and the trailing zero of "+0.30" and the sign of "-0" would be lost if the shifts were
// stored as numbers. The author, separator and switches keep their defaults.
TDesign GivenPair()
{
    TDesign d;
    d.inputs.m = QStringLiteral("3.0");
    d.inputs.z1 = 12;
    d.inputs.z2 = 24;
    d.inputs.x1 = QStringLiteral("+0.30");
    d.inputs.x2 = QStringLiteral("-0");
    return d;
}

// Compares member by member so that a failure names the one that differs, and goes on after the
// first difference. A member added to the inputs or the design must be added here too, or its loss
// goes unnoticed. The kept members are not compared; tests that care check them apart.
void ExpectSameInputs(const TDesign& a, const TDesign& b)
{
    const TCaseInputs &x = a.inputs, &y = b.inputs;
    EXPECT_EQ(x.author, y.author);
    EXPECT_EQ(x.aw, y.aw);
    EXPECT_EQ(x.u, y.u);
    EXPECT_EQ(x.m, y.m);
    EXPECT_EQ(x.z1, y.z1);
    EXPECT_EQ(x.z2, y.z2);
    EXPECT_EQ(x.ksi1, y.ksi1);
    EXPECT_EQ(x.koef, y.koef);
    EXPECT_EQ(x.x1, y.x1);
    EXPECT_EQ(x.x2, y.x2);
    // Compares the whole array, so an unset field and one set to an empty text count as different.
    EXPECT_EQ(x.load, y.load);
    EXPECT_EQ(a.sep, b.sep);
    EXPECT_EQ(a.recalc, b.recalc);
    EXPECT_EQ(a.strength, b.strength);
}

TEST(DesignFile, HoldsEveryInputAsTyped)
{
    for (const TDesign& d : { ByRules(), GivenPair() }) {
        const QByteArray bytes = DesignBytes(d);
        TDesign read;
        // ParseDesign returns nothing on success and the text of the problem otherwise.
        ASSERT_EQ(ParseDesign(bytes, read), std::nullopt) << bytes.toStdString();
        ExpectSameInputs(read, d);
        // Byte equality needs the writer to put members in a fixed order and format, whatever it
        // was given.
        EXPECT_EQ(DesignBytes(read), bytes) << "a design read and saved again is the same file";
        // Read with Qt's parser and not with ParseDesign, so a mistake shared by the project's
        // reader and writer would still show.
        const QJsonObject o = QJsonDocument::fromJson(bytes).object();
        EXPECT_EQ(o.value(u"format").toString(), QStringLiteral("gearmesh-design"));
        EXPECT_EQ(o.value(u"version").toInt(), 1);
    }
    // The texts as typed, numbers never as JSON numbers.
    const QJsonObject o = QJsonDocument::fromJson(DesignBytes(ByRules())).object();
    EXPECT_EQ(o.value(u"rules").toObject().value(u"aw"), QJsonValue(QStringLiteral("195,50")));
    // Comparing QJsonValue objects checks the type as well: a JSON number 17 would fail here,
    // although z1 is an integer in the inputs.
    EXPECT_EQ(o.value(u"rules").toObject().value(u"z1"), QJsonValue(QStringLiteral("17")));
    EXPECT_EQ(o.value(u"load").toObject().value(u"torque"), QJsonValue(QStringLiteral("1e3")));
    EXPECT_FALSE(o.contains(u"given"));
    const QJsonObject given = QJsonDocument::fromJson(DesignBytes(GivenPair())).object();
    // QJsonObject lists its keys sorted, and the exact list also shows that unset inputs such as
    // ksi1 are not written at all.
    EXPECT_EQ(given.value(u"given").toObject().keys(), (QStringList { "m", "x1", "x2", "z1", "z2" }));
    EXPECT_FALSE(given.contains(u"rules"));
}

TEST(DesignFile, KeepsUnknownMembersOnASave)
{
    // Unknown members sit at each level that has to keep them: beta in the pair, coating in the
    // load, and paper and notes at the top, one an object and one an array.
    const QByteArray file = R"({"format": "gearmesh-design", "version": 1, "author": "A",
        "rules": {"aw": "100", "u": "2", "m": "2", "beta": "12"},
        "load": {"torque": "50", "coating": "DLC"},
        "paper": {"sheet": "A3"}, "notes": ["one", 2]})";
    TDesign d;
    ASSERT_EQ(ParseDesign(file, d), std::nullopt);
    d.inputs.aw = QStringLiteral("125");
    // Reset means absent, unlike an empty text, which is saved. The value read from the file must
    // not come back through the members kept for saving.
    d.inputs.load[std::size_t(TLoadField::torque)].reset();
    const QJsonObject saved = QJsonDocument::fromJson(DesignBytes(d)).object();
    EXPECT_EQ(saved.value(u"paper").toObject().value(u"sheet").toString(), QStringLiteral("A3"));
    EXPECT_EQ(saved.value(u"notes").toArray().size(), 2);
    EXPECT_EQ(saved.value(u"rules").toObject().value(u"beta").toString(), QStringLiteral("12"));
    EXPECT_EQ(saved.value(u"rules").toObject().value(u"aw").toString(), QStringLiteral("125"));
    EXPECT_EQ(saved.value(u"load").toObject().value(u"coating").toString(), QStringLiteral("DLC"));
    EXPECT_FALSE(saved.value(u"load").toObject().contains(u"torque")) << "an input taken away is gone";

    // A pair of the other kind replaces the design's pair, its unknown members with it.
    d.inputs = GivenPair().inputs;
    const QJsonObject given = QJsonDocument::fromJson(DesignBytes(d)).object();
    EXPECT_FALSE(given.contains(u"rules"));
    EXPECT_TRUE(given.contains(u"given"));
    // Paper belongs to the design and not to the pair, so it outlives the change of kind.
    EXPECT_TRUE(given.contains(u"paper"));
}

// Wraps members in an object with a valid format and version, so that a row fails for its own
// reason. The argument must hold at least one member, since a comma stands before it.
QByteArray Design(const char* members)
{
    return QByteArray(R"({"format": "gearmesh-design", "version": 1, )") + members + "}";
}

TEST(DesignFile, RefusesABadFileNamingItsProblem)
{
    // The truncated row cuts nine characters off the end of this text, which leaves the opening
    // quote of "m" without its partner. It is parsed whole after the loop to show that the base
    // itself is accepted.
    const QByteArray good = Design(R"("rules": {"aw": "100", "u": "2", "m": "2"})");
    struct TBad {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The rows also fix the order of checks: the version 2 file has a bad rules object too, yet
    // its version is what gets named. 1e300 does not fit an int, so the version has to be judged
    // before it is converted to one. Positions count from 1: the line end in "a\nb" is at 2. In
    // the last row the brace added by Design falls inside the notes string, so the text is
    // well-formed JSON and only its size is wrong.
    const TBad bad[] = {
        { "corrupt", "{\"format\": \"gearmesh-design\" \"version\": 1}",
            "не JSON: unterminated object (байт 30)" },
        { "truncated", good.left(good.size() - 9), "не JSON: unterminated string" },
        { "empty", "", "не JSON: " },
        { "not UTF-8", Design("\"author\": \"\xC0\xE2\"").replace("\"rules", "\"x"), "не JSON: " },
        { "an array", "[1, 2]", "не объект JSON" },
        { "another format", R"({"format": "gearmesh-batch", "version": 1})",
            "это не проект gearmesh: format \"gearmesh-batch\", а не \"gearmesh-design\"" },
        { "no format", R"({"version": 1})", "это не проект gearmesh: format ничто" },
        { "a newer version", R"({"format": "gearmesh-design", "version": 2, "rules": {"beta": 1}})",
            "версия 2 записана более новой программой; эта читает версии до 1" },
        { "a version as text", R"({"format": "gearmesh-design", "version": "1"})",
            "version должна быть целым числом от 1, а не текст" },
        { "a broken version", R"({"format": "gearmesh-design", "version": 1.5})",
            "version должна быть целым числом от 1, а не 1.5" },
        { "a huge version", R"({"format": "gearmesh-design", "version": 1e300})", "версия 1e+300 записана" },
        { "a number for a text", Design(R"("rules": {"aw": 100, "u": "2", "m": "2"})"),
            "rules.aw должен быть текстом, а не число" },
        { "a load as a list", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "load": ["torque"])"),
            "load должен быть объектом, а не массив" },
        { "a load number", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "load": {"speed": 1500})"),
            "load.speed должен быть текстом, а не число" },
        { "a switch as text", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "recalc": "yes")"),
            "recalc должен быть true или false, а не текст" },
        { "a null author", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "author": null)"),
            "author должен быть текстом, а не null" },
        { "a missing member", Design(R"("rules": {"aw": "100", "m": "2"})"), "нет rules.u" },
        { "a given pair without x2", Design(R"("given": {"m": "2", "z1": "12", "z2": "30", "x1": "0"})"),
            "нет given.x2" },
        { "no pair", Design(R"("author": "A")"), "нет ни rules, ни given: нечего рассчитывать" },
        { "both pairs", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "given": {})"),
            "и rules, и given: пара задается одним из них" },
        { "a tooth number not whole", Design(R"("rules": {"aw": "1", "u": "2", "m": "2", "z1": "1.5"})"),
            "rules.z1 должно быть целым числом зубьев от 1 до 100000, а не \"1.5\"" },
        { "no teeth", Design(R"("given": {"m": "2", "z1": "12", "z2": "0", "x1": "0", "x2": "0"})"),
            "given.z2 должно быть целым числом зубьев от 1 до 100000, а не \"0\"" },
        { "another separator", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "separator": ";")"),
            "separator должен быть \".\" или \",\", а не \";\"" },
        { "a line end in the author", Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "author": "a\nb")"),
            "author: Ф.И.О. автора содержит управляющий символ U+000A (позиция 2): допускается только "
            "табуляция" },
        { "an escape in the author",
            Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "author": "\u001b[2J")"),
            "author: Ф.И.О. автора содержит управляющий символ U+001B (позиция 1)" },
        { "half a surrogate pair",
            Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "author": "a\ud800b")"),
            "author содержит половину суррогатной пары U+D800 без другой (позиция 2)" },
        { "half a pair at the end",
            Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "load": {"material1": "C45\udfff"})"),
            "load.material1 содержит половину суррогатной пары U+DFFF без другой (позиция 4)" },
        { "too large",
            Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "notes": ")")
                + QByteArray(DesignMaxBytes, 'x') + "\"}",
            "больше 1048576 байт" },
    };
    for (const auto& [what, bytes, message] : bad) {
        SCOPED_TRACE(what);
        // Starts from a filled design, so that a parse which assigns some members before it finds
        // the problem would be caught below.
        TDesign d = ByRules();
        const auto fault = ParseDesign(bytes, d);
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->startsWith(QString::fromUtf8(message))) << fault->toStdString();
        ExpectSameInputs(d, ByRules()); // nothing changed
        // Unknown members of a refused file must not stay behind either, or the next save would
        // write them out.
        EXPECT_TRUE(d.kept.isEmpty());
    }
    TDesign d;
    EXPECT_EQ(ParseDesign(good, d), std::nullopt);
    // The escapes d83d and dc1e join to U+1F41E: 0x10000 + (0x3D << 10) + 0x1E. Only an unpaired
    // half is refused.
    EXPECT_EQ(ParseDesign(Design(R"("rules": {"aw": "1", "u": "2", "m": "2"}, "author": "\ud83d\udc1e")"), d),
        std::nullopt);
    EXPECT_EQ(d.inputs.author, QStringLiteral("🐞")) << "a whole pair is a character";
    // The design still holds the author of the previous parse here. A file without one must put
    // the default back, so reading replaces the inputs and does not merge into them.
    ASSERT_EQ(ParseDesign(good, d), std::nullopt);
    EXPECT_EQ(d.inputs.author, TCaseInputs {}.author) << "without an author, the window's";
}

TEST(DesignFile, ReadsAFileOfAtMostItsBound)
{
    QTemporaryDir dir;
    // Writes a file into the temporary folder and returns its path. The QFile is closed when the
    // lambda ends, so the bytes are on disk before the path is used.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    TDesign d;
    const QString good = write("a.gearmesh", DesignBytes(GivenPair()));
    EXPECT_EQ(ReadDesignFile(good, d), std::nullopt);
    ExpectSameInputs(d, GivenPair());

    // 10 MiB of spaces around a good design is refused unread as a whole.
    const QString large
        = write("large.gearmesh", DesignBytes(GivenPair()) + QByteArray(10 * DesignMaxBytes, ' '));
    // The reader puts the path in front and then gives the same wording as ParseDesign does for
    // bytes in memory.
    EXPECT_EQ(
        ReadDesignFile(large, d), QStringLiteral("Файл проекта \"%1\": больше 1048576 байт").arg(large));
    const QString missing = dir.filePath("none.gearmesh");
    EXPECT_EQ(ReadDesignFile(missing, d),
        QStringLiteral("Файл проекта \"%1\": No such file or directory").arg(missing));
    // Only the presence of a fault is checked, not its wording.
    EXPECT_TRUE(ReadDesignFile(dir.path(), d).has_value()) << "a folder";
    // Forty bytes end before the design does, so the JSON parser has to refuse the rest as
    // incomplete.
    const QString truncated = write("t.gearmesh", DesignBytes(GivenPair()).left(40));
    EXPECT_TRUE(ReadDesignFile(truncated, d)
                    ->startsWith(QStringLiteral("Файл проекта \"%1\": не JSON: ").arg(truncated)));
}

// The inputs of a design run as the same case: its record bit for bit.
TEST(DesignFile, RunsAsTheCaseItWasSavedFrom)
{
    TDesign d = ByRules();
    d.inputs.aw = QStringLiteral("195");
    // z1 is 17 in this design, and 34/17 = 2 keeps the ratio. With the 32 that the rules give, the
    // run would be refused and there would be no records to compare.
    d.inputs.z2 = 34;
    d.inputs.load = {};
    d.strength = false;
    TDesign read;
    ASSERT_EQ(ParseDesign(DesignBytes(d), read), std::nullopt);
    TCaseSettings s;
    // The separator has to travel with the inputs: "2,0" is a number only when the comma is set.
    s.sep = d.sep;
    s.recalc = d.recalc;
    const TCaseResult a = RunCase(d.inputs, s), b = RunCase(read.inputs, s);
    ASSERT_EQ(a.status, TCaseStatus::Done) << a.messages.join(u'\n').toStdString();
    ASSERT_TRUE(a.geometry && b.geometry);
    // Compares raw bytes, any padding included, so it is stricter than comparing member by member:
    // 0 and -0 would differ.
    EXPECT_EQ(std::memcmp(&*a.geometry, &*b.geometry, sizeof(TMeshCalc)), 0);
    EXPECT_EQ(a.report.Utf8(), b.report.Utf8());
}

} // namespace
