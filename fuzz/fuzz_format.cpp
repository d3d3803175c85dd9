// Fuzzes both number formats: no crash, and a fixed-format text reads back to within its last digit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QString>

#include "Format.h"
#include "TextToFloat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 13)
        return 0;
    long double value = 0;
    std::memcpy(&value, data, 10);
    const int precision = int(data[10] % 22) - 2; // -2..19: clamped by the formats
    const int digits = int(data[11] % 22) - 1;
    const QChar sep = (data[12] & 1) ? u',' : u'.';

    const QString general = FormatGeneral(value, precision, digits % 6, sep);
    const QString fixed = FormatFixed(value, precision, digits, sep);
    if (general.isEmpty() || fixed.isEmpty())
        std::abort();
    if (!std::isfinite(value) || digits < 0)
        return 0;

    // Readable again, to within the last kept digit, when the value fits a double.
    const long double mag = std::fabs(value);
    if (mag > 1e300L || (mag < 1e-300L && mag != 0))
        return 0;
    const std::optional<double> back = TextToFloat(fixed, sep);
    if (!back)
        std::abort();
    const int p = std::clamp(precision, 2, 18);
    const int d = std::min(digits, 18);
    const long double tol = std::max(std::pow(10.0L, -d), mag * std::pow(10.0L, 1 - p)) + mag * 1e-15L;
    if (std::fabs(static_cast<long double>(*back) - value) > tol)
        std::abort();
    return 0;
}
