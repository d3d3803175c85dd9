#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double PiD = std::numbers::pi;

// Margins of the frame, mm.
constexpr double FrameLeft = 20.0;
constexpr double FrameOther = 5.0;
// The title block in the frame's bottom right corner, mm.
constexpr double TitleWidth = 185.0;
constexpr double TitleNameRow = 15.0;
constexpr double TitleRow = 8.0;
constexpr double TitleLabelColumn = 28.0;
constexpr double TitleDateColumn = 45.0;
// The checks tables above it.
constexpr double TableRow = 5.0;
constexpr double TableText = 3.0;
constexpr double TablePadding = 2.0; // text to the box's sides, mm
constexpr double TableMaxShare = 0.7; // of the frame's width at the most
// Teeth on each side of P when a gear does not fit in the frame.
constexpr int TeethEachSide = 3;

// Line widths on paper, mm.
constexpr double ThickLine = 0.5;
constexpr double ThinLine = 0.18;
constexpr double FrameLine = 0.7;
constexpr double ActiveLine = 0.7;
constexpr double MarkLine = 0.35;

constexpr double TextHeight = 3.5; // mm
constexpr double PitchMarkHalf = 2.0; // mm across the line of action
constexpr double CentreMark = 4.0; // half cross at a centre, mm
constexpr double AngleArcRadius = 18.0; // the arc that marks alpha_w at P, mm
constexpr double PaperChordError = 0.01; // mm

const QColor ProfileColour(0, 0, 0);
const QColor Circle1Colour(0, 110, 0);
const QColor Circle2Colour(0, 80, 160);
const QColor ActionColour(0, 0, 220);
const QColor MarkColour(220, 0, 0);
const QColor AxisColour(90, 90, 90);

QPen Pen(const QColor& c, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(c, width, style, Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

// A dash-dot line as drawings have for axes and pitch circles: 12 mm dash, 3 mm gap, dot.
QPen DashDot(const QColor& c, double width)
{
    QPen pen = Pen(c, width);
    const double w = width;
    pen.setDashPattern({ 12.0 / w, 1.5 / w, 0.5 / w, 1.5 / w });
    return pen;
}

QPen Dashed(const QColor& c, double width)
{
    QPen pen = Pen(c, width);
    pen.setDashPattern({ 5.0 / width, 2.0 / width });
    return pen;
}

// A font whose capitals are `mm` high on the sheet, whatever the device's resolution.
QFont MmFont(const QPainter& p, double mm, bool mono = false)
{
    QFont f
        = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(QStringLiteral("DejaVu Sans"));
    if (!mono)
        f.setStyleHint(QFont::SansSerif);
    // Point sizes are device points; the painter's transform scales sheet mm to device pixels.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    constexpr double CapToEm = 1.4; // em height over capital height
    f.setPointSizeF(mm * CapToEm * 72.0 / dpi);
    return f;
}

class TSheetPainter {
public:
    TSheetPainter(QPainter& p, const TMeshDrawing& d, const TSheetInfo& info)
        : p_(p)
        , d_(d)
        , info_(info)
        , frame_(SheetFrame(info.paper))
        , clip_(frame_)
    {
        // Only what the device shows is stroked: a zoomed view sees a small part of the sheet,
        // and dashing the rest would cost the most of a redraw.
        if (const QPaintDevice* dev = p.device()) {
            bool invertible = false;
            const QTransform toSheet = p.transform().inverted(&invertible);
            if (invertible) {
                constexpr double Slack = 2.0; // mm, for line widths and caps
                const QRectF seen = toSheet.mapRect(QRectF(0, 0, dev->width(), dev->height()));
                clip_ = frame_.intersected(seen.adjusted(-Slack, -Slack, Slack, Slack));
            }
        }
    }

    void Paint()
    {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.fillRect(QRectF(QPointF(0, 0), PaperSize(info_.paper)), Qt::white);
        p_.setClipRect(frame_);
        Circles(d_.circles1, Circle1Colour);
        Circles(d_.circles2, Circle2Colour);
        Axes();
        Profiles();
        Action();
        Labels();
        p_.setClipping(false);
        CentresOutside();
        Tables();
        TitleBlock();
        p_.setPen(Pen(Qt::black, FrameLine));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(frame_);
        p_.restore();
    }

private:
    QPointF S(TPoint w) const { return SheetPoint(d_, info_.paper, w); }

    void Circles(const std::vector<TCircle>& circles, const QColor& c)
    {
        for (const TCircle& circle : circles) {
            const bool pitch = circle.name.starts_with("rd");
            const bool working = circle.name.starts_with("rn");
            p_.setPen(pitch ? DashDot(c, ThinLine) : working ? Dashed(c, ThinLine) : Pen(c, ThinLine));
            const QPointF centre = S(circle.centre);
            const double r = circle.r * d_.koef;
            Clipped(ArcPolygon(centre, r, 0.0, 2.0 * PiD), true);
        }
    }

    // An arc counter-clockwise on the sheet from angle a0 to a1, as a polygon whose chords stay
    // within the chord error.
    static QPolygonF ArcPolygon(QPointF c, double r, double a0, double a1)
    {
        const double step = 2.0 * std::acos(std::max(0.0, 1.0 - PaperChordError / r));
        const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(a1 - a0) / step)));
        QPolygonF poly;
        poly.reserve(n + 1);
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + (a1 - a0) * i / n;
            poly << QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        }
        return poly;
    }

    // Draws the polyline's parts inside the frame. The painter's clip does the same on every
    // device but SVG, whose generator drops it.
    void Clipped(const QPolygonF& poly, bool closed)
    {
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() >= 2)
                p_.drawPolyline(run);
            run.clear();
        };
        const qsizetype n = poly.size();
        const qsizetype spans = closed ? n : n - 1;
        for (qsizetype i = 0; i < spans; ++i) {
            QPointF a = poly[i], b = poly[(i + 1) % n];
            if (!ClipSegment(a, b)) {
                flush();
                continue;
            }
            if (run.isEmpty() || run.last() != a) {
                flush();
                run << a;
            }
            run << b;
            if (b != poly[(i + 1) % n])
                flush();
        }
        flush();
    }

    void ClippedLine(QPointF a, QPointF b) { Clipped(QPolygonF { a, b }, false); }

    // Liang-Barsky: cuts the segment to the shown frame; false when nothing of it is inside.
    bool ClipSegment(QPointF& a, QPointF& b) const
    {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        double t0 = 0.0, t1 = 1.0;
        const double pq[4][2] = { { -dx, a.x() - clip_.left() }, { dx, clip_.right() - a.x() },
            { -dy, a.y() - clip_.top() }, { dy, clip_.bottom() - a.y() } };
        for (const auto& [pp, q] : pq) {
            if (pp == 0.0) {
                if (q < 0.0)
                    return false;
                continue;
            }
            const double t = q / pp;
            if (pp < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return false;
        }
        const QPointF a0 = a;
        if (t1 < 1.0)
            b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
        if (t0 > 0.0)
            a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
        return true;
    }

    void Profiles()
    {
        p_.setPen(Pen(ProfileColour, ThickLine));
        p_.setBrush(Qt::NoBrush);
        for (const TGearOutline* g : { &d_.gear1, &d_.gear2 }) {
            const TShownTeeth t = ShownTeeth(d_, *g, info_.paper);
            const std::vector<TPoint> pts = g->Outline(t.first, t.last);
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(pts.size()));
            for (const TPoint& w : pts)
                poly << S(w);
            Clipped(poly, t.last - t.first + 1 == g->z);
        }
    }

    void Axes()
    {
        p_.setPen(DashDot(AxisColour, ThinLine));
        const QPointF o1 = S(d_.o1), o2 = S(d_.o2);
        ClippedLine(o1, o2);
        // The common tangent of the working pitch circles, from which alpha_w is measured.
        const QPointF p = S(d_.p);
        p_.setPen(Pen(AxisColour, ThinLine));
        ClippedLine(QPointF(p.x() - 3 * AngleArcRadius, p.y()), QPointF(p.x() + 3 * AngleArcRadius, p.y()));
        for (const QPointF& o : { o1, o2 }) {
            ClippedLine(o - QPointF(CentreMark, 0), o + QPointF(CentreMark, 0));
            ClippedLine(o - QPointF(0, CentreMark), o + QPointF(0, CentreMark));
        }
    }

    void Action()
    {
        const QPointF n1 = S(d_.n1), n2 = S(d_.n2), a = S(d_.a), b = S(d_.b), p = S(d_.p);
        p_.setPen(Pen(ActionColour, ThinLine));
        ClippedLine(n1, n2);
        p_.setPen(Pen(ActionColour, ActiveLine));
        ClippedLine(a, b);
        // Base pitch marks across the line.
        const QPointF u = (n2 - n1) / std::hypot(n2.x() - n1.x(), n2.y() - n1.y());
        const QPointF across(-u.y() * PitchMarkHalf, u.x() * PitchMarkHalf);
        p_.setPen(Pen(MarkColour, MarkLine));
        for (const TPoint& m : d_.pitchMarks) {
            const QPointF s = S(m);
            ClippedLine(s - across, s + across);
        }
        // alpha_w between the tangent at P and the line of action (towards N2: up and left).
        p_.setPen(Pen(ActionColour, ThinLine));
        const double deg = d_.alphaW * 180.0 / PiD;
        Clipped(ArcPolygon(p, AngleArcRadius, PiD - d_.alphaW, PiD), false);
        const QString label = QStringLiteral("αw = ") + Number(deg, 3) + u'°';
        p_.setFont(MmFont(p_, TextHeight));
        const double w = p_.fontMetrics().horizontalAdvance(label);
        Text(QPointF(p.x() - AngleArcRadius - 1.0 - w, p.y() - 1.5), label, TextHeight, ActionColour);
    }

    void Labels()
    {
        const QPointF off(1.5, -1.5);
        Text(S(d_.p) + QPointF(1.5, 5.5), QStringLiteral("P"), TextHeight, Qt::black);
        Text(S(d_.n1) + off, QStringLiteral("N1"), TextHeight, ActionColour);
        Text(S(d_.n2) + off, QStringLiteral("N2"), TextHeight, ActionColour);
        Text(S(d_.a) + off, QStringLiteral("A"), TextHeight, ActionColour);
        Text(S(d_.b) + off, QStringLiteral("B"), TextHeight, ActionColour);
        Text(S(d_.o1) + off, QStringLiteral("O1"), TextHeight, Qt::black);
        Text(S(d_.o2) + off, QStringLiteral("O2"), TextHeight, Qt::black);
    }

    // A centre beyond the frame: an arrow at the frame's edge on the line of centres, with the
    // distance from P.
    void CentresOutside()
    {
        const QPointF p = S(d_.p);
        const struct {
            QPointF at;
            const char* name;
            double dist;
        } centres[] = { { S(d_.o1), "O1", d_.p.y - d_.o1.y }, { S(d_.o2), "O2", d_.o2.y - d_.p.y } };
        for (const auto& c : centres) {
            if (frame_.contains(c.at))
                continue;
            const bool below = c.at.y() > p.y();
            const double edge = below ? frame_.bottom() - 1.0 : frame_.top() + 1.0;
            const double dir = below ? 1.0 : -1.0;
            const QPointF tip(p.x(), edge);
            p_.setPen(Pen(Qt::black, MarkLine));
            p_.setBrush(Qt::black);
            QPolygonF arrow;
            arrow << tip << tip + QPointF(-1.5, -dir * 5.0) << tip + QPointF(1.5, -dir * 5.0);
            p_.drawPolygon(arrow);
            p_.setBrush(Qt::NoBrush);
            const QString text = QString::fromLatin1(c.name) + QStringLiteral(": PO = ") + Number(c.dist, 3)
                + QStringLiteral(" мм");
            Text(tip + QPointF(3.0, below ? -2.0 : 2.0 + TextHeight), text, TextHeight, Qt::black);
        }
    }

    QRectF TitleRect() const
    {
        const double h = TitleNameRow + 3 * TitleRow;
        return { frame_.right() - TitleWidth, frame_.bottom() - h, TitleWidth, h };
    }

    void Tables()
    {
        if (info_.tableRows.isEmpty())
            return;
        // The rows at their text size need this width; a sheet too small for it gets smaller text,
        // so that every column stays inside the box.
        QStringList rows;
        for (const QString& row : info_.tableRows)
            rows << SheetText(row);
        QFont font = MmFont(p_, TableText, true);
        double widest = 0.0;
        {
            const QFontMetricsF metrics(font, p_.device());
            for (const QString& row : rows)
                widest = std::max(widest, metrics.horizontalAdvance(row));
        }
        const double room = frame_.width() * TableMaxShare - 2 * TablePadding;
        const double shrink = widest > room ? room / widest : 1.0;
        if (shrink < 1.0)
            font = MmFont(p_, TableText * shrink, true);
        const double row = TableRow * shrink;
        const double width = std::max(TitleWidth, widest * shrink + 2 * TablePadding);
        const QRectF title = TitleRect();
        const double h = row * rows.size() + 2.0 * shrink;
        const QRectF box(frame_.right() - width, title.top() - h, width, h);
        p_.fillRect(box, Qt::white);
        p_.setPen(Pen(Qt::black, ThinLine * 2));
        p_.drawRect(box);
        p_.setFont(font);
        p_.setPen(Qt::black);
        for (qsizetype i = 0; i < rows.size(); ++i)
            p_.drawText(
                QPointF(box.left() + TablePadding, box.top() + (1.0 + TableRow * (i + 1) - 1.2) * shrink),
                rows[i]);
    }

    void TitleBlock()
    {
        const QRectF r = TitleRect();
        p_.fillRect(r, Qt::white);
        p_.setPen(Pen(Qt::black, FrameLine));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(r);
        p_.setPen(Pen(Qt::black, ThinLine * 2));
        const double y1 = r.top() + TitleNameRow;
        for (int i = 0; i < 3; ++i)
            p_.drawLine(QPointF(r.left(), y1 + TitleRow * i), QPointF(r.right(), y1 + TitleRow * i));
        const double xl = r.left() + TitleLabelColumn, xd = r.right() - TitleDateColumn;
        p_.drawLine(QPointF(xl, y1), QPointF(xl, y1 + 2 * TitleRow));
        p_.drawLine(QPointF(xd, y1), QPointF(xd, y1 + 2 * TitleRow));

        Cell(QRectF(r.left(), r.top(), r.width(), TitleNameRow), QStringLiteral("Картина зацепления"), 7.0);
        Cell(QRectF(r.left(), y1, TitleLabelColumn, TitleRow), QStringLiteral("Разраб."), TextHeight);
        Cell(QRectF(xl, y1, xd - xl, TitleRow), SheetText(info_.author), TextHeight);
        Cell(QRectF(xd, y1, TitleDateColumn, TitleRow), info_.date.toString(QStringLiteral("dd.MM.yyyy")),
            TextHeight);
        const double y2 = y1 + TitleRow;
        Cell(QRectF(r.left(), y2, TitleLabelColumn, TitleRow), QStringLiteral("Масштаб"), TextHeight);
        Cell(QRectF(xl, y2, xd - xl, TitleRow), ScaleText(), TextHeight);
        Cell(QRectF(xd, y2, TitleDateColumn, TitleRow),
            QStringLiteral("Лист 1") + u' ' + PaperName(info_.paper), TextHeight);
        const QString data = QStringLiteral("m = %1   z1 = %2   z2 = %3   aw = %4")
                                 .arg(Number(d_.m, 4))
                                 .arg(d_.gear1.z)
                                 .arg(d_.gear2.z)
                                 .arg(Number(d_.aw, 4));
        Cell(QRectF(r.left(), y2 + TitleRow, r.width(), TitleRow), data, TextHeight);
    }

    QString ScaleText() const
    {
        return QStringLiteral("M ") + Number(d_.koef * info_.printScale, 4) + QStringLiteral(":1");
    }

    // Up to `decimals` decimals, trailing zeros dropped, with the sheet's decimal separator.
    QString Number(double v, int decimals) const
    {
        QString s = QString::number(v, 'f', decimals);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        s.replace(u'.', info_.decimalSeparator);
        return s;
    }

    void Cell(const QRectF& r, const QString& text, double height)
    {
        p_.setFont(MmFont(p_, height));
        p_.setPen(Qt::black);
        p_.drawText(r.adjusted(2.0, 0, -2.0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    }

    // A label at its baseline's start; none when that lies outside the frame.
    void Text(QPointF baseline, const QString& text, double height, const QColor& c)
    {
        if (!frame_.contains(baseline))
            return;
        p_.setFont(MmFont(p_, height));
        p_.setPen(c);
        p_.drawText(baseline, text);
    }

    QPainter& p_;
    const TMeshDrawing& d_;
    const TSheetInfo& info_;
    QRectF frame_;
    QRectF clip_; // the frame's part that the device shows
};

} // namespace

QString SheetText(const QString& text)
{
    constexpr char16_t Replacement = 0xFFFD;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += u' ';
            ++i;
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += u' ';
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control || c.unicode() >= 0xFFFE) {
            out += QChar(Replacement);
        } else {
            out += c;
        }
    }
    return out;
}

QDate Today() { return QDate::currentDate(); }

QSizeF PaperSize(TPaper paper)
{
    switch (paper) {
    case TPaper::A4:
        return { 297, 210 };
    case TPaper::A3:
        return { 420, 297 };
    case TPaper::A2:
        return { 594, 420 };
    case TPaper::A1:
        break;
    }
    return { 841, 594 };
}

QString PaperName(TPaper paper)
{
    switch (paper) {
    case TPaper::A4:
        return QStringLiteral("A4");
    case TPaper::A3:
        return QStringLiteral("A3");
    case TPaper::A2:
        return QStringLiteral("A2");
    case TPaper::A1:
        break;
    }
    return QStringLiteral("A1");
}

std::optional<TPaper> PaperFromName(const QString& name)
{
    for (TPaper p : { TPaper::A4, TPaper::A3, TPaper::A2, TPaper::A1 })
        if (name.compare(PaperName(p), Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

QRectF SheetFrame(TPaper paper)
{
    const QSizeF s = PaperSize(paper);
    return { FrameLeft, FrameOther, s.width() - FrameLeft - FrameOther, s.height() - 2 * FrameOther };
}

QPointF SheetPoint(const TMeshDrawing& d, TPaper paper, TPoint w)
{
    const QPointF c = SheetFrame(paper).center();
    return { c.x() + (w.x - d.p.x) * d.koef, c.y() - (w.y - d.p.y) * d.koef };
}

TShownTeeth ShownTeeth(const TMeshDrawing& d, const TGearOutline& g, TPaper paper)
{
    const QPointF c = SheetPoint(d, paper, g.centre);
    const double r = g.rg * d.koef;
    if (SheetFrame(paper).contains(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)))
        return { 0, g.z - 1 };
    // Tooth 0 is on one side of P and tooth -1 on the other.
    const int each = std::min(TeethEachSide, g.z / 2);
    return { -each, each - 1 };
}

void PaintSheet(QPainter& p, const TMeshDrawing& d, const TSheetInfo& info)
{
    TSheetPainter(p, d, info).Paint();
}

void MapSheetTo(QPainter& p, TPaper paper, const QRectF& target)
{
    const QSizeF s = PaperSize(paper);
    const double k = std::min(target.width() / s.width(), target.height() / s.height());
    p.resetTransform();
    p.translate(target.center().x() - k * s.width() / 2, target.center().y() - k * s.height() / 2);
    p.scale(k, k);
}
