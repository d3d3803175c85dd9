#pragma once
// 80-bit extended arithmetic with the faults of the calculation:
// invalid operation, division by zero and overflow throw TFloatFault at the
// operation that raises them; underflow, denormals and inexact results do not.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");

enum class TFaultKind { InvalidOp, ZeroDivide, Overflow };

class TFloatFault : public std::runtime_error {
public:
    explicit TFloatFault(TFaultKind kind);
    TFaultKind kind() const noexcept { return kind_; }

private:
    TFaultKind kind_;
};

// Inline wherever called, whatever the size of the caller: an extended argument of a call goes
// through memory, and an 80-bit store with its reload costs some fifteen cycles.
#define GEARMESH_INLINE [[gnu::always_inline]] inline

// An extended intermediate value. Every operator is one extended operation,
// checked for faults. Operands come in exactly (doubles, 32- and 64-bit ints).
struct Ext {
    long double v = 0.0L;

    constexpr Ext() = default;
    constexpr Ext(long double x)
        : v(x)
    {
    }
    constexpr Ext(double x)
        : v(x)
    {
    }
    constexpr Ext(int x)
        : v(x)
    {
    }
    constexpr Ext(std::int64_t x)
        : v(static_cast<long double>(x))
    {
    }
};

// Throws TFloatFault(kind); out of line, so that the checks below stay small.
[[noreturn]] void RaiseFault(TFaultKind kind);

// A result of finite operands: NaN is an invalid operation, infinity an overflow.
// Inline, as the arithmetic operators are: they are the inner loop of every
// calculation.
// r − r is 0 for a finite r and NaN for an infinity or a NaN: one subtraction and one compare of
// the result with itself, where the test of the magnitude against the largest number takes a copy,
// its absolute value and a load of that number as well.
GEARMESH_INLINE Ext CheckedResult(long double r)
{
    const long double zeroIfFinite = r - r;
    if (__builtin_expect(zeroIfFinite != zeroIfFinite, 0))
        RaiseFault(__builtin_isnan(r) ? TFaultKind::InvalidOp : TFaultKind::Overflow);
    return Ext(r);
}

GEARMESH_INLINE Ext operator+(Ext a, Ext b) { return CheckedResult(a.v + b.v); }
GEARMESH_INLINE Ext operator-(Ext a, Ext b) { return CheckedResult(a.v - b.v); }
GEARMESH_INLINE Ext operator*(Ext a, Ext b) { return CheckedResult(a.v * b.v); }
GEARMESH_INLINE Ext operator-(Ext a) { return Ext(-a.v); }
GEARMESH_INLINE Ext operator/(Ext a, Ext b)
{
    if (__builtin_expect(b.v == 0.0L, 0))
        RaiseFault(a.v == 0.0L || __builtin_isnan(a.v) ? TFaultKind::InvalidOp : TFaultKind::ZeroDivide);
    return CheckedResult(a.v / b.v);
}

// FSQRT, correctly rounded, which the library's sqrtl is too: the compiler, keeping errno for the
// library, would often call it instead. The root of a constant stays the compiler's, a constant.
GEARMESH_INLINE Ext Sqrt(Ext x)
{
    if (__builtin_expect(x.v < 0.0L, 0))
        RaiseFault(TFaultKind::InvalidOp);
    if (__builtin_constant_p(x.v))
        return CheckedResult(__builtin_sqrtl(x.v));
    long double r;
    __asm__("fsqrt" : "=t"(r) : "0"(x.v));
    return CheckedResult(r);
}

// The x87 instructions the C library's atan2l, logl and expl consist of (glibc on x86-64), inline:
// the very results, without the call, the library's second copy of the argument through memory
// and, for expl, its two loads of the control word. Rounding to nearest, as everywhere here.
namespace X87 {

// atan2(y, x): FPATAN.
GEARMESH_INLINE long double Atan2(long double y, long double x)
{
    long double r;
    __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}

// ln 2 as FLDLN2 loads it, and the library's bound between its two forms of the logarithm.
inline constexpr long double Ln2 = 0xB17217F7D1CF79ACp-64L;
inline constexpr double LogNearOne = 0.29;

// ln x for x > 0: ln 2·log2(1 + d) by FYL2XP1 for d = x − 1 up to 0.29 in magnitude, else ln 2·log2 x
// by FYL2X.
GEARMESH_INLINE long double Log(long double x)
{
    const long double d = x - 1.0L;
    long double r;
    if (__builtin_fabsl(d) > LogNearOne)
        __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(Ln2) : "st(1)");
    else
        __asm__("fyl2xp1" : "=t"(r) : "0"(d), "u"(Ln2) : "st(1)");
    return r;
}

// log2 e as FLDL2E loads it, and its split: ExpHigh holds its first 16 bits, ExpLow the rest.
inline constexpr long double Log2E = 0xB8AA3B295C17F0BCp-63L;
inline constexpr long double ExpHigh = 0xB8AAp-15L;
inline constexpr long double ExpLow = 0xECA5705FC2EEFA20p-81L;
// The library's range of the form below: 2⁻⁶⁷ ≤ |x| < 2¹⁵.
inline constexpr long double ExpTiny = 0x1p-67L;
inline constexpr long double ExpLarge = 0x1p15L;

// e^x: n = rint(x·log2 e) and the fraction f = x·log2 e − n in two parts, (rint(x)·high − n) +
// (x − rint(x))·high + x·low, exact in its first terms; 2^f − 1 by F2XM1, then ·2ⁿ by FSCALE. Below
// 2⁻⁶⁷ in magnitude 1 + x; beyond the range (and NaN) the library's own.
GEARMESH_INLINE long double Exp(long double x)
{
    const long double a = __builtin_fabsl(x);
    if (__builtin_expect(!(a < ExpLarge), 0))
        return std::exp(x);
    if (__builtin_expect(a < ExpTiny, 0))
        return 1.0L + x;
    const long double n = __builtin_rintl(x * Log2E), xi = __builtin_rintl(x);
    const long double f = ((xi * ExpHigh - n) + (x - xi) * ExpHigh) + x * ExpLow;
    long double p, r;
    __asm__("f2xm1" : "=t"(p) : "0"(f));
    p = p + 1.0L;
    __asm__("fscale" : "=t"(r) : "0"(p), "u"(n));
    return r;
}

// r − 1 where r > a, else r, by FCMOV: no branch, whose direction is a coin toss for the nearest
// integer r of a. NaN keeps r.
GEARMESH_INLINE long double Below(long double r, long double a)
{
    const long double less = r - 1.0L;
    const int above = r > a;
    long double w;
    __asm__("testl %3, %3\n\tfcmovne %%st(1), %%st" : "=t"(w) : "0"(r), "u"(less), "r"(above) : "cc");
    return w;
}

// An integral value in the 64-bit range to the integer: FISTP, as the library's llrintl, exact.
GEARMESH_INLINE std::int64_t ToInt64(long double r)
{
    std::int64_t i;
    __asm__("fistpll %0" : "=m"(i) : "t"(r) : "st");
    return i;
}

} // namespace X87

// The library's functions, inline as the operators are: an extended argument passed to a function
// goes through memory, and an 80-bit store and its reload cost some fifteen cycles.
GEARMESH_INLINE Ext Sin(Ext x) { return CheckedResult(std::sin(x.v)); }
GEARMESH_INLINE Ext Cos(Ext x) { return CheckedResult(std::cos(x.v)); }
GEARMESH_INLINE Ext Tan(Ext x) { return CheckedResult(std::tan(x.v)); }
GEARMESH_INLINE Ext ArcTan2(Ext y, Ext x) { return CheckedResult(X87::Atan2(y.v, x.v)); }

// atan2(sqrt(1 - x*x), x); |x| > 1 is an invalid operation.
GEARMESH_INLINE Ext ArcCos(Ext x) { return ArcTan2(Sqrt(Ext(1) - x * x), x); }
// The involute tan(x) - x.
GEARMESH_INLINE Ext Inv(Ext x) { return Tan(x) - x; }
// Natural logarithm: x < 0 is an invalid operation, x = 0 a division by zero.
GEARMESH_INLINE Ext Log(Ext x)
{
    if (__builtin_expect(x.v < 0.0L || __builtin_isnan(x.v), 0))
        RaiseFault(TFaultKind::InvalidOp);
    if (__builtin_expect(x.v == 0.0L, 0))
        RaiseFault(TFaultKind::ZeroDivide);
    if (__builtin_expect(__builtin_isinf(x.v), 0))
        return CheckedResult(std::log(x.v));
    return CheckedResult(X87::Log(x.v));
}
GEARMESH_INLINE Ext Exp(Ext x) { return CheckedResult(X87::Exp(x.v)); }
// x^y for x > 0 (one library call); x ≤ 0 is an invalid operation.
Ext Pow(Ext x, Ext y);

inline constexpr long double Two63 = 0x1p63L;

// An integral r to 64 bits; outside their range an invalid operation. A cast would truncate through
// a change of the x87 control word, whose loads wait for every operation in flight.
GEARMESH_INLINE std::int64_t ToInt64(long double r)
{
    if (__builtin_expect(!(r >= -Two63 && r < Two63), 0))
        RaiseFault(TFaultKind::InvalidOp);
    return X87::ToInt64(r);
}

// trunc(x) without a change of the control word: the nearest integer (the default rounding mode,
// as Round assumes), of |x|, less one where it lies beyond |x|, with the sign of x. NaN stays NaN.
GEARMESH_INLINE long double TowardZero(long double x)
{
    const long double a = __builtin_fabsl(x), r = __builtin_rintl(a);
    return __builtin_copysignl(r > a ? r - 1.0L : r, x);
}

// Nearest integer, ties to even (rint in the default rounding mode); outside the 64-bit range an
// invalid operation.
GEARMESH_INLINE std::int64_t Round(Ext x) { return ToInt64(__builtin_rintl(x.v)); }
// Integer part toward zero; outside the 64-bit range an invalid operation.
GEARMESH_INLINE std::int64_t Trunc(Ext x) { return ToInt64(TowardZero(x.v)); }
// Trunc(x) as an extended number: the same value and, outside the 64-bit range [−2⁶³, 2⁶³), the
// same fault, without the conversion to an integer and back: |x| rounded to the nearest integer
// (the default rounding mode), less one where that lies above |x|, with the sign of x; Trunc's
// zero has no sign. NaN is an invalid operation too.
GEARMESH_INLINE Ext Whole(Ext x)
{
    const long double a = __builtin_fabsl(x.v), r = __builtin_rintl(a);
    const long double w = X87::Below(r, a);
    const bool negative = x.v < 0.0L;
    if (__builtin_expect(!(w < Two63 || (negative && w == Two63)), 0))
        RaiseFault(TFaultKind::InvalidOp);
    return Ext(negative && w != 0.0L ? -w : w);
}
// x - Trunc(x), exact, with the sign of x.
GEARMESH_INLINE Ext Frac(Ext x) { return CheckedResult(x.v - TowardZero(x.v)); }

// Rounds to a double as a field store does; a finite value beyond the
// double range is an overflow.
GEARMESH_INLINE double StoreD(Ext x)
{
    const double d = static_cast<double>(x.v);
    if (__builtin_expect(__builtin_isinf(d) && !__builtin_isinf(x.v), 0))
        RaiseFault(TFaultKind::Overflow);
    return d;
}
// Round(x * 10^n) / 10^n, stored as a double (n = 0..18).
double RoundTo(Ext x, int n);
// The low 32 bits of a 64-bit integer, as a tooth number is stored.
std::int32_t Low32(std::int64_t x);
// Sum and difference of 32-bit integers that wrap like machine integers.
std::int32_t Add32(std::int32_t a, std::int32_t b);
std::int32_t Sub32(std::int32_t a, std::int32_t b);

// The sine, cosine and tangent of a stored angle: the very values of Sin(Ext(angle)),
// Cos(Ext(angle)) and Tan(Ext(angle)). Each is evaluated once while the angle asked for stays the
// same (each thread keeps its own): the geometry, the design checks, the strength and the
// accuracy of a pair all take those of its working pressure angle.
Ext SinOf(double angle);
Ext CosOf(double angle);
Ext TanOf(double angle);

// 20 degrees: the extended number nearest to pi/9.
inline constexpr long double Alf = 0xB2B8C2573A243ADAp-65L;
// The extended numbers nearest to pi and pi/2.
inline constexpr long double Pi = 0xC90FDAA22168C235p-62L;
inline constexpr long double PiHalf = 0xC90FDAA22168C235p-63L;
