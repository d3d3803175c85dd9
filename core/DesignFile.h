#pragma once
// A design file (*.gearmesh): the inputs of one case as a user typed them, in UTF-8 JSON
//   {"format": "gearmesh-design", "version": 1, "author": ..., "separator": ".",
//    "rules": {"aw", "u", "m", "z1", "z2", "ksi1"} or "given": {"m", "z1", "z2", "x1", "x2"},
//    "koef": ..., "recalc": false, "strength": false, "load": {"torque": ..., ...}}
// Every number is its text as typed (read with "separator"), so that a design reproduces its
// calculation to the bit; "load" holds the load texts by their names (LoadFieldNames).

#include <optional>

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QString>

#include "CasePipeline.h"

inline constexpr const char* DesignFormatName = "gearmesh-design";
inline constexpr int DesignVersion = 1; // the newest version this program reads and writes
inline constexpr qint64 DesignMaxBytes = qint64(1) << 20; // a larger file is refused unread

struct TDesign {
    TCaseInputs inputs;
    QChar sep = u'.'; // the decimal separator the numbers are typed with
    bool recalc = false; // "Перерасчет" after the steps
    bool strength = false; // the load capacity is asked for
    // The object read, whose members this version does not know are written back on a save.
    QJsonObject kept;
};

// Reads a design from a file's bytes into `out`; the reason, naming the problem, when they are
// not one (not JSON, another format, a newer version, a member missing or of the wrong type, an
// author with a control character). `out` is changed only when the design is read.
std::optional<QString> ParseDesign(const QByteArray& bytes, TDesign& out);

// Reads the design file at `path`, at most DesignMaxBytes; the message, which names the file,
// when it cannot be read or holds no design.
std::optional<QString> ReadDesignFile(const QString& path, TDesign& out);

// The bytes of a design file: the members of `design`, with the unknown members it was read with.
QByteArray DesignBytes(const TDesign& design);
