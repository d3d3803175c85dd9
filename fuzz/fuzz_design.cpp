// Fuzzes the design file's reader: any bytes are read or refused with a message, and a design
// read is saved as a file that reads back as the same design.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "DesignFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDesign design;
    if (const auto fault = ParseDesign(bytes, design)) {
        if (fault->isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QByteArray saved = DesignBytes(design);
    TDesign again;
    if (ParseDesign(saved, again) || DesignBytes(again) != saved)
        std::abort();
    return 0;
}
