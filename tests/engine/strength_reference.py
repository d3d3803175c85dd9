#!/usr/bin/env python3
# Reference values of the load capacity (ISO 6336-1, -2, -3, -5, method B) and of the
# accuracy (ISO 1328-1:2013, ISO/TR 10064-2) for the table of test_strength.cpp, computed
# at 40 digits in mpmath from m, z1, z2, x1, x2 and the load alone, from the published
# formulas (docs/strength.md), not from the engine. Run by hand:
#     python3 tests/engine/strength_reference.py
# needs mpmath (Debian: python3-mpmath). It writes strength_reference.json beside itself: each
# case's inputs as the engine takes them and every expected value under its name.
import json
import os

from mpmath import mp, mpf, cos, sin, tan, acos, sqrt, pi, log, exp, findroot, floor, nint

mp.dps = 40
A = pi / 9                       # profile angle 20°
inv = lambda t: tan(t) - t
HFP, RHOFP = mpf('1.25'), mpf('0.38')  # basic rack: dedendum, tip radius (in modules)
E, NU, RHO = mpf(206000), mpf('0.3'), mpf('7.83e-6')
D = lambda s: s if isinstance(s, type(mpf(0))) else (mpf(s) if isinstance(s, str) else mpf(repr(s)))   # a double as typed

# ISO 6336-5:2016, the lines sigma = A*x + B of the wrought steels, per grade ML, MQ, ME:
# ((A_H, B_H), (A_F, B_F), hardness range); x in HV (V), HB (St), core HRC (Eh), HV (NV).
LINES = {
    'alloy': {'ML': (('1.313', 188), ('0.250', 212), (200, 360)), 'MQ': (('1.313', 373), ('0.425', 187), (200, 360)),
              'ME': (('2.213', 260), ('0.358', 231), (200, 390))},
    'carbon': {'ML': (('0.963', 283), ('0.250', 108), (115, 215)), 'MQ': (('0.925', 360), ('0.240', 163), (115, 215)),
               'ME': (('0.838', 432), ('0.283', 202), (115, 215))},
    'St': {'ML': ((1, 190), ('0.455', 69), (110, 210)), 'MQ': ((1, 190), ('0.455', 69), (110, 210)),
           'ME': (('1.520', 250), ('0.386', 147), (110, 210))},
    'NV': {'ML': ((0, 788), (0, 258), (450, 650)), 'MQ': ((0, 998), (0, 363), (450, 650)),
           'ME': ((0, 1217), (0, 432), (450, 650))},
}

def iso_limits(line, q, x):
    x = D(x)
    if line == 'Eh':   # constant in the surface hardness; sigma_Flim by the core hardness (HRC)
        flim = {'ML': 312, 'MQ': 500 if x >= 30 else 425, 'ME': 525}[q]
        return mpf({'ML': 1300, 'MQ': 1500, 'ME': 1650}[q]), mpf(flim)
    (ah, bh), (af, bf), (lo, hi) = LINES[line][q]
    assert lo <= x <= hi
    return D(ah) * x + bh, D(af) * x + bf

# Materials: name -> (treatment, ISO line or None, sigma_Hlim, sigma_Flim of a row without a line,
# hardness, its unit, yield); yield 0 = the treatment's default.
ROWS = {
    '18CrNiMo7-6': ('case', 'Eh', None, None, 30, 'HRC', 0),
    '20MnCr5': ('case', 'Eh', None, None, 25, 'HRC', 0),
    '42CrMo4': ('through', 'alloy', None, None, 300, 'HV', D('750')),
    '42CrMo4 nitrided': ('nitrided', 'NV', None, None, 450, 'HV', 0),
    'C45': ('normalized', 'St', None, None, 190, 'HB', 0),
    'C45 through': ('through', 'carbon', None, None, 210, 'HV', 0),
    'steel45': ('through', None, D('567'), D('223.65'), D('248.5'), 'HB', 0),
}
# The same rows as the engine's material table names them: (name, treatment given or None).
ENGINE_ROWS = {
    '18CrNiMo7-6': ('18CrNiMo7-6', None), '20MnCr5': ('20MnCr5', None), '42CrMo4': ('42CrMo4', None),
    '42CrMo4 nitrided': ('42CrMo4', 'nitrided'), 'C45': ('C45', 'normalized'), 'C45 through': ('C45', 'through'),
    'steel45': ('сталь 45', None),
}

def material_given(given):
    """given: a row's name, or (name, quality, hardness); hardness a number in the row's unit or
    (number, unit) -> (name, quality or None, hardness or None, its unit or None)"""
    if isinstance(given, str):
        return given, None, None, None
    name, q, h = given
    value, unit = h if isinstance(h, tuple) else (h, None)
    assert unit in (None, ROWS[name][5])
    return name, q, value, unit

def material(given):
    """given as material_given takes it -> (treatment, sHlim, sFlim, yield, HB or None)"""
    name, q, h, _ = material_given(given)
    q = q or 'MQ'
    t, line, sh, sf, hard, unit, yld = ROWS[name]
    hard = D(h) if h is not None else D(hard)
    if line:
        sh, sf = iso_limits(line, q, hard)
    hb = hard if unit == 'HB' else (hard * D('0.95') if unit == 'HV' else None)   # ISO 18265: HB = 0.95 HV
    return (t, sh, sf, yld, hb)

# ISO 6336-1, K' of the pinion arrangements a-e (stiff, soft shaft); B1, B2 of the flank modification.
KPRIME = {'a': ('0.48', '0.8'), 'b': ('-0.48', '-0.8'), 'c': ('1.33', '1.33'), 'd': ('-0.36', '-0.6'), 'e': ('-0.6', '-1.0')}
BCORR = {'none': (1, 1), 'helix': ('0.1', 1), 'helix-crowning': ('0.1', '0.5'), 'crowning': ('0.5', '0.5'),
         'end-relief': ('0.7', '0.7')}

def geometry(m, z1, z2, x1, x2):
    m, x1, x2 = D(m), D(x1), D(x2)
    target = 2 * tan(A) * (x1 + x2) / (z1 + z2) + inv(A)
    aw_ = findroot(lambda t: inv(t) - target, mpf('0.4'))
    aw = m * (z1 + z2) * cos(A) / (2 * cos(aw_))
    z, x = [z1, z2], [x1, x2]
    d = [zi * m for zi in z]
    db = [di * cos(A) for di in d]
    df = [d[i] - 2 * HFP * m + 2 * x[i] * m for i in range(2)]
    da = [2 * (aw - df[1] / 2 - m / 4), 2 * (aw - df[0] / 2 - m / 4)]
    eps = (sqrt(da[0]**2 - db[0]**2) / 2 + sqrt(da[1]**2 - db[1]**2) / 2 - aw * sin(aw_)) / (pi * m * cos(A))
    return dict(m=m, z=z, x=x, d=d, db=db, da=da, df=df, aw=aw, alw=aw_, eps=eps, u=mpf(z2) / z1)

def rnd1328(v):
    step = mpf('0.1') if v < 5 else (mpf('0.5') if v <= 10 else mpf(1))
    return floor(v / step + mpf('0.5')) * step

def tolerances(d, m, b, grade):
    s = sqrt(2) ** (grade - 5)
    fp = (D(0.001) * d + D(0.4) * m + 5) * s
    Fp = (D(0.002) * d + D(0.55) * sqrt(d) + D(0.7) * m + 12) * s
    fHa = (D(0.4) * m + D(0.001) * d + 4) * s
    ffa = (D(0.55) * m + 5) * s
    fHb = (D(0.05) * sqrt(d) + D(0.35) * sqrt(b) + 4) * s
    ffb = (D(0.07) * sqrt(d) + D(0.45) * sqrt(b) + 4) * s
    return dict(fpT=rnd1328(fp), FpT=rnd1328(Fp), fHalphaT=rnd1328(fHa), ffalphaT=rnd1328(ffa),
                FalphaT=rnd1328(sqrt(fHa**2 + ffa**2)), fHbetaT=rnd1328(fHb), ffbetaT=rnd1328(ffb),
                FbetaT=rnd1328(sqrt(fHb**2 + ffb**2)), FrT=rnd1328(D(0.9) * Fp))

def curve(c, n):
    """A life factor as ISO 6336-2 Table 2 and ISO 6336-3 Table 3 print it: the static value, then
    (knee/NL)^low up to the knee and (knee/NL)^high up to 10^10 cycles, held beyond."""
    static, value, knee, low, high = c
    if n <= static:
        return value
    n = min(n, mpf('1e10'))
    return (knee / n) ** (low if n <= knee else high)

C = lambda static, value, knee, low, high: (mpf(static), mpf(value), mpf(knee), mpf(low), mpf(high))
ZNT_CURVE = {'nitrided': C('1e5', '1.3', '2e6', '0.0875', '0.0191')}
ZNT_DEFAULT = C('1e5', '1.6', '5e7', '0.0756', '0.0307')
# nitrided root: ln 1.6 / ln 3000 to four digits
YNT_CURVE = {'case': C('1e3', '2.5', '3e6', '0.115', '0.02'), 'nitrided': C('1e3', '1.6', '3e6', '0.0587', '0.02')}
YNT_DEFAULT = C('1e4', '2.5', '3e6', '0.16', '0.02')
LINE_FLOOR = mpf(100)            # N/mm: Fm/b of KHbeta and FtH/b of KHalpha, at least this

def czl(s):
    return mpf('0.83') if s < 850 else (mpf('0.91') if s > 1200 else s / 4375 + mpf('0.6357'))

def czr(s):
    return mpf('0.15') if s < 850 else (mpf('0.08') if s > 1200 else mpf('0.32') - mpf('0.0002') * s)

def surface(t):
    return t in ('case', 'nitrided')

def runin_alpha(t, s, f, v):          # yα, or yf with f = ffα
    if surface(t):
        return min(mpf('0.075') * f, mpf(3))
    y = 160 / s * f
    if v > 10: y = min(y, 6400 / s)
    elif v > 5: y = min(y, 12800 / s)
    return y

def runin_beta(t, s, f, v):
    if surface(t):
        return min(mpf('0.15') * f, mpf(6))
    y = 320 / s * f
    if v > 10: y = min(y, 12800 / s)
    elif v > 5: y = min(y, 25600 / s)
    return y

def slip_layer(t, yld):
    # ISO 6336-3, Table 4 (slip-layer thickness)
    if t == 'case':
        return mpf('0.0030')
    if t == 'nitrided':
        return mpf('0.1005')
    rows = ([(500, '0.0281'), (600, '0.0194'), (800, '0.0064'), (1000, '0.0014')] if t == 'through'
            else [(300, '0.0833'), (400, '0.0445')])
    rows = [(mpf(a), mpf(b)) for a, b in rows]
    s = yld if yld else (mpf(600) if t == 'through' else mpf(400))
    if s <= rows[0][0]: return rows[0][1]
    for (s0, r0), (s1, r1) in zip(rows, rows[1:]):
        if s <= s1: return r0 + (s - s0) / (s1 - s0) * (r1 - r0)
    return rows[-1][1]

def yrrelt(t, rz):
    if rz < 1:
        return {'normalized': mpf('1.070'), 'nitrided': mpf('1.025')}.get(t, mpf('1.120'))
    if t == 'normalized': return mpf('5.306') - mpf('4.203') * (rz + 1) ** mpf('0.01')
    if t == 'nitrided': return mpf('4.299') - mpf('3.259') * (rz + 1) ** mpf('0.0058')
    return mpf('1.674') - mpf('0.529') * (rz + 1) ** mpf('0.1')

def yx(t, m):
    if m <= 5: return mpf(1)
    if surface(t): return mpf('1.05') - mpf('0.01') * m if m < 25 else mpf('0.8')
    return mpf('1.03') - mpf('0.006') * m if m < 30 else mpf('0.85')

def tooth_form(z, m, x, da, eps):
    """ISO 6336-3 method B: 30° tangent, load at the outer point of single tooth contact."""
    Em = pi / 4 - HFP * tan(A) - (1 - sin(A)) * RHOFP / cos(A)        # E / m
    G = RHOFP - HFP + x
    H = 2 / mpf(z) * (pi / 2 - Em) - pi / 3
    th = findroot(lambda t: t - 2 * G / z * tan(t) + H, pi / 6)
    sFn = z * sin(pi / 3 - th) + sqrt(3) * (G / cos(th) - RHOFP)         # / m
    rhoF = RHOFP + 2 * G**2 / (cos(th) * (z * cos(th)**2 - 2 * G))       # / m
    db = z * m * cos(A)
    den = 2 * sqrt((sqrt(da**2 - db**2) / 2 - pi * m * cos(A) * (eps - 1))**2 + (db / 2)**2)
    aen = acos(db / den)
    ge = (pi / 2 + 2 * tan(A) * x) / z + inv(A) - inv(aen)
    afen = aen - ge
    hFe = ((cos(ge) - sin(ge) * tan(afen)) * den / m - z * cos(pi / 3 - th) - G / cos(th) + RHOFP) / 2
    YF = 6 * hFe * cos(afen) / (sFn**2 * cos(A))
    L, qs = sFn / hFe, sFn / (2 * rhoF)
    YS = (mpf('1.2') + mpf('0.13') * L) * qs ** (1 / (mpf('1.21') + mpf('2.3') / L))
    return dict(YF=YF, YS=YS, sFn=sFn * m, hFe=hFe * m, rhoF=rhoF * m, alphaFen=afen * 180 / pi, den=den, qs=qs)

def strength(g, L):
    m, z, x, d, db, da, df, eps, u, alw = (g[k] for k in 'm z x d db da df eps u alw'.split())
    b, n1, KA = D(L['width']), D(L['speed']), D(L.get('ka', 1))
    mats = [material(L['mat'][0]), material(L['mat'][1])]
    grade = L.get('grade', 7)
    tol = [tolerances(d[i], m, b, grade) for i in range(2)]
    T = D(L['torque']) if 'torque' in L else D(L['power']) * 30000 / (pi * n1)
    Ft = 2000 * T / d[0]
    v = pi * d[0] * n1 / 60000
    line = KA * Ft / b
    # stiffness (ISO 6336-1)
    q = (mpf('0.04723') + mpf('0.15551') / z[0] + mpf('0.25791') / z[1] - mpf('0.00635') * x[0]
         - mpf('0.11654') * x[0] / z[0] - mpf('0.00193') * x[1] - mpf('0.24188') * x[1] / z[1]
         + mpf('0.00529') * x[0]**2 + mpf('0.00182') * x[1]**2)
    CB = 1 + mpf('0.5') * (mpf('1.2') - HFP)
    cp = 1 / q * mpf('0.8') * CB * (min(line / 100, mpf(1)) ** mpf('0.25'))
    cga = cp * (mpf('0.75') * eps + mpf('0.25'))
    fpb = max(tol[0]['fpT'], tol[1]['fpT'])
    ffa = max(tol[0]['ffalphaT'], tol[1]['ffalphaT'])
    ya = sum(runin_alpha(t[0], t[1], fpb, v) for t in mats) / 2
    yf = sum(runin_alpha(t[0], t[1], ffa, v) for t in mats) / 2
    # KV, method B
    dm = (da[0] + df[0]) / 2
    mred = pi / 8 * (dm / db[0])**2 * dm**2 * RHO / (1 + 1 / u**2)
    N = n1 / (30000 / (pi * z[0]) * sqrt(cga / mred))
    Ca = sum(mpf(1) / 18 * (t[1] / 97 - mpf('18.45'))**2 + mpf('1.5') for t in mats) / 2
    Bp, Bf, Bk = cp * (fpb - ya) / line, cp * (ffa - yf) / line, abs(1 - cp * Ca / line)
    eg = eps
    if eg <= 2:
        cv = [mpf('0.32'), mpf('0.34'), mpf('0.23'), mpf('0.90'), mpf('0.47'), mpf('0.47')]
    else:
        cv = [mpf('0.32'), mpf('0.57') / (eg - mpf('0.3')), mpf('0.096') / (eg - mpf('1.56')),
              (mpf('0.57') - mpf('0.05') * eg) / (eg - mpf('1.44')), mpf('0.47'), mpf('0.12') / (eg - mpf('1.74'))]
    cv7 = mpf('0.75') if eg <= mpf('1.5') else (mpf('0.125') * sin(pi * (eg - 2)) + mpf('0.875') if eg <= mpf('2.5') else mpf(1))
    NS = mpf('0.5') + mpf('0.35') * sqrt(line / 100) if line < 100 else mpf('0.85')
    Kmain = cv[0] * Bp + cv[1] * Bf + cv[3] * Bk + 1
    Ksup = cv[4] * Bp + cv[5] * Bf + cv7
    if N <= NS: KV = N * (cv[0] * Bp + cv[1] * Bf + cv[2] * Bk) + 1
    elif N <= mpf('1.15'): KV = Kmain
    elif N < mpf('1.5'): KV = Ksup + (Kmain - Ksup) / mpf('0.35') * (mpf('1.5') - N)
    else: KV = Ksup
    if 'kv' in L: KV = D(L['kv'])
    # KHbeta (ISO 6336-1): fsh from K', s, l, dsh; Fbx = 1.33 B1 fsh + B2 fma, fma = fHbeta;
    # Fm/b at least the reference line load
    wm = max(Ft * KA * KV / b, LINE_FLOOR)
    fHb = max(tol[0]['fHbetaT'], tol[1]['fHbetaT'])
    arr, shaft, s_, l_, dsh, corr = L.get('face', ('a', 'stiff', 0, 1, 1, 'none'))
    Kp = D(KPRIME[arr][0 if shaft == 'stiff' else 1])
    gam = (abs(1 + Kp * D(l_) * D(s_) / d[0]**2 * (d[0] / D(dsh))**4 - D('0.3')) + D('0.3')) * (b / d[0])**2
    fsh = D('0.023') * gam * wm
    B1, B2 = (D(v) for v in BCORR[corr])
    Fbx = max(mpf('1.33') * B1 * fsh + B2 * fHb, mpf('0.005') * wm, fHb / 2)
    Fby = Fbx - sum(runin_beta(t[0], t[1], Fbx, v) for t in mats) / 2
    k = mpf('0.85') * cga * Fby / (2 * wm)
    KHb = 1 + k if k <= 1 else sqrt(2 * mpf('0.85') * cga * Fby / wm)
    if 'khb' in L: KHb = D(L['khb']); Kp = fsh = fHb_ = Fbx = None
    else: fHb_ = fHb
    h = max(da[0] - df[0], da[1] - df[1]) / 2
    bh = max(b / h, mpf(3))
    KFb = KHb ** (bh**2 / (1 + bh + bh**2))
    if 'kfb' in L: KFb = D(L['kfb'])
    Zeps = sqrt((4 - eps) / 3)
    term = cga * (fpb - ya) / max(Ft * KA * KV * KHb / b, LINE_FLOOR)
    ka_ = eg / 2 * (mpf('0.9') + mpf('0.4') * term) if eg <= 2 else mpf('0.9') + mpf('0.4') * sqrt(2 * (eg - 1) / eg) * term
    KHa = max(mpf(1), min(ka_, eg / (eps * Zeps**2)))
    KFa = max(mpf(1), min(ka_, eg / (mpf('0.25') * eps + mpf('0.75'))))
    if 'kha' in L: KHa = KFa = D(L['kha'])
    # contact
    ZH = sqrt(2 * cos(alw) / (cos(A)**2 * sin(alw)))
    ZE = sqrt(E / (2 * pi * (1 - NU**2)))
    def M(i):
        j = 1 - i
        return tan(alw) / sqrt((sqrt((da[i] / db[i])**2 - 1) - 2 * pi / z[i]) * (sqrt((da[j] / db[j])**2 - 1) - (eps - 1) * 2 * pi / z[j]))
    ZB, ZD = max(mpf(1), M(0)), max(mpf(1), M(1))
    sH0 = ZH * ZE * Zeps * sqrt(Ft / (d[0] * b) * (u + 1) / u)
    low = min(mats[0][1], mats[1][1])
    nu40, rzf, rzr = D(L.get('nu40', 220)), D(L.get('rzf', 3.2)), D(L.get('rzr', 6.3))
    ZL = czl(low) + 4 * (1 - czl(low)) / (mpf('1.2') + 134 / nu40)**2
    czv = czl(low) + mpf('0.02')
    ZV = czv + 2 * (1 - czv) / sqrt(mpf('0.8') + 32 / v)
    r1, r2 = db[0] * tan(alw) / 2, db[1] * tan(alw) / 2
    ZR = (3 / (rzf * (10 / (r1 * r2 / (r1 + r2))) ** (mpf(1) / 3))) ** czr(low)
    # ZW (ISO 6336-2:2019) of a soft gear against a surface-hardened one
    soft = lambda t: t in ('through', 'normalized')
    works = [soft(mats[i][0]) and surface(mats[1 - i][0]) for i in range(2)]
    rred = r1 * r2 / (r1 + r2)
    RzH = min(max(rzf * (10 / rred) ** mpf('0.33') / (nu40 * v / 1500) ** mpf('0.33'), mpf(3)), mpf(16))
    def ZW(i):
        hb = mats[i][4]
        if not works[i] or hb is None: return mpf(1)
        hb = min(max(hb, mpf(130)), mpf(470))
        return (mpf('1.2') - (hb - 130) / 1700) * (3 / RzH) ** mpf('0.15')
    NL1 = 60 * n1 * D(L.get('life', 20000))
    out = dict(Ft=Ft, v=v, KA=KA, KV=KV, KHbeta=KHb, KFbeta=KFb, KHalpha=KHa, KFalpha=KFa, ZH=ZH, ZE=ZE,
               Zeps=Zeps, ZB=ZB, ZD=ZD, ZL=ZL, ZV=ZV, ZR=ZR, sigmaH0=sH0, cprime=cp, cgammaAlpha=cga, N=N,
               Kprime=Kp, fsh=fsh, fma=fHb_, Fbetax=Fbx)
    gears = []
    for i in range(2):
        t, sHlim, sFlim, yld, _ = mats[i]
        NL = NL1 if i == 0 else NL1 / u
        sH = (ZB if i == 0 else ZD) * sH0 * sqrt(KA * KV * KHb * KHa)
        ZNT = curve(ZNT_CURVE.get(t, ZNT_DEFAULT), NL)
        sHG = sHlim * ZNT * ZL * ZV * ZR * ZW(i)
        al = L.get('allow', [None, None])[i]
        xE = x[i] + D(al[1]) / (2 * m * tan(A)) if al else x[i]
        f = tooth_form(z[i], m, xE, da[i], eps)
        sF0 = Ft / (b * m) * f['YF'] * f['YS']
        sF = sF0 * KA * KV * KFb * KFa
        YNT = curve(YNT_CURVE.get(t, YNT_DEFAULT), NL)
        rho = slip_layer(t, yld)
        Yd = (1 + sqrt(rho * (1 + 2 * f['qs']) / 5)) / (1 + sqrt(rho * mpf('1.2')))
        YR, Yx = yrrelt(t, rzr), yx(t, m)
        sFG = sFlim * 2 * YNT * Yd * YR * Yx
        gears.append(dict(ZW=ZW(i), sigmaH=sH, ZNT=ZNT, sigmaHG=sHG, SH=sHG / sH, xE=xE, YF=f['YF'], YS=f['YS'],
                          sFn=f['sFn'], hFe=f['hFe'], rhoF=f['rhoF'], alphaFen=f['alphaFen'], den=f['den'],
                          sigmaF0=sF0, sigmaF=sF, YNT=YNT, YdeltarelT=Yd, YRrelT=YR, YX=Yx, sigmaFG=sFG,
                          SF=sFG / sF))
    return out, gears, tol

def accuracy(g, L, tol):
    m, z, x, aw, alw = g['m'], g['z'], g['x'], g['aw'], g['alw']
    rows = []
    for i in range(2):
        ax = acos(z[i] * cos(A) / (z[i] + 2 * x[i]))
        k = int(nint(z[i] / pi * (tan(ax) - 2 * x[i] * tan(A) / z[i] - inv(A)) + mpf('0.5')))
        k = max(k, 1)
        W = m * cos(A) * (pi * (k - mpf('0.5')) + z[i] * inv(A)) + 2 * x[i] * m * sin(A)
        al = L['allow'][i]
        rows.append(dict(k=k, W=W, Wupper=W + D(al[0]) * cos(A), Wlower=W + D(al[1]) * cos(A)))
    # the design backlash: pitch on the working pitch circle less both thicknesses there
    rn1 = aw / (1 + g['u'])
    rn = [rn1, aw - rn1]
    sn = [2 * rn[i] * ((pi / 2 + 2 * x[i] * tan(A)) / z[i] + inv(A) - inv(alw)) for i in range(2)]
    jn = (2 * pi * rn1 / z[0] - sn[0] - sn[1]) * cos(alw)
    up = D(L['allow'][0][0]) + D(L['allow'][1][0])
    lo = D(L['allow'][0][1]) + D(L['allow'][1][1])
    da = D(L.get('daw', 0))
    jbnmin = mpf(2) / 3 * (D(0.06) + D(0.0005) * aw + D(0.03) * m)
    return rows, dict(jbnmin=jbnmin, jnmin=jn - up * cos(A) - 2 * da * sin(alw), jnmax=jn - lo * cos(A) + 2 * da * sin(alw))

CASES = [
    ('case and through hardened, subcritical', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), allow=[(-0.05, -0.1), (-0.06, -0.12)], daw=0.03)),
    ('default pair at the main resonance', (8, 16, 32, 0.198, 0.198),
     dict(power=400, speed=10000, width=80, mat=('18CrNiMo7-6', '18CrNiMo7-6'), allow=[(-0.1, -0.16), (-0.12, -0.19)], grade=6)),
    ('default pair between the ranges', (8, 16, 32, 0.198, 0.198),
     dict(power=400, speed=13000, width=80, mat=('18CrNiMo7-6', '18CrNiMo7-6'), allow=[(-0.1, -0.16), (-0.12, -0.19)], grade=6)),
    ('default pair supercritical', (8, 16, 32, 0.198, 0.198),
     dict(power=400, speed=25000, width=80, mat=('18CrNiMo7-6', '18CrNiMo7-6'), allow=[(-0.1, -0.16), (-0.12, -0.19)], grade=6)),
    ('nitrided, smooth root, class 5', (2, 18, 54, 0.4, -0.1),
     dict(torque=40, speed=2900, width=20, mat=('42CrMo4 nitrided', '42CrMo4 nitrided'), rzr=0.8, rzf=2, nu40=100,
          allow=[(-0.03, -0.06), (-0.04, -0.08)], grade=5)),
    ('nitrided on both gears: rho\' 0.1005 mm', (3, 20, 50, 0.3, 0.1),
     dict(torque=120, speed=1500, width=30, mat=('42CrMo4 nitrided', '42CrMo4 nitrided'),
          allow=[(0, 0), (0, 0)])),
    ('normalized and through, m 6, long life', (6, 25, 75, 0, 0),
     dict(torque=1500, speed=300, width=60, life=50000, mat=('C45', 'steel45'), grade=9, ka=1.25, nu40=320,
          allow=[(-0.12, -0.2), (-0.15, -0.25)], daw=0.05)),
    ('light load, class 11: c\' and NS reduced, KHalpha at its limit, KHbeta above 2', (2.5, 22, 33, 0.2, 0.1),
     dict(torque=5, speed=1000, width=60, mat=('42CrMo4', '42CrMo4'), grade=11, allow=[(-0.05, -0.1), (-0.05, -0.1)],
          outside_range=True)),   # KA·Ft/b 3.0 N/mm: both gears a warning
    ('light load, 14 N/mm: Fm/b and FtH/b taken as 100 N/mm', (2.5, 19, 61, 0, 0),
     dict(torque=20, speed=1000, width=60, mat=('18CrNiMo7-6', '42CrMo4'), allow=[(-0.05, -0.1), (-0.05, -0.1)])),
    ('factors given directly', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), kv=1.1, khb=1.2, kfb=1.15, kha=1.05,
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('ZW: case-hardened ML pinion, through-hardened carbon ME wheel at 200 HV, rough flanks', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=(('18CrNiMo7-6', 'ML', None), ('C45 through', 'ME', 200)), rzf=8,
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('ZW: case-hardened MQ pinion at core 25 HRC, normalized wheel of 120 HB held at 130', (4, 19, 57, 0.25, 0),
     dict(torque=300, speed=960, width=40, mat=(('20MnCr5', 'MQ', (25, 'HRC')), ('C45', 'ME', (120, 'HB'))),
          allow=[(-0.06, -0.1), (-0.08, -0.13)])),
    ('ZW of the pinion: through-hardened ME pinion at 380 HV, nitrided ME wheel', (3, 20, 40, 0.3, 0.1),
     dict(torque=150, speed=1450, width=30, mat=(('42CrMo4', 'ME', (380, 'HV')), ('42CrMo4 nitrided', 'ME', 600)),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('KHbeta: arrangement a, stiff shaft, helix correction', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), face=('a', 'stiff', 20, 150, 45, 'helix'),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('KHbeta: arrangement b, soft shaft, helix correction and crowning', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), face=('b', 'soft', 30, 120, 40, 'helix-crowning'),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('KHbeta: arrangement c, stiff shaft, s/l 0.45, crowning', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), face=('c', 'stiff', 45, 100, 50, 'crowning'),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('KHbeta: arrangement d, soft shaft, end relief', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), face=('d', 'soft', 25, 100, 35, 'end-relief'),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
    ('KHbeta: arrangement e, stiff shaft, no modification, the bending term past 0.3', (3, 20, 40, 0.3, 0.1),
     dict(torque=200, speed=1450, width=30, mat=('18CrNiMo7-6', '42CrMo4'), face=('e', 'stiff', 29, 100, 30, 'none'),
          allow=[(-0.05, -0.1), (-0.06, -0.12)])),
]

SCALARS = 'Ft v KA KV KHbeta KFbeta KHalpha KFalpha ZH ZE Zeps ZB ZD ZL ZV ZR sigmaH0 cprime cgammaAlpha Kprime fsh fma Fbetax'.split()
GEAR = 'ZW sigmaH ZNT sigmaHG SH xE YF YS sFn hFe rhoF alphaFen den sigmaF0 sigmaF YNT YdeltarelT YRrelT YX sigmaFG SF'.split()
TOL = 'fpT FpT fHalphaT ffalphaT FalphaT fHbetaT ffbetaT FbetaT FrT'.split()
# The load's keys as the engine's inputs name them; the given ones only, the defaults written out.
LOAD = [('torque', 'torque'), ('power', 'power'), ('speed', 'speed'), ('width', 'width'), ('ka', 'ka'),
        ('life', 'life'), ('rzf', 'rzFlank'), ('rzr', 'rzRoot'), ('nu40', 'nu40'), ('grade', 'grade'),
        ('kv', 'kv'), ('khb', 'khb'), ('kfb', 'kfb'), ('kha', 'kha')]
DEFAULTS = dict(ka=1, life=20000, rzf=3.2, rzr=6.3, nu40=220, grade=7)

def value(v):
    """A number of the fixture: an mpf as the double nearest to it, a typed number as typed."""
    if v is None:
        return None
    return float(v) if isinstance(v, type(mpf(0))) else v

def inputs(pair, L):
    m, z1, z2, x1, x2 = pair
    load = {key: L.get(k, DEFAULTS.get(k)) for k, key in LOAD if k in L or k in DEFAULTS}
    if 'face' in L:
        arr, shaft, s_, l_, dsh, corr = L['face']
        load['face'] = dict(arrangement=arr, shaft=shaft, offset=s_, span=l_, shaftDiameter=dsh, correction=corr)
    gears = []
    for i in range(2):
        name, q, h, unit = material_given(L['mat'][i])
        engine_name, treatment = ENGINE_ROWS[name]
        g = dict(material=engine_name)
        if treatment: g['treatment'] = treatment
        if q: g['quality'] = q
        if h is not None: g['hardness'] = dict(value=h, **({'unit': unit} if unit else {}))
        g['allowances'] = dict(upper=L['allow'][i][0], lower=L['allow'][i][1])
        gears.append(g)
    load['gear'] = gears
    return dict(pair=dict(m=m, z1=z1, z2=z2, x1=x1, x2=x2), load=load, awAllowance=L.get('daw', 0))

def dump(v, indent=''):
    """JSON with a short object of numbers on one line, the rest one member a line."""
    if isinstance(v, (dict, list)) and v:
        items = list(v.items()) if isinstance(v, dict) else [(None, x) for x in v]
        flat = len(items) <= 6 and all(not isinstance(x, (dict, list)) for _, x in items)
        key = lambda k: '' if k is None else json.dumps(k, ensure_ascii=False) + ': '
        if flat:
            inner = ', '.join(key(k) + json.dumps(x) for k, x in items)
            return ('{ %s }' if isinstance(v, dict) else '[ %s ]') % inner
        more = indent + '  '
        body = ',\n'.join(more + key(k) + dump(x, more) for k, x in items)
        return ('{\n%s\n%s}' if isinstance(v, dict) else '[\n%s\n%s]') % (body, indent)
    return json.dumps(v, ensure_ascii=False)

cases = []
for name, pair, load in CASES:
    g = geometry(*pair)
    out, gears, tol = strength(g, load)
    rows, back = accuracy(g, load, tol)
    expected = dict(
        outsideMethodRange=load.get('outside_range', False),
        strength={k: value(out[k]) for k in SCALARS},
        gear=[{k: value(gears[i][k]) for k in GEAR} for i in range(2)],
        accuracy=[dict({k: value(tol[i][k]) for k in TOL}, k=rows[i]['k'],
                       **{k: value(rows[i][k]) for k in ('W', 'Wupper', 'Wlower')}) for i in range(2)],
        backlash={k: value(back[k]) for k in ('jbnmin', 'jnmin', 'jnmax')})
    cases.append(dict(name=name, **inputs(pair, load),
                      expected=expected))

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'strength_reference.json'), 'w',
          encoding='utf-8', newline='\n') as f:
    f.write(dump(dict(cases=cases)) + '\n')
