// Loading the drawing module on first use.
#include <dlfcn.h>

#include <QFile>

#include "DrawingModule.h"

namespace {

QString& ModulePath()
{
    static QString path = QString::fromLatin1(DrawingModuleName);
    return path;
}

} // namespace

void SetDrawingModulePath(const QString& path) { ModulePath() = path; }

const TDrawingModuleApi* LoadDrawingModule(QString& reason)
{
    // Loaded once and kept to the end of the process, as the libraries it brings expect.
    static QString error;
    static const TDrawingModuleApi* const api = []() -> const TDrawingModuleApi* {
        void* module = ::dlopen(QFile::encodeName(ModulePath()).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(::dlerror());
            return nullptr;
        }
        const auto entry = reinterpret_cast<TDrawingModuleEntry>(::dlsym(module, DrawingModuleEntry));
        const TDrawingModuleApi* a = entry ? entry() : nullptr;
        if (!a || a->version != DrawingModuleVersion) {
            error = ModulePath() + QStringLiteral(": not the drawing module of this gearmesh-report");
            return nullptr;
        }
        return a;
    }();
    if (!api)
        reason = QStringLiteral("cannot load the drawing module: ") + error;
    return api;
}
