#pragma once
// The report's lines as UTF-8, composed in place: the bytes the tool writes, and the lines the
// window shows (converted where it needs QStrings). Every line is followed by '\n'.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class TReportText {
public:
    // Every line followed by '\n'; empty when there is no line.
    QByteArrayView Utf8() const { return { utf8_.constData(), used_ }; }
    qsizetype LineCount() const { return lines_; }
    bool IsEmpty() const { return lines_ == 0; }
    // The lines as texts, without their '\n'.
    QStringList Lines() const;
    // Every line gone; the room stays for the next.
    void Clear();

    void Append(const TReportText& text);
    // Bytes that are no whole line: no line is counted.
    void AppendBytes(QByteArrayView utf8);
    // Room for `bytes` more without growing.
    void Reserve(qsizetype bytes);
    // The text's bytes, the room after them given up with them; the text is left empty.
    QByteArray TakeUtf8();
    // A whole line: its UTF-8 (the bytes of line.toUtf8()), or bytes that are UTF-8 already.
    void AppendLine(QStringView line);
    void AppendUtf8Line(QByteArrayView utf8);
    void AppendLines(const QStringList& lines);

    // A line composed in pieces: PlaceFor(n) gives the place of n more bytes at the end, EndAt(end)
    // keeps what was written there up to `end` (and drops the rest of the room), EndLine() ends
    // the line. Invariant: between PlaceFor and EndAt nothing else is appended.
    char* PlaceFor(qsizetype bytes)
    {
        if (utf8_.size() - used_ < bytes)
            Grow(bytes);
        return utf8_.data() + used_;
    }
    void EndAt(const char* end) { used_ = end - utf8_.constData(); }
    void EndLine()
    {
        *PlaceFor(1) = '\n';
        ++used_;
        ++lines_;
    }

    // Where the text ends now, and back to it: what a composition that failed half-way appended
    // goes again.
    struct TMark {
        qsizetype bytes, lines;
    };
    TMark Mark() const { return { used_, lines_ }; }
    void Rewind(TMark mark);

    bool operator==(const TReportText& other) const { return Utf8() == other.Utf8(); }

private:
    // Room for `bytes` more, and then some: a report of the usual length is never moved.
    void Grow(qsizetype bytes);

    // Invariant: the first used_ bytes are the text, lines_ lines, the rest is room (utf8_'s size is
    // the room's end).
    QByteArray utf8_;
    qsizetype used_ = 0;
    qsizetype lines_ = 0;
};

// Pieces of a line written into a TReportText's room; the room is one piece's worth, asked for
// before the piece (Put* never write past it).
class TLineWriter {
public:
    explicit TLineWriter(TReportText& out)
        : out_(out)
    {
    }
    // UTF-8 bytes, a text as its UTF-8.
    TLineWriter& Put(QByteArrayView utf8);
    TLineWriter& Put(QStringView text);
    // `count` blanks.
    TLineWriter& Blanks(qsizetype count);
    // The room of `bytes` at the end of the line and, once written, where the writing ended.
    char* PlaceFor(qsizetype bytes) { return out_.PlaceFor(bytes); }
    void EndAt(const char* end) { out_.EndAt(end); }
    void End() { out_.EndLine(); }

private:
    TReportText& out_;
};

// Undoes what a composition appended to `text` unless it is told it was done: the strong
// guarantee for a block that may fault half-way.
class TAppendGuard {
public:
    explicit TAppendGuard(TReportText& text)
        : text_(text)
        , mark_(text.Mark())
    {
    }
    TAppendGuard(const TAppendGuard&) = delete;
    TAppendGuard& operator=(const TAppendGuard&) = delete;
    ~TAppendGuard()
    {
        if (!done_)
            text_.Rewind(mark_);
    }
    void Done() { done_ = true; }

private:
    TReportText& text_;
    const TReportText::TMark mark_;
    bool done_ = false;
};
