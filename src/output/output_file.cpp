#include "output/output_file.h"

#include "data/partial_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace rostela {

namespace {

QString failureText(const QString &path, const QString &reason)
{
    return QStringLiteral("File tidak dapat disimpan:\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// Passes every write on to a file whole: a short write is followed by another, so
// that the reason it stopped (a full disk) is the one the device reports.
class WholeWrites : public QIODevice {
public:
    explicit WholeWrites(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const qint64 n = m_file.write(data + done, size - done);
            if (n <= 0) {
                setErrorString(m_file.errorString());
                if (m_failure.isEmpty())
                    m_failure = m_file.errorString();
                return -1;
            }
            done += n;
        }
        return size;
    }

public:
    // The first write that failed, even when the writer (a PDF engine) paid no heed.
    QString failure() const { return m_failure; }

private:
    QFileDevice &m_file;
    QString m_failure;
};

// An existing file that is not a regular one: a device such as /dev/null, a FIFO.
bool isSpecialFile(const QString &path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(QFile::encodeName(path).toStdString(), ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// One file being written: aside under a temporary name, or straight through a device.
struct OpenFile {
    std::unique_ptr<QFileDevice> file;
    std::unique_ptr<WholeWrites> whole;
    bool aside = false;
};

} // namespace

OutputError::OutputError(const QString &path, const QString &reason)
    : std::runtime_error(failureText(path, reason).toStdString()), m_text(failureText(path, reason)), m_path(path),
      m_reason(reason)
{ }

void writeAll(QIODevice &out, const QByteArray &bytes)
{
    if (out.write(bytes) != bytes.size())
        throw OutputError(out.errorString());
}

void saveDocuments(const QVector<DocumentFile> &files)
{
    std::vector<OpenFile> open;
    for (const DocumentFile &f : files) {
        OpenFile o;
        // Renaming a temporary file over a device would replace the device itself,
        // so a device is written through, as any tool does.
        o.aside = !isSpecialFile(f.path);
        if (o.aside)
            o.file = std::make_unique<QSaveFile>(f.path);
        else
            o.file = std::make_unique<QFile>(f.path);
        // Unbuffered, so that a full disk is reported by the write that met it, with its reason.
        if (!o.file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw OutputError(f.path, o.file->errorString());
        o.whole = std::make_unique<WholeWrites>(*o.file);
        try {
            f.write(*o.whole);
            if (!o.whole->failure().isEmpty())
                throw OutputError(o.whole->failure());
            if (!o.file->flush())
                throw OutputError(o.file->errorString());
        } catch (const OutputError &e) {
            if (o.aside)
                static_cast<QSaveFile &>(*o.file).cancelWriting();
            throw OutputError(f.path, e.reason());
        }
        open.push_back(std::move(o));
    }
    // A QSaveFile removes its temporary file when it is destroyed uncommitted, so
    // nothing is renamed into place before every file is written.
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i].aside && !static_cast<QSaveFile &>(*open[i].file).commit())
            throw OutputError(files[int(i)].path, open[i].file->errorString());
}

QString safeFileName(const QString &text, const QString &extension, int maxBytes)
{
    QString name;
    bool dash = false;
    for (const QChar ch : text) {
        // Letters outside the basic plane (surrogate pairs) are left out whole.
        if (ch.isLetterOrNumber() && !ch.isSurrogate()) {
            if (dash && !name.isEmpty())
                name += QLatin1Char('-');
            name += ch;
            dash = false;
        } else {
            dash = true;
        }
    }
    const int room = std::max(1, maxBytes - int(extension.toUtf8().size()));
    while (name.toUtf8().size() > room)
        name.chop(1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("_");
    return name + extension;
}

namespace {

QString numbered(const QString &name, int n)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString suffix = QStringLiteral("-%1").arg(n);
    return dot > 0 ? name.left(dot) + suffix + name.mid(dot) : name + suffix;
}

} // namespace

QStringList saveFileSet(const QString &folder, const QVector<NamedDocument> &files)
{
    const QString place = QFileInfo(folder).absoluteFilePath();
    if (!QDir().mkpath(place))
        throw OutputError(place, QStringLiteral("Folder tidak dapat dibuat"));
    removeStalePartials(place + QStringLiteral("/calendar"));
    QTemporaryDir staging(partialPrefix(place + QStringLiteral("/calendar")) + QStringLiteral("XXXXXX"));
    if (!staging.isValid())
        throw OutputError(place, staging.errorString());
    // One name for each file, unique even where the file system ignores case.
    QStringList names;
    QSet<QString> taken;
    for (const NamedDocument &f : files) {
        // The caller's name, unless it could reach outside the folder or is too long.
        QString name = f.name;
        const bool plain = !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && name.toUtf8().size() <= 240
            && std::none_of(name.cbegin(), name.cend(), [](QChar ch) {
                   return ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':')
                       || ch.unicode() < 0x20;
               });
        if (!plain)
            name = safeFileName(name, QString(), 240);
        const QString first = name;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = numbered(first, n);
        taken.insert(name.toLower());
        names << name;
    }
    // One file open at a time, in a folder nobody else writes to.
    for (int i = 0; i < files.size(); ++i) {
        const QString path = staging.path() + QLatin1Char('/') + names.at(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw OutputError(place + QLatin1Char('/') + names.at(i), file.errorString());
        WholeWrites whole(file);
        try {
            files.at(i).write(whole);
            if (!whole.failure().isEmpty())
                throw OutputError(whole.failure());
        } catch (const OutputError &e) {
            throw OutputError(place + QLatin1Char('/') + names.at(i), e.reason());
        }
        if (!file.flush() || (file.close(), file.error() != QFileDevice::NoError))
            throw OutputError(place + QLatin1Char('/') + names.at(i), file.errorString());
    }
    // A folder under one of the names would stop the moves half way: refused before any.
    for (const QString &name : names) {
        const QFileInfo existing(place + QLatin1Char('/') + name);
        if (existing.isDir() && !existing.isSymLink())
            throw OutputError(existing.absoluteFilePath(), QStringLiteral("Sudah ada folder dengan nama ini"));
    }
    // rename() replaces whatever entry bears the name (a link itself, never its target).
    QStringList written;
    for (int i = 0; i < files.size(); ++i) {
        const QString target = place + QLatin1Char('/') + names.at(i);
        if (QFileInfo(target).absolutePath() != place)
            throw OutputError(target, QStringLiteral("Nama file keluar dari folder"));
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(staging.path() + QLatin1Char('/') + names.at(i)).toStdString(),
            QFile::encodeName(target).toStdString(), ec);
        if (ec) {
            QString reason = QString::fromLocal8Bit(ec.message().c_str());
            if (!written.isEmpty())
                reason += QStringLiteral(" (%1 dari %2 file sudah disimpan)").arg(written.size()).arg(files.size());
            throw OutputError(target, reason);
        }
        written << target;
    }
    return written;
}

void saveDocument(const QString &path, const DocumentWriter &write)
{
    saveDocuments({DocumentFile {path, write}});
}

} // namespace rostela
