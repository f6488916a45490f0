#include "output/output_file.h"

#include <QDir>
#include <QSaveFile>
#include <memory>

namespace rostela {

namespace {

QString failureText(const QString &path, const QString &reason)
{
    return QStringLiteral("File tidak dapat disimpan:\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

void writeAll(QIODevice &out, const QByteArray &bytes)
{
    if (out.write(bytes) != bytes.size())
        throw OutputError(out.errorString());
}

void saveDocuments(const QVector<DocumentFile> &files)
{
    std::vector<std::unique_ptr<QSaveFile>> open;
    for (const DocumentFile &f : files) {
        auto file = std::make_unique<QSaveFile>(f.path);
        if (!file->open(QIODevice::WriteOnly))
            throw OutputError(failureText(f.path, file->errorString()));
        try {
            f.write(*file);
        } catch (const OutputError &e) {
            file->cancelWriting();
            throw OutputError(failureText(f.path, e.text()));
        }
        open.push_back(std::move(file));
    }
    // QSaveFile removes its temporary file when it is destroyed uncommitted.
    for (std::size_t i = 0; i < open.size(); ++i)
        if (!open[i]->commit())
            throw OutputError(failureText(files[int(i)].path, open[i]->errorString()));
}

void saveDocument(const QString &path, const DocumentWriter &write)
{
    saveDocuments({DocumentFile{path, write}});
}

} // namespace rostela
