/*
 * Converts a design between JSON bytes and the inputs of one case. Reading parses the bytes,
 * checks format and version, then collects the pair, the load texts and the flags through one
 * reader that remembers the first problem; the result is stored after the last check. Writing
 * starts from the object that was read and sets or removes the members known here, which carries
 * the others through. Both directions use the same tables of member names, so they must agree on
 * them.
 */
#include "DesignFile.h"

#include <cmath>
#include <span>

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include "InputDomains.h"
#include "Texts.h"

namespace {

// A text of the pair and where the inputs hold it.
struct TTextMember {
    const char* name;
    std::optional<QString> TCaseInputs::*text;
};
constexpr TTextMember RulesTexts[] = { { "aw", &TCaseInputs::aw }, { "u", &TCaseInputs::u },
    { "m", &TCaseInputs::m }, { "ksi1", &TCaseInputs::ksi1 } };
constexpr TTextMember GivenTexts[]
    = { { "m", &TCaseInputs::m }, { "x1", &TCaseInputs::x1 }, { "x2", &TCaseInputs::x2 } };
// Kept out of the text tables because the inputs hold tooth numbers as integers. In the file they
// are still strings, such as "20"; a bare JSON number is refused as a wrong type.
constexpr const char* ToothMembers[] = { "z1", "z2" };

// The members each kind of pair must have.
constexpr const char* RulesRequired[] = { "aw", "u", "m" };
// Both shifts are required, so Given() holds for a given pair that was read; DesignBytes picks the
// kind to write by it.
constexpr const char* GivenRequired[] = { "m", "z1", "z2", "x1", "x2" };

constexpr QLatin1StringView Rules("rules");
constexpr QLatin1StringView Given("given");

using TNames = std::span<const char* const>;
using TTexts = std::span<const TTextMember>;

QString Quote(const QString& text) { return u'"' + text + u'"'; }

// The word for a value's type in messages. An absent member arrives as Undefined, leaves the
// switch and gets the last word; with no default case a compiler can warn of an unhandled type.
QString TypeName(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("логическое значение");
    case QJsonValue::Double:
        return QStringLiteral("число");
    case QJsonValue::String:
        return QStringLiteral("текст");
    case QJsonValue::Array:
        return QStringLiteral("массив");
    case QJsonValue::Object:
        return QStringLiteral("объект");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("ничто");
}

QString WrongType(const QString& path, const char* wanted, const QJsonValue& v)
{
    return QStringLiteral("%1 должен быть %2, а не %3").arg(path, QString::fromUtf8(wanted), TypeName(v));
}

// The position (from 0) of the first half of a surrogate pair without its other half, which a
// JSON escape can give; -1 for none.
qsizetype LoneSurrogateAt(const QString& text)
{
    // The extra increment passes the low half of a whole pair, which the next turn would otherwise
    // take for a lone one. With units a, high, low, b the loop visits 0, 1 and 3 and returns -1;
    // with a, high, b it returns 1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return -1;
}

// Reads the members of one object of the file; the first problem is kept.
class TReader {
public:
    // Empty until a problem is found. Once it is set, Text gives nothing and Bool gives false, so
    // a caller can read on through the members and test this once, before it uses the values.
    std::optional<QString> fault;

    // A text member, when there; `where` is the member's name as the message gives it.
    std::optional<QString> Text(const QJsonObject& o, const QString& name, const QString& where)
    {
        const QJsonValue v = o.value(name);
        if (v.isUndefined() || fault)
            return std::nullopt;
        if (!v.isString()) {
            fault = WrongType(where, "текстом", v);
            return std::nullopt;
        }
        const QString text = v.toString();
        if (const qsizetype i = LoneSurrogateAt(text); i >= 0) {
            fault = QStringLiteral("%1 содержит половину суррогатной пары %2 без другой (позиция %3)")
                        .arg(where, CodePointText(text[i].unicode()))
                        .arg(i + 1);
            return std::nullopt;
        }
        return text;
    }
    bool Bool(const QJsonObject& o, const QString& name)
    {
        const QJsonValue v = o.value(name);
        if (v.isUndefined() || fault)
            return false;
        if (!v.isBool())
            fault = WrongType(name, "true или false", v);
        return v.toBool();
    }
    QJsonObject Object(const QJsonObject& o, const QString& name)
    {
        const QJsonValue v = o.value(name);
        if (!v.isUndefined() && !v.isObject() && !fault)
            fault = WrongType(name, "объектом", v);
        return v.toObject();
    }
};

// The pair's members of `kind` ("rules" or "given") into `in`.
void ReadPair(TReader& r, const QJsonObject& pair, const QString& kind, TCaseInputs& in)
{
    const auto where = [&](const char* name) { return kind + u'.' + QLatin1StringView(name); };
    for (const char* name : kind == Rules ? TNames(RulesRequired) : TNames(GivenRequired)) {
        if (!pair.contains(QLatin1StringView(name)) && !r.fault)
            r.fault = QStringLiteral("нет %1").arg(where(name));
    }
    for (const auto& [name, text] : kind == Rules ? TTexts(RulesTexts) : TTexts(GivenTexts))
        in.*text = r.Text(pair, QLatin1StringView(name), where(name));
    for (const char* name : ToothMembers) {
        // Nothing comes back for an absent tooth number, which a rules pair may leave out, nor
        // after an earlier fault. So the fault set below cannot replace an earlier one.
        const auto text = r.Text(pair, QLatin1StringView(name), where(name));
        if (!text)
            continue;
        const auto z = ParseInt32(*text);
        if (!z || !TeethDomain.Holds(*z)) {
            // The file's text goes in with the last arg call, which fills its markers in one pass,
            // so a %2 typed there is shown as it is.
            r.fault = QStringLiteral("%1 должно быть целым числом зубьев от %2 до %3, а не %4")
                          .arg(where(name))
                          .arg(QString::fromStdString(DomainNumber(TeethDomain.min)),
                              QString::fromStdString(DomainNumber(TeethDomain.max)), Quote(*text));
            return;
        }
        (name == ToothMembers[0] ? in.z1 : in.z2) = z;
    }
}

std::optional<QString> ReadObject(const QJsonObject& root, TDesign& d)
{
    const QJsonValue format = root.value(u"format");
    if (format.toString() != QLatin1StringView(DesignFormatName))
        return QStringLiteral("это не проект gearmesh: format %1, а не \"%2\"")
            .arg(format.isString() ? Quote(format.toString()) : TypeName(format),
                QLatin1StringView(DesignFormatName));
    const QJsonValue version = root.value(u"version");
    // The default -1 covers a value that is no number. 1.5 fails the comparison with its floor and
    // 0 the lower bound, while 2 passes here and is refused below as newer, with a message of its
    // own.
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v != std::floor(v) || v < 1)
        return QStringLiteral("version должна быть целым числом от 1, а не %1")
            .arg(version.isDouble() ? QString::number(v) : TypeName(version));
    if (v > DesignVersion)
        return QStringLiteral("версия %1 записана более новой программой; эта читает версии до %2")
            .arg(QString::number(v))
            .arg(DesignVersion);

    TReader r;
    const QJsonObject rules = r.Object(root, Rules), given = r.Object(root, Given);
    if (r.fault)
        return r.fault;
    const bool isGiven = root.contains(Given);
    // Equal answers mean both kinds (true, true) or neither (false, false); exactly one present
    // goes on.
    if (root.contains(Rules) == isGiven)
        return isGiven ? QStringLiteral("и rules, и given: пара задается одним из них")
                       : QStringLiteral("нет ни rules, ни given: нечего рассчитывать");
    TCaseInputs in;
    if (const auto author = r.Text(root, QStringLiteral("author"), QStringLiteral("author"))) {
        if (const auto fault = FreeTextFault(*author))
            return QStringLiteral("author: ") + *fault;
        in.author = *author;
    }
    ReadPair(r, isGiven ? given : rules, QString(isGiven ? Given : Rules), in);
    in.koef = r.Text(root, QStringLiteral("koef"), QStringLiteral("koef"));
    const QJsonObject load = r.Object(root, QStringLiteral("load"));
    for (int f = 0; f < LoadFieldCount; ++f) {
        const QString name = QLatin1StringView(LoadFieldNames[f]);
        in.load[std::size_t(f)] = r.Text(load, name, QStringLiteral("load.") + name);
    }
    const bool recalc = r.Bool(root, QStringLiteral("recalc"));
    const bool strength = r.Bool(root, QStringLiteral("strength"));
    const auto sep = r.Text(root, QStringLiteral("separator"), QStringLiteral("separator"));
    // Must come before the values are used: after a fault the reader gives nothing for later
    // texts, which looks just like members left out.
    if (r.fault)
        return r.fault;
    if (sep && *sep != u"." && *sep != u",")
        return QStringLiteral("separator должен быть \".\" или \",\", а не %1").arg(Quote(*sep));
    // No refusal is left from here on, which is how a failed read leaves the caller's design
    // untouched.
    d.inputs = std::move(in);
    d.sep = sep ? sep->front() : QChar(u'.');
    d.recalc = recalc;
    d.strength = strength;
    d.kept = root;
    return std::nullopt;
}

// `into` with the texts of `members` set as `in` holds them: a text not held is removed.
void PutTexts(QJsonObject& into, std::span<const TTextMember> members, const TCaseInputs& in)
{
    // Removal matters because the object may come from the file read: a text cleared since then
    // would otherwise return on the next load.
    for (const auto& [name, text] : members) {
        if (in.*text)
            into.insert(QLatin1StringView(name), *(in.*text));
        else
            into.remove(QLatin1StringView(name));
    }
}

} // namespace

std::optional<QString> ParseDesign(const QByteArray& bytes, TDesign& out)
{
    // Exactly the bound, 1048576 bytes, passes. ReadDesignFile reads up to one byte beyond it, so
    // a larger file ends here.
    if (bytes.size() > DesignMaxBytes)
        return QStringLiteral("больше %1 байт").arg(DesignMaxBytes);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("не JSON: %1 (байт %2)").arg(error.errorString()).arg(error.offset);
    if (!doc.isObject())
        return QStringLiteral("не объект JSON");
    return ReadObject(doc.object(), out);
}

std::optional<QString> ReadDesignFile(const QString& path, TDesign& out)
{
    const QString file = QStringLiteral("Файл проекта ") + Quote(path) + QStringLiteral(": ");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return file + f.errorString();
    // One byte more than the bound tells a file too large, also where its size is not known (a pipe).
    const QByteArray bytes = f.read(DesignMaxBytes + 1);
    // A failed read still gives an array, so the device's error is asked before the bytes are
    // judged as a design.
    if (f.error() != QFileDevice::NoError)
        return file + f.errorString();
    if (const auto fault = ParseDesign(bytes, out))
        return file + *fault;
    return std::nullopt;
}

QByteArray DesignBytes(const TDesign& d)
{
    const TCaseInputs& in = d.inputs;
    QJsonObject root = d.kept;
    root.insert(u"format", QLatin1StringView(DesignFormatName));
    root.insert(u"version", DesignVersion);
    root.insert(u"author", in.author);
    root.insert(u"separator", QString(d.sep));
    const QString kind(in.Given() ? Given : Rules);
    // Starts from the pair as read, to keep its unknown members. If the kind has changed since,
    // nothing is stored under the new name and the pair starts empty.
    QJsonObject pair = root.value(kind).toObject();
    PutTexts(pair, in.Given() ? TTexts(GivenTexts) : TTexts(RulesTexts), in);
    for (const char* name : ToothMembers) {
        // Compares pointers, not characters, which works because name is itself taken from
        // ToothMembers.
        const auto& z = name == ToothMembers[0] ? in.z1 : in.z2;
        if (z)
            pair.insert(QLatin1StringView(name), QString::number(*z));
        else
            pair.remove(QLatin1StringView(name));
    }
    // A design read as rules and now given would otherwise hold both kinds, which ReadObject
    // refuses.
    root.remove(in.Given() ? Rules : Given);
    root.insert(kind, pair);
    if (in.koef)
        root.insert(u"koef", *in.koef);
    else
        root.remove(u"koef");
    root.insert(u"recalc", d.recalc);
    root.insert(u"strength", d.strength);
    QJsonObject load = root.value(u"load").toObject();
    for (int f = 0; f < LoadFieldCount; ++f) {
        const QString name = QLatin1StringView(LoadFieldNames[f]);
        const auto& text = in.load[std::size_t(f)];
        if (text)
            load.insert(name, *text);
        else
            load.remove(name);
    }
    root.insert(u"load", load);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
