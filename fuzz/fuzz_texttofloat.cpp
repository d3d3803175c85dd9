// Fuzzes the text-to-number conversion against an independent reading of its grammar.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include <QString>

#include "TextToFloat.h"

namespace {

// The grammar as a regular expression over ASCII, with '.' or ',' as the separator.
const std::regex& Grammar(char sep)
{
    static const std::regex dot(R"(^ *[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]*)(?:[eE][+-]?([0-9]*))? *$)");
    static const std::regex comma(R"(^ *[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]*)(?:[eE][+-]?([0-9]*))? *$)");
    return sep == '.' ? dot : comma;
}

// Exponent digits are taken while the exponent is below 500, so a digit string is wholly taken
// unless all but its last digit already reach 500.
bool ExponentTaken(const std::string& digits)
{
    if (digits.size() < 2)
        return true;
    std::string head = digits.substr(0, digits.size() - 1);
    head.erase(0, std::min(head.find_first_not_of('0'), head.size()));
    return head.size() < 3 || (head.size() == 3 && head < "500");
}

[[noreturn]] void Fail() { std::abort(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char sep = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const QString qtext = QString::fromLatin1(text.data(), qsizetype(text.size()));
    const std::optional<double> got = TextToFloat(qtext, QChar::fromLatin1(sep));

    if (text.size() > 4096)
        return 0; // the regex below is for short texts; long ones only must not crash or hang

    std::smatch match;
    const bool grammatical = std::regex_match(text, match, Grammar(sep)) && ExponentTaken(match[1].str());
    if (!grammatical) {
        if (got)
            Fail(); // a text the grammar refuses is refused
        return 0;
    }
    std::string c = text;
    for (char& ch : c)
        if (ch == sep)
            ch = '.';
    while (!c.empty() && c.back() == ' ')
        c.pop_back();
    // A bare separator or "5." reads as the digits it has; strtod needs a digit.
    const std::string::size_type p = c.find('.');
    if (p != std::string::npos && (p + 1 >= c.size() || !std::isdigit(static_cast<unsigned char>(c[p + 1]))))
        c.insert(p + 1, "0");
    if (p != std::string::npos && (p == 0 || !std::isdigit(static_cast<unsigned char>(c[p - 1]))))
        c.insert(p, "0");
    const std::string::size_type e = c.find_first_of("eE");
    if (e != std::string::npos
        && (e + 1 == c.size() || c.find_first_of("0123456789", e) == std::string::npos))
        c.erase(e);
    const double want = std::strtod(c.c_str(), nullptr);
    if (std::isinf(want)) {
        if (got)
            Fail(); // beyond the range of a double
    } else if (!got || !(*got == want || (std::isnan(want) && std::isnan(*got)))) {
        Fail();
    }
    return 0;
}
