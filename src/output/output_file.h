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
    explicit OutputError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

using DocumentWriter = std::function<void(QIODevice &out)>;

// Writes `path` through `write` (which throws OutputError or fails a write to
// report trouble). Throws OutputError naming the file; the file is then untouched.
void saveDocument(const QString &path, const DocumentWriter &write);

// Several files in one go: none is renamed into place before all are written.
struct DocumentFile {
    QString path;
    DocumentWriter write;
};
void saveDocuments(const QVector<DocumentFile> &files);

// Writes all of `bytes` or throws OutputError.
void writeAll(QIODevice &out, const QByteArray &bytes);

} // namespace rostela
