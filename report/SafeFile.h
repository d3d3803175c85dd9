#pragma once
// Writing a whole file so that a failure never costs the user the file that was there.

#include <stdexcept>

#include <QByteArray>
#include <QString>

// A file that could not be written. The text names the file's full path and the system's reason.
class TFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a failed write of `path` for `reason`.
TFileWriteError FileWriteError(const QString& path, const QString& reason);

// Writes `bytes` as the whole content of `path`.
// - A regular file, or a name that does not exist yet, is written to a temporary file beside it,
//   flushed to disk and renamed over the target only when every byte is there; on any failure the
//   old file stays byte for byte as it was and the temporary file is removed. A symbolic link is
//   followed: the file it names is replaced, the link stays. An existing file keeps its mode.
// - A target that is not a regular file (a named pipe, a terminal, /dev/stdout) is written
//   directly and stays what it is; a folder is refused.
// Throws TFileWriteError.
void WriteFileSafely(const QString& path, const QByteArray& bytes);
