#include <cmath>
#include <iomanip>
#include <limits>

#include <gtest/gtest.h>

#include "Format.h"

namespace {

struct TFormatCase {
    long double value;
    int precision;
    int digits;
    const char* text;
};

void PrintTo(const TFormatCase& c, std::ostream* os)
{
    *os << std::setprecision(21) << c.value << " (" << c.precision << ", " << c.digits << ") -> " << c.text;
}

class FixedFormat : public testing::TestWithParam<TFormatCase> { };

TEST_P(FixedFormat, Writes)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.digits).toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Examples, FixedFormat,
    testing::Values(TFormatCase { 0.0L, 5, 2, "0.00" }, TFormatCase { 2.0L, 5, 2, "2.00" },
        TFormatCase { 0.05L, 5, 2, "0.05" }, TFormatCase { 2.125L, 5, 2, "2.13" },
        TFormatCase { -0.004L, 5, 2, "0.00" }, TFormatCase { -0.005L, 5, 2, "-0.01" },
        TFormatCase { 1374.16L, 5, 2, "1374.20" }, TFormatCase { 1234.567L, 5, 2, "1234.60" },
        TFormatCase { 12345.678L, 5, 2, "12346.00" }, TFormatCase { 123456.7L, 5, 2, "1.2346E05" },
        TFormatCase { 123456.7L, 5, 1, "1.2346E5" }, TFormatCase { 99999.5L, 5, 2, "1E05" },
        TFormatCase { 0.198L, 5, 6, "0.198000" }, TFormatCase { -0.76471L, 5, 6, "-0.764710" },
        TFormatCase { 24.0526L, 5, 1, "24.1" }, TFormatCase { 16.25L, 4, 2, "16.25" },
        TFormatCase { 2.0L, 5, 0, "2" }, TFormatCase { 0.4L, 5, 0, "0" }, TFormatCase { 0.5L, 5, 0, "1" }));

INSTANTIATE_TEST_SUITE_P(EdgesOfTheDigits, FixedFormat,
    testing::Values(
        // a carry through every kept digit: one digit more in front
        TFormatCase { 9.999L, 5, 2, "10.00" }, TFormatCase { -0.999L, 5, 2, "-1.00" },
        // a number far below the last decimal has no digit left
        TFormatCase { 0.0009L, 5, 2, "0.00" }, TFormatCase { -1e-30L, 5, 2, "0.00" },
        TFormatCase { -0.0L, 5, 2, "0.00" },
        // the 18 digits are rounded first: the extended number just below 0.125 has the 18 digits
        // 125000000000000000, so two decimals round its tie away from zero
        TFormatCase { 0.125L - 0x1p-66L, 5, 2, "0.13" },
        // a double that is not quite the decimal keeps its digits: 2.675 is 2.67499999999999982...
        TFormatCase { static_cast<long double>(2.675), 18, 2, "2.67" },
        // 18 digits in all, the rest zeros
        TFormatCase { 1.0L / 3.0L, 18, 18, "0.333333333333333333" },
        TFormatCase { 123456789.0L, 18, 10, "123456789.0000000000" },
        // precision and digits out of range are clamped: precision 2..18, digits at most 18
        TFormatCase { 1.23456L, 1, 4, "1.2000" }, TFormatCase { 1.5L, 40, 25, "1.500000000000000000" },
        TFormatCase { 123.0L, 1, 2, "1.2E02" },
        // the scientific form takes digits above 4 as no least number of exponent digits
        TFormatCase { 123456.0L, 5, 6, "1.2346E5" }, TFormatCase { -1e300L, 5, 2, "-1E300" }));

class GeneralFormat : public testing::TestWithParam<TFormatCase> { };

TEST_P(GeneralFormat, Writes)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral(c.value, c.precision, c.digits).toStdString(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Examples, GeneralFormat,
    testing::Values(TFormatCase { 0.0L, 5, 2, "0" }, TFormatCase { 30.0L, 5, 2, "30" },
        TFormatCase { 22.29626L, 5, 2, "22.296" }, TFormatCase { 16.779535L, 5, 2, "16.78" },
        TFormatCase { 0.020909901L, 5, 1, "0.02091" }, TFormatCase { 0.0209099L, 5, 1, "0.02091" },
        TFormatCase { 0.0001L, 4, 1, "0.0001" }, TFormatCase { 0.00005L, 4, 1, "5E-5" },
        TFormatCase { 0.0000123L, 5, 1, "1.23E-5" }, TFormatCase { 99999.0L, 5, 1, "99999" },
        TFormatCase { 100000.0L, 5, 1, "1E5" }, TFormatCase { 123456.0L, 5, 2, "1.2346E05" },
        TFormatCase { -0.2404L, 4, 1, "-0.2404" }));

INSTANTIATE_TEST_SUITE_P(EdgesOfTheDigits, GeneralFormat,
    testing::Values(TFormatCase { -0.0L, 5, 1, "0" }, TFormatCase { 999995.0L, 5, 1, "1E6" },
        TFormatCase { 99999.5L, 5, 1, "1E5" }, TFormatCase { 0.00099999L, 4, 1, "0.001" },
        TFormatCase { -12.5L, 5, 1, "-12.5" }, TFormatCase { 1e-5L, 5, 4, "1E-0005" },
        TFormatCase { 1e-5L, 5, 0, "1E-5" }, TFormatCase { 1.5e12L, 5, 3, "1.5E012" },
        TFormatCase { 1e12L, 5, 7, "1E12" }, TFormatCase { 1e4000L, 5, 1, "1E4000" },
        TFormatCase { 0x1p-16445L, 5, 1, "3.6452E-4951" },
        TFormatCase { 2.0L / 3.0L, 18, 1, "0.666666666666666667" },
        TFormatCase { 2.0L / 3.0L, 1, 1, "0.67" }));

TEST(Formats, NonFiniteValuesAreNamed)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    for (const auto& format : { FormatFixed, FormatGeneral }) {
        EXPECT_EQ(format(inf, 5, 2, u'.'), QStringLiteral("INF"));
        EXPECT_EQ(format(-inf, 5, 2, u'.'), QStringLiteral("-INF"));
        EXPECT_EQ(format(nan, 5, 2, u'.'), QStringLiteral("NAN"));
    }
}

TEST(Formats, WriteTheCallersSeparatorAndNoThousandsSeparator)
{
    EXPECT_EQ(FormatFixed(64.0L, 5, 2, u','), QStringLiteral("64,00"));
    EXPECT_EQ(FormatFixed(12345.678L, 5, 2, u','), QStringLiteral("12346,00"));
    EXPECT_EQ(FormatFixed(123456.7L, 5, 2, u','), QStringLiteral("1,2346E05"));
    EXPECT_EQ(FormatGeneral(0.0209099L, 5, 1, u','), QStringLiteral("0,02091"));
    EXPECT_EQ(FormatGeneral(0.0000123L, 5, 1, u','), QStringLiteral("1,23E-5"));
    EXPECT_EQ(FormatGeneral(1234.5L, 5, 1, u','), QStringLiteral("1234,5"));
}

} // namespace
