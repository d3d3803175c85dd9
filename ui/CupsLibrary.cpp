#include "CupsLibrary.h"

#include <dlfcn.h>

#include <QString>

#include "PrintError.h"

namespace {

// The soname of the libcups2 package.
constexpr const char* CupsLibrary = "libcups.so.2";

template <class F> void Load(void* library, const char* name, F& function, QString& missing)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function && missing.isEmpty())
        missing = QString::fromLatin1(name);
}

// The functions, or the reason they cannot be had.
struct TLoaded {
    TCupsApi api {};
    QString error;
};

TLoaded LoadCups()
{
    TLoaded r;
    void* library = ::dlopen(CupsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        r.error = QString::fromLocal8Bit(::dlerror());
        return r;
    }
    TCupsApi& a = r.api;
    QString missing;
    Load(library, "cupsLastErrorString", a.lastErrorString, missing);
    Load(library, "cupsLastError", a.lastError, missing);
    Load(library, "ippErrorString", a.ippErrorString, missing);
    Load(library, "httpConnect2", a.httpConnect2, missing);
    Load(library, "httpClose", a.httpClose, missing);
    Load(library, "cupsServer", a.server, missing);
    Load(library, "ippPort", a.ippPort, missing);
    Load(library, "cupsEncryption", a.encryption, missing);
    Load(library, "cupsAddOption", a.addOption, missing);
    Load(library, "cupsFreeOptions", a.freeOptions, missing);
    Load(library, "cupsGetNamedDest", a.getNamedDest, missing);
    Load(library, "cupsFreeDests", a.freeDests, missing);
    Load(library, "cupsCreateJob", a.createJob, missing);
    Load(library, "cupsStartDocument", a.startDocument, missing);
    Load(library, "cupsWriteRequestData", a.writeRequestData, missing);
    Load(library, "cupsFinishDocument", a.finishDocument, missing);
    Load(library, "cupsCancelJob2", a.cancelJob2, missing);
    if (!missing.isEmpty())
        r.error = QStringLiteral("%1: нет функции %2").arg(QLatin1StringView(CupsLibrary), missing);
    return r;
}

} // namespace

const TCupsApi& Cups()
{
    // The initialisation of a local static is thread-safe and runs once.
    static const TLoaded loaded = LoadCups();
    if (!loaded.error.isEmpty())
        throw TPrintError(
            QStringLiteral("Не удается загрузить библиотеку печати CUPS: %1").arg(loaded.error).toStdString());
    return loaded.api;
}
