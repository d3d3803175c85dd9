#include "MeshDxf.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QStringEncoder>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

namespace {

// dxflib's ASCII writer with every group going into a string instead of a file.
class TStringWriter : public DL_WriterA {
public:
    TStringWriter()
        : DL_WriterA("", DL_Codes::AC1015) // no file is opened: every write is overridden
    {
    }

    void dxfReal(int gc, double value) const override
    {
        // The shortest fixed-point text that reads back as the same double.
        char buf[400];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        Group(gc, std::string(buf, res.ptr));
    }
    void dxfInt(int gc, int value) const override { Group(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(value), 16);
        std::string hex(buf, res.ptr);
        for (char& c : hex)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Group(gc, hex);
    }
    void dxfString(int gc, const char* value) const override { Group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { Group(gc, value); }

    const std::string& Text() const { return out_; }

private:
    void Group(int gc, const std::string& value) const
    {
        // Group codes right-aligned in three columns, as AutoCAD writes them.
        out_ += gc < 10 ? "  " : gc < 100 ? " " : "";
        out_ += std::to_string(gc);
        out_ += "\r\n";
        out_ += value;
        out_ += "\r\n";
    }

    mutable std::string out_;
};

// A text in Windows-1251; a character that the code page lacks becomes the DXF escape \U+XXXX.
std::string Cp1251(const QString& text)
{
    std::string out;
    for (const QChar ch : text) {
        QStringEncoder enc("windows-1251");
        const QByteArray b = enc.encode(QString(ch));
        if (!enc.hasError() && b.size() == 1 && (ch == u'?' || b != "?"))
            out += b.toStdString();
        else
            out += QStringLiteral("\\U+%1")
                       .arg(ch.unicode(), 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .toStdString();
    }
    return out;
}

constexpr const char* Blocks[] = { "*Model_Space", "*Paper_Space" };
constexpr double LabelHeight = 2.5; // mm of the model
constexpr double CentreMark = 5.0; // half length of the cross at a centre, mm
constexpr double PitchMarkHalf = 1.5; // half length of a base pitch mark across the line, mm

class TDxfBuilder {
public:
    explicit TDxfBuilder(const TMeshDrawing& d)
        : d_(d)
    {
    }

    std::string Build(const QString& author)
    {
        Header();
        Entities(author);
        w_.dxfEOF();
        return w_.Text();
    }

private:
    void Header()
    {
        dxf_.writeHeader(w_);
        w_.dxfString(9, "$DWGCODEPAGE");
        w_.dxfString(3, "ANSI_1251");
        w_.dxfString(9, "$INSUNITS");
        w_.dxfInt(70, 4); // millimetres
        w_.dxfString(9, "$MEASUREMENT");
        w_.dxfInt(70, 1); // metric
        w_.sectionEnd();

        w_.sectionTables();
        dxf_.writeVPort(w_);
        w_.tableLinetypes(3);
        dxf_.writeLinetype(w_, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        dxf_.writeLinetype(w_, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        dxf_.writeLinetype(w_, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
        w_.tableEnd();

        struct TLayer {
            const char* name;
            int colour;
        };
        const TLayer layers[] = { { "0", 7 }, { DxfLayerProfile1, 7 }, { DxfLayerProfile2, 7 },
            { DxfLayerCircles1, 3 }, { DxfLayerCircles2, 3 }, { DxfLayerAction, 5 }, { DxfLayerAxes, 1 } };
        w_.tableLayers(std::size(layers));
        for (const TLayer& l : layers)
            dxf_.writeLayer(w_, DL_LayerData(l.name, 0), DL_Attributes("", l.colour, 100, "CONTINUOUS", 1.0));
        w_.tableEnd();

        w_.tableStyle(1);
        dxf_.writeStyle(w_, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, LabelHeight, "txt", ""));
        w_.tableEnd();
        dxf_.writeView(w_);
        dxf_.writeUcs(w_);
        w_.tableAppid(1);
        dxf_.writeAppid(w_, "ACAD");
        w_.tableEnd();
        dxf_.writeDimStyle(w_, 1, 1, 1, 1, 1);
        BlockRecords();
        w_.tableEnd();
        w_.sectionEnd();

        w_.sectionBlocks();
        for (const char* block : Blocks) {
            dxf_.writeBlock(w_, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
            dxf_.writeEndBlock(w_, block);
        }
        w_.sectionEnd();
    }

    // The block records of model and paper space. dxflib's own table also names a second paper
    // space and the layouts of an OBJECTS section whose owners do not check; this file has no
    // OBJECTS section, which readers create as they need it.
    void BlockRecords()
    {
        w_.dxfString(0, "TABLE");
        w_.dxfString(2, "BLOCK_RECORD");
        w_.dxfHex(5, 1);
        w_.dxfString(100, "AcDbSymbolTable");
        w_.dxfInt(70, static_cast<int>(std::size(Blocks)));
        for (const char* block : Blocks) {
            w_.dxfString(0, "BLOCK_RECORD");
            w_.handle();
            w_.dxfString(100, "AcDbSymbolTableRecord");
            w_.dxfString(100, "AcDbBlockTableRecord");
            w_.dxfString(2, block);
        }
    }

    void Entities(const QString& author)
    {
        w_.sectionEntities();
        Outline(d_.gear1, DxfLayerProfile1);
        Outline(d_.gear2, DxfLayerProfile2);
        for (const TCircle& c : d_.circles1)
            dxf_.writeCircle(w_, DL_CircleData(c.centre.x, c.centre.y, 0.0, c.r), Attr(DxfLayerCircles1));
        for (const TCircle& c : d_.circles2)
            dxf_.writeCircle(w_, DL_CircleData(c.centre.x, c.centre.y, 0.0, c.r), Attr(DxfLayerCircles2));

        Line(d_.n1, d_.n2, DxfLayerAction);
        const double ux = d_.n2.x - d_.n1.x, uy = d_.n2.y - d_.n1.y;
        const double len = std::hypot(ux, uy);
        const double nx = -uy / len * PitchMarkHalf, ny = ux / len * PitchMarkHalf;
        for (const TPoint& m : d_.pitchMarks)
            Line({ m.x - nx, m.y - ny }, { m.x + nx, m.y + ny }, DxfLayerAction);

        Line(d_.o1, d_.o2, DxfLayerAxes);
        for (const TPoint& o : { d_.o1, d_.o2 }) {
            Line({ o.x - CentreMark, o.y }, { o.x + CentreMark, o.y }, DxfLayerAxes);
            Line({ o.x, o.y - CentreMark }, { o.x, o.y + CentreMark }, DxfLayerAxes);
        }
        Label(d_.o1, "O1");
        Label(d_.o2, "O2");
        Label(d_.p, "P");
        Label(d_.n1, "N1");
        Label(d_.n2, "N2");
        Label(d_.a, "A");
        Label(d_.b, "B");
        Label({ d_.p.x + 2 * LabelHeight, d_.p.y + LabelHeight },
            QStringLiteral("αw = %1°").arg(d_.alphaW * 180.0 / M_PI, 0, 'f', 3));
        Label({ d_.o1.x + 2 * CentreMark, d_.o1.y - 4 * LabelHeight },
            QStringLiteral("Картина зацепления, m = %1, z1 = %2, z2 = %3, автор: %4")
                .arg(d_.m)
                .arg(d_.gear1.z)
                .arg(d_.gear2.z)
                .arg(author));
        w_.sectionEnd();
    }

    void Outline(const TGearOutline& g, const char* layer)
    {
        const std::vector<TPoint> pts = g.AllTeeth();
        dxf_.writePolyline(w_, DL_PolylineData(static_cast<int>(pts.size()), 0, 0, 1), Attr(layer));
        for (const TPoint& p : pts)
            dxf_.writeVertex(w_, DL_VertexData(p.x, p.y, 0.0, 0.0));
        dxf_.writePolylineEnd(w_);
    }

    void Line(TPoint a, TPoint b, const char* layer)
    {
        dxf_.writeLine(w_, DL_LineData(a.x, a.y, 0.0, b.x, b.y, 0.0), Attr(layer));
    }

    void Label(TPoint at, const QString& text)
    {
        const DL_TextData t(at.x + LabelHeight / 2, at.y + LabelHeight / 2, 0.0, 0.0, 0.0, 0.0, LabelHeight,
            1.0, 0, 0, 0, Cp1251(text), "Standard", 0.0);
        dxf_.writeText(w_, t, Attr(DxfLayerAxes));
    }

    static DL_Attributes Attr(const char* layer) { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); }

    const TMeshDrawing& d_;
    DL_Dxf dxf_;
    TStringWriter w_;
};

} // namespace

QByteArray MeshDxf(const TMeshDrawing& d, const QString& author)
{
    return QByteArray::fromStdString(TDxfBuilder(d).Build(author));
}
