#pragma once
// Writing a whole file so that a failure never costs the user the file that was there.

#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QList>
#include <QString>

// A file that could not be written. The text names the file's full path and the system's reason.
class TFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a failed write of `path` for `reason`.
TFileWriteError FileWriteError(const QString& path, const QString& reason);

// A file written in two steps, so that several files are all replaced or none: the constructor
// writes every byte to a temporary file beside the target and flushes it to disk (a full disk
// fails here); Commit renames it over the target. Destroyed without Commit, the temporary file
// is removed and the target stays as it was. A stream target (a pipe, a terminal) is written on
// Commit. Both throw TFileWriteError; the rules for the target are those of WriteFileSafely.
class TPreparedFile {
public:
    TPreparedFile(const QString& path, const QByteArray& bytes);
    TPreparedFile(TPreparedFile&& other) noexcept;
    TPreparedFile& operator=(TPreparedFile&&) = delete;
    ~TPreparedFile();
    void Commit();

private:
    QString path_;
    std::string target_; // the file after following links
    std::string temporary_; // empty once renamed or removed
    QByteArray direct_;
    int directFlags_ = -1; // open flags of a stream target; -1: a file replaced
};

// A file's whole content.
struct TFileContent {
    QString path;
    QByteArray bytes;
};

// Writes every file or none: each is made in full beside its target (TPreparedFile) before any
// is renamed into place. Throws TFileWriteError; then no target has changed, unless a rename
// itself fails after another has been made.
void WriteFilesSafely(const QList<TFileContent>& files);

// Writes `bytes` as the whole content of `path`.
// - A regular file, or a name that does not exist yet, is written to a temporary file beside it,
//   flushed to disk and renamed over the target only when every byte is there; on any failure the
//   old file stays byte for byte as it was and the temporary file is removed. A symbolic link is
//   followed: the file it names is replaced, the link stays. An existing file keeps its mode.
// - A target that is not a regular file (a named pipe, a terminal, /dev/stdout) is written
//   directly and stays what it is; a folder is refused.
// Throws TFileWriteError.
void WriteFileSafely(const QString& path, const QByteArray& bytes);
