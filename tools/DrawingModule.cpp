// The drawing module: the mesh drawing as SVG, PDF and DXF for gearmesh-report.
#include <cstdio>
#include <memory>
#include <new>

#include <QGuiApplication>

#include "DrawingExport.h"
#include "DrawingModule.h"
#include "MeshGeometry.h"
#include "Sheet.h"
#include "ToolStreams.h"

namespace {

constexpr TPaper Papers[] = { TPaper::A4, TPaper::A3, TPaper::A2, TPaper::A1 };

bool KnownFormat(const QString& path) { return DrawingFormatOf(path).has_value(); }

int PaperIndex(const QString& name)
{
    const std::optional<TPaper> paper = name.isEmpty() ? DefaultPaper : PaperFromName(name);
    for (int i = 0; paper && i < int(std::size(Papers)); ++i) {
        if (Papers[i] == *paper)
            return i;
    }
    return -1;
}

// Qt's notes while it paints (the runtime folder it falls back to, fonts) are not the tool's
// output; its errors are.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A QGuiApplication for as long as it lives, unless there is one; on the offscreen platform,
// given only a program name so that no argument of the tool reads as Qt's.
class TPaintingApplication {
public:
    TPaintingApplication()
    {
        if (QGuiApplication::instance())
            return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QtErrorsOnly);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

private:
    int argc_ = 1;
    char name_[16] = "gearmesh-report";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<QGuiApplication> app_;
};

std::optional<QString> Draw(const TMeshCalc& calc, const TDrawingRequest& request, const QString& path,
    QList<QPair<QString, QByteArray>>& files)
{
    try {
        std::optional<TPaintingApplication> app;
        if (DrawingFormatOf(path) != TDrawingFormat::Dxf)
            app.emplace();
        TSheetInfo info;
        info.paper = Papers[request.paper];
        info.author = request.author;
        info.tables = request.tables;
        info.decimalSeparator = request.decimalSeparator;
        info.date = request.date;
        files.clear();
        for (const TDrawingOutput& f : DrawingFiles(calc, request.koef, info, path))
            files.append({ f.path, f.bytes });
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return QLatin1StringView(MessagePrefix) + QStringLiteral("not enough memory for the drawing");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

constexpr TDrawingModuleApi Api { DrawingModuleVersion, KnownFormat, PaperIndex, Draw };

} // namespace

extern "C" __attribute__((visibility("default"))) const TDrawingModuleApi* GearmeshReportDrawingModule()
{
    return &Api;
}
