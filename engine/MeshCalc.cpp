#include "MeshCalc.h"

#include <cmath>

Ext Z1Estimate(const TMeshCalc& c)
{
    const Ext twoAw = Ext(2) * Ext(c.aw);
    const Ext onePlusU = Ext(1) + Ext(c.u);
    const Ext denom = onePlusU * Ext(c.m);
    return twoAw / denom;
}

Ext ToothRatio(const TMeshCalc& c) { return Ext(c.z2) / Ext(c.z1); }

bool SelectToothNumbers(TMeshCalc& c, TMeshView& view, const TPairDescription& pair)
{
    c.z1 = Low32(Round(Z1Estimate(c)));
    for (int rejected = 0;;) {
        const Ext p = Ext(c.z1) * Ext(c.u);
        if (Frac(p).v == 0.0L) {
            c.z2 = Low32(Trunc(p));
            return CalcKsi(c, view, pair);
        }
        c.z1 = Add32(c.z1, 1);
        if (++rejected == ToothCandidates) {
            view.ShowMessage(MsgNoPair);
            return false;
        }
    }
}

bool CalcKsi(TMeshCalc& c, TMeshView& view, const TPairDescription& pair)
{
    const TToothSystem& rack = pair.Teeth();
    const std::int32_t zSum = Add32(c.z1, c.z2);

    // Working pressure angle: the only guarded step.
    try {
        const Ext a = rack.cosAlpha * Ext(c.m);
        const Ext b = a * Ext(zSum);
        const Ext x = b / (Ext(2) * Ext(c.aw));
        c.Alfsb = StoreD(ArcCos(x));
    } catch (const TFloatFault&) {
        view.ShowMessage(MsgImpossible);
        view.ResetShift();
        return false;
    }

    c.invAlfsb = StoreD(TanOf(c.Alfsb) - Ext(c.Alfsb)); // Inv, its tangent kept for the pair
    c.invAlf = StoreD(rack.invAlpha);
    {
        const Ext diff = Ext(c.invAlfsb) - Ext(c.invAlf);
        const Ext num = diff * Ext(zSum);
        c.ksiSum = StoreD(num / (Ext(2) * rack.tanAlpha));
    }
    c.ksiSum = RoundTo(Ext(c.ksiSum), KsiSumDecimals);
    c.e1 = StoreD(Ext(c.ksiSum) / Ext(2));
    c.e2 = RoundTo(Ext(Sub32(UndercutTeeth, c.z1)) / Ext(UndercutTeeth), E2Decimals);

    if (std::fabs(c.e1) == std::fabs(c.e2)) {
        view.ShowMessage(MsgE1E2);
        return false;
    }

    const double s = c.ksiSum;
    const auto rest = [&c] { return StoreD(Ext(c.ksiSum) - Ext(c.ksi1)); };
    // The rules by z1: above, below or at the undercut limit.
    if (s == 0.0) {
        if (c.z1 >= UndercutTeeth) {
            c.ksi1 = 0.0;
            c.ksi2 = 0.0;
        } else {
            c.ksi1 = c.e2;
            c.ksi2 = -c.e2;
        }
    } else if (c.z1 > UndercutTeeth) {
        if (s > 0.0)
            c.ksi1 = c.e1;
        else
            c.ksi1 = std::fabs(c.e2) < std::fabs(c.e1) ? c.e2 : c.e1;
        c.ksi2 = rest();
    } else if (c.z1 < UndercutTeeth) {
        if (s > 0.0)
            c.ksi1 = c.e2 > c.e1 ? c.e2 : c.e1;
        else
            c.ksi1 = c.e2;
        c.ksi2 = rest();
    } else if (s < 0.0) { // z1 = UndercutTeeth
        c.ksi1 = 0.0;
        c.ksi2 = rest();
    } else {
        view.ShowMessage(MsgZ17);
        return false;
    }

    view.ShowShift(c);
    return true;
}

void CalcGeometry(TMeshCalc& c, TMeshView& view, const TPairDescription& pair)
{
    const TToothSystem& rack = pair.Teeth();
    const Ext m(c.m);
    const Ext aw(c.aw);

    c.t = StoreD(Ext(Pi) * m);
    c.rd1 = StoreD(Ext(c.z1) * m / Ext(2));
    c.rd2 = StoreD(Ext(c.z2) * m / Ext(2));
    c.ro1 = StoreD(rack.cosAlpha * Ext(c.rd1));
    c.ro2 = StoreD(rack.cosAlpha * Ext(c.rd2));
    c.rn1 = StoreD(aw / (Ext(1) + Ext(c.u)));
    c.rn2 = StoreD(aw - Ext(c.rn1));
    {
        const Ext r = Ext(c.rd1) - Ext(rack.hfP) * m;
        c.rv1 = StoreD(r + Ext(c.ksi1) * m);
    }
    {
        const Ext r = Ext(c.rd2) - Ext(rack.hfP) * m;
        c.rv2 = StoreD(r + Ext(c.ksi2) * m);
    }
    {
        const Ext r = aw - Ext(c.rv2);
        c.rg1 = StoreD(r - Ext(rack.c) * m);
    }
    {
        const Ext r = aw - Ext(c.rv1);
        c.rg2 = StoreD(r - Ext(rack.c) * m);
    }
    {
        const Ext a = rack.tanAlpha * (Ext(2) * Ext(c.ksi1));
        c.sd1 = StoreD((a + Ext(PiHalf)) * m);
    }
    {
        const Ext a = rack.tanAlpha * (Ext(2) * Ext(c.ksi2));
        c.sd2 = StoreD((a + Ext(PiHalf)) * m);
    }
    // sd / (2 rd) + inv α: the tooth's half-angle on the base circle.
    const auto half1 = [&c] {
        const Ext twoR = Ext(2) * Ext(c.rd1);
        return Ext(c.sd1) / twoR + Ext(c.invAlf);
    };
    const auto half2 = [&c] {
        const Ext twoR = Ext(2) * Ext(c.rd2);
        return Ext(c.sd2) / twoR + Ext(c.invAlf);
    };
    {
        const Ext a = Ext(2) * Ext(c.ro1);
        c.so1 = StoreD(a * half1());
    }
    {
        const Ext a = Ext(2) * Ext(c.ro2);
        c.so2 = StoreD(a * half2());
    }
    {
        const Ext a = Ext(2) * Ext(c.rn1);
        c.sn1 = StoreD(a * (half1() - Ext(c.invAlfsb)));
    }
    {
        const Ext a = Ext(2) * Ext(c.rn2);
        c.sn2 = StoreD(a * (half2() - Ext(c.invAlfsb)));
    }
    c.Alfg1 = StoreD(ArcCos(Ext(c.ro1) / Ext(c.rg1)));
    c.Alfg2 = StoreD(ArcCos(Ext(c.ro2) / Ext(c.rg2)));
    c.invAlfg1 = StoreD(Inv(Ext(c.Alfg1)));
    c.invAlfg2 = StoreD(Inv(Ext(c.Alfg2)));
    {
        const Ext a = Ext(2) * Ext(c.rg1);
        c.sg1 = StoreD(a * (half1() - Ext(c.invAlfg1)));
    }
    {
        const Ext a = Ext(2) * Ext(c.rg2);
        c.sg2 = StoreD(a * (half2() - Ext(c.invAlfg2)));
    }
    {
        const Ext rg2(c.rg2), ro2(c.ro2), rg1(c.rg1), ro1(c.ro1);
        const Ext s2 = Sqrt(rg2 * rg2 - ro2 * ro2);
        const Ext s1 = Sqrt(rg1 * rg1 - ro1 * ro1);
        const Ext num = s2 + s1 - aw * SinOf(c.Alfsb);
        const Ext den = rack.cosAlpha * (Ext(Pi) * m);
        c.eps = StoreD(num / den);
    }

    view.GeometryReady(c);
}
