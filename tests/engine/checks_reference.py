#!/usr/bin/env python3
# Reference values of the design checks for the published pair (test_checks.cpp), computed
# independently of the engine from aw, m, z1, z2 and x1 alone. Run by hand; needs mpmath
# (Debian: python3-mpmath).
from mpmath import mp, mpf, cos, sin, tan, acos, sqrt, pi, nint, floor
mp.dps = 40
aw, u, m, z1, z2, x1 = mpf('56.4999'), mpf(2), mpf(3), 12, 24, mpf('0.6')
a = pi / 9
inv = lambda t: tan(t) - t
aww = acos(m * (z1 + z2) * cos(a) / (2 * aw))
ksiSum = nint((inv(aww) - inv(a)) * (z1 + z2) / (2 * tan(a)) * 10000) / 10000
x2 = ksiSum - x1
rd = [z1 * m / 2, z2 * m / 2]; ro = [r * cos(a) for r in rd]
rn1 = aw / (1 + u); rn = [rn1, aw - rn1]
x = [x1, x2]; z = [z1, z2]
rv = [rd[i] - mpf('1.25') * m + x[i] * m for i in range(2)]
rg = [aw - rv[1] - m / 4, aw - rv[0] - m / 4]
sd = [(tan(a) * 2 * x[i] + pi / 2) * m for i in range(2)]
half = [sd[i] / (2 * rd[i]) + inv(a) for i in range(2)]
sn = [2 * rn[i] * (half[i] - inv(aww)) for i in range(2)]
ag = [acos(ro[i] / rg[i]) for i in range(2)]
sg = [2 * rg[i] * (half[i] - inv(ag[i])) for i in range(2)]
eps = (sqrt(rg[1]**2 - ro[1]**2) + sqrt(rg[0]**2 - ro[0]**2) - aw * sin(aww)) / (cos(a) * pi * m)
h = mpf('1.25') - mpf('0.38') * (1 - sin(a))
print('alpha_w deg', aww * 180 / pi, 'ksiSum', ksiSum, 'x2', x2)
print('da', 2 * rg[0], 2 * rg[1], 'df', 2 * rv[0], 2 * rv[1], 'eps', eps, 'sg', sg)
print('h*', h)
for i in range(2):
    j = 1 - i
    xmin = h - z[i] * sin(a)**2 / 2
    rhoN = aw * sin(aww) - sqrt(rg[j]**2 - ro[j]**2)
    rhoF = rd[i] * sin(a) - (h - x[i]) * m / sin(a)
    dNf = 2 * sqrt(ro[i]**2 + rhoN**2); dFf = 2 * sqrt(ro[i]**2 + rhoF**2)
    ax = acos(z[i] * cos(a) / (z[i] + 2 * x[i]))
    k = int(nint(z[i] / pi * (tan(ax) - 2 * x[i] * tan(a) / z[i] - inv(a)) + mpf('0.5')))
    W = m * cos(a) * (pi * (k - mpf('0.5')) + z[i] * inv(a)) + 2 * x[i] * m * sin(a)
    dW = sqrt((2 * ro[i])**2 + W**2)
    c = aw - rg[i] - rv[j]
    print(f'gear {i+1}: x_min {mp.nstr(xmin, 15)} rhoN {mp.nstr(rhoN, 15)} rhoF {mp.nstr(rhoF, 15)} '
          f'dNf {mp.nstr(dNf, 15)} dFf {mp.nstr(dFf, 15)} k {k} W {mp.nstr(W, 15)} dW {mp.nstr(dW, 15)} c {mp.nstr(c, 15)}')
jt = 2 * pi * rn1 / z1 - sn[0] - sn[1]
print('jt', mp.nstr(jt, 10), 'jn', mp.nstr(jt * cos(aww), 10))
