// Fuzzes the drawing's files with any author: the input's first byte chooses how the rest is read
// (bit 0: raw UTF-16 code units, little endian, lone surrogates and all; else UTF-8). Checked in
// process, with the drawings built once:
// - the DXF's group code/value pairs parse, every value is one line free of control bytes, the
//   entities per type and layer are the author-free drawing's, every line but the title's value
//   is the author-free file's, and the title decodes (caret notation, \U+XXXX) back to the author
//   as DxfText means it, or to a prefix of it and an ellipsis when it is cut;
// - the sheet's text rule gives only characters that XML 1.0 allows, and keeps to itself;
// - the SVG of the sheet with the author in its title block and tables is XML to QXmlStreamReader.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QGuiApplication>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "DrawingExport.h"
#include "MeshCalc.h"
#include "MeshDxf.h"
#include "MeshGeometry.h"
#include "Sheet.h"

namespace {

class TQuietView : public TMeshView {
public:
    void ShowMessage(const std::string&) override { std::abort(); }
    void ShowShift(const TMeshCalc&) override { }
    void ResetShift() override { }
    void GeometryReady(const TMeshCalc&) override { }
};

// The published pair (z 12/24): a small file, every kind of entity.
TMeshCalc Pair()
{
    TMeshCalc c;
    TQuietView view;
    c.aw = 56.4999;
    c.u = 2;
    c.m = 3;
    if (!SelectToothNumbers(c, view))
        std::abort();
    CalcGeometry(c, view);
    return c;
}

constexpr double SheetKoef = 0.5; // a small sheet drawing: the painting is not what is fuzzed
constexpr std::string_view TitleStart = "\xCA\xE0\xF0\xF2\xE8\xED\xE0"; // "Картина" in Windows-1251

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

struct TParsed {
    QByteArray dxf;
    std::vector<std::string_view> lines; // into dxf, without their CR LF
    std::map<std::string, int, std::less<>> entities; // "TYPE@LAYER"
    std::size_t title = 0; // the line of the title's value; 0 for none
};

// The file's lines: each ends in CR LF, and no CR or LF stands anywhere else.
std::vector<std::string_view> Lines(std::string_view dxf)
{
    std::vector<std::string_view> lines;
    while (!dxf.empty()) {
        const std::size_t lf = dxf.find('\n');
        Check(lf != std::string_view::npos && lf > 0 && dxf[lf - 1] == '\r');
        const std::string_view line = dxf.substr(0, lf - 1);
        Check(line.find('\r') == std::string_view::npos);
        lines.push_back(line);
        dxf.remove_prefix(lf + 1);
    }
    return lines;
}

int GroupCode(std::string_view line)
{
    const std::size_t digits = line.find_first_not_of(' ');
    Check(digits != std::string_view::npos);
    int code = -1;
    const auto res = std::from_chars(line.data() + digits, line.data() + line.size(), code);
    Check(res.ec == std::errc() && res.ptr == line.data() + line.size());
    return code;
}

// Pairs of a group code (an integer, right-aligned) and a value of printable bytes.
TParsed Parse(const QByteArray& dxf)
{
    TParsed p;
    p.dxf = dxf;
    p.lines = Lines(std::string_view(p.dxf.constData(), static_cast<std::size_t>(p.dxf.size())));
    Check(p.lines.size() % 2 == 0 && !p.lines.empty() && p.lines.back() == "EOF");
    bool inEntities = false;
    std::string_view type;
    for (std::size_t i = 0; i < p.lines.size(); i += 2) {
        const int code = GroupCode(p.lines[i]);
        const std::string_view value = p.lines[i + 1];
        for (const char c : value)
            Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        if (code == 0) {
            Check(type.empty()); // no entity without a layer
            if (value == "ENDSEC")
                inEntities = false;
            else if (inEntities)
                type = value;
        } else if (code == 2 && value == "ENTITIES") {
            inEntities = true;
        } else if (code == 8 && !type.empty()) {
            ++p.entities[std::string(type) + '@' + std::string(value)];
            type = {};
        } else if (code == 1 && value.starts_with(TitleStart)) {
            Check(p.title == 0);
            p.title = i + 1;
        }
    }
    return p;
}

// Windows-1251's bytes as characters.
const std::array<QChar, 256>& Cp1251()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            QStringDecoder dec("windows-1251");
            const QString ch = dec.decode(QByteArrayView(&byte, 1));
            t[b] = ch.size() == 1 ? ch[0] : QChar(0xFFFD);
        }
        return t;
    }();
    return table;
}

bool UpperHex(std::string_view v)
{
    for (const char c : v)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// A DXF string value as AutoCAD reads it: caret notation (only ^@ .. ^_ and "^ " are written),
// \U+XXXX, and Windows-1251 for the rest.
QString Decode(std::string_view value)
{
    QString out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '^') {
            Check(i + 1 < value.size());
            const char n = value[++i];
            Check(n == ' ' || (n >= '@' && n <= '_'));
            out += n == ' ' ? QChar(u'^') : QChar(static_cast<char16_t>(n - '@'));
        } else if (c == '\\') {
            // Every backslash opens an escape: a backslash of the text is one too.
            Check(
                i + 7 <= value.size() && value.substr(i + 1, 2) == "U+" && UpperHex(value.substr(i + 3, 4)));
            unsigned unit = 0;
            std::from_chars(value.data() + i + 3, value.data() + i + 7, unit, 16);
            out += QChar(static_cast<char16_t>(unit));
            i += 6;
        } else {
            out += Cp1251()[static_cast<unsigned char>(c)];
        }
    }
    return out;
}

// The author as DxfText means it: what UTF-16 and the escape cannot carry is U+FFFD.
QString Intent(const QString& text)
{
    const QChar replacement(0xFFFD);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += replacement; // beyond U+FFFF
            ++i;
        } else {
            out += c.isSurrogate() || c.unicode() >= 0xFFFE ? replacement : c;
        }
    }
    return out;
}

bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckSheetText(const QString& author)
{
    const QString s = SheetText(author);
    for (const char32_t c : s.toUcs4()) {
        Check(XmlChar(c) && c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
    }
    // toUcs4 turns a lone surrogate into U+FFFD: count them apart.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate()) {
            Check(i + 1 < s.size() && s[i + 1].isLowSurrogate());
            ++i;
        } else {
            Check(!s[i].isSurrogate());
        }
    }
    Check(SheetText(s) == s);
}

struct TFixture {
    std::unique_ptr<QGuiApplication> app;
    TMeshDrawing model, sheet;
    TParsed plain; // the author-free DXF
    QString plainTitle;
};

TFixture* fixture = nullptr;

void CheckDxf(const QString& author)
{
    const TParsed got = Parse(MeshDxf(fixture->model, author));
    const TParsed& plain = fixture->plain;
    Check(got.entities == plain.entities);
    Check(got.lines.size() == plain.lines.size() && got.title == plain.title);
    for (std::size_t i = 0; i < got.lines.size(); ++i)
        Check(i == got.title || got.lines[i] == plain.lines[i]);

    const std::string_view value = got.lines[got.title];
    constexpr auto Max = static_cast<std::size_t>(DxfMaxString);
    Check(value.size() <= Max);
    const QString title = Decode(value);
    const QString whole = fixture->plainTitle + Intent(author);
    if (title != whole) {
        // Cut after a whole character: at most an escape's bytes short of the limit.
        constexpr std::size_t LongestEscape = 7;
        Check(value.size() > Max - 1 - LongestEscape);
        Check(title.endsWith(u'…') && whole.startsWith(title.chopped(1)));
    }
}

void CheckSvg(const QString& author)
{
    TSheetInfo info;
    info.paper = TPaper::A4;
    info.author = author;
    info.tables = { TSheetTable { author, { author }, { { author } } } };
    info.date = QDate(2024, 1, 1);
    QXmlStreamReader xml(SheetSvg(fixture->sheet, info));
    while (!xml.atEnd())
        xml.readNext();
    Check(!xml.hasError());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The painting of the SVG needs a QGuiApplication; given only a name, so that no argument of
    // the fuzzer reads as Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_dxf";
    static char* argv[] = { name, nullptr };
    fixture = new TFixture;
    fixture->app = std::make_unique<QGuiApplication>(argc, argv);
    const TMeshCalc calc = Pair();
    fixture->model = BuildMeshDrawing(calc, 1.0, ModelChordTolerance(calc.m));
    fixture->sheet = BuildMeshDrawing(calc, SheetKoef);
    fixture->plain = Parse(MeshDxf(fixture->model, QString()));
    Check(fixture->plain.title > 0 && !fixture->plain.entities.empty());
    fixture->plainTitle = Decode(fixture->plain.lines[fixture->plain.title]);
    Check(fixture->plainTitle.endsWith(QStringLiteral("автор: ")));
    CheckSvg(QStringLiteral("Иванов I.")); // the sheet's fonts loaded before the first input
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = static_cast<qsizetype>(size - 1);
    QString author;
    if (data[0] & 1) {
        for (qsizetype i = 0; i + 1 < n; i += 2)
            author += QChar(static_cast<char16_t>(
                static_cast<unsigned char>(text[i]) | static_cast<unsigned char>(text[i + 1]) << 8));
    } else {
        author = QString::fromUtf8(text, n);
    }
    CheckSheetText(author);
    CheckDxf(author);
    CheckSvg(author);
    return 0;
}
