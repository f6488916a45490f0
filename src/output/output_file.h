#pragma once
// Every document is written beside its final name and renamed into place only
// when it is complete, so a failure never leaves half a file behind.
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace rostela {

// A document that could not be written, with a text for the user.
class OutputError : public std::runtime_error {
public:
    // A writer's trouble, before it is known which file it was writing.
    explicit OutputError(const QString &reason)
        : std::runtime_error(reason.toStdString()), m_text(reason), m_reason(reason)
    { }
    // The file and the reason: "File tidak dapat disimpan:", the file, the reason.
    OutputError(const QString &path, const QString &reason);

    QString text() const { return m_text; }
    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_text;
    QString m_path;
    QString m_reason;
};

using DocumentWriter = std::function<void(QIODevice &out)>;

// Writes `path` through `write` (which throws OutputError or fails a write to
// report trouble). Throws OutputError naming the file; the file is then untouched.
// An existing device or FIFO is written through instead of being replaced.
void saveDocument(const QString &path, const DocumentWriter &write);

// Several files in one go: none is renamed into place before all are written.
struct DocumentFile {
    QString path;
    DocumentWriter write;
};
void saveDocuments(const QVector<DocumentFile> &files);

// A file name made from data (a code, a name): letters and digits kept, every run
// of anything else one '-', no leading dot, never a separator or "..", at most
// `maxBytes` bytes of UTF-8 (cut between characters); "_" when nothing is left.
// `extension` (".ics") is added after the cut, inside the bound.
QString safeFileName(const QString &text, const QString &extension = QString(), int maxBytes = 200);

// Files whose names come from data, written into `folder` all or none: each is
// written, one open file at a time, into a new hidden folder inside `folder` and
// moved into place only when all are written. A name that is already in the set
// gets "-2", "-3", ... before its extension. A link, device or FIFO under a name
// is replaced, never written through. Returns the paths written; throws
// OutputError, and then says how many of the files had already been moved.
struct NamedDocument {
    QString name; // a safeFileName()
    DocumentWriter write;
};
QStringList saveFileSet(const QString &folder, const QVector<NamedDocument> &files);

// Writes all of `bytes` or throws OutputError.
void writeAll(QIODevice &out, const QByteArray &bytes);

} // namespace rostela
