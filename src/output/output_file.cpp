#include "output/output_file.h"

#include <QDir>
#include <QSaveFile>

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
                return -1;
            }
            done += n;
        }
        return size;
    }

private:
    QFileDevice &m_file;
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

void saveDocument(const QString &path, const DocumentWriter &write)
{
    saveDocuments({DocumentFile {path, write}});
}

} // namespace rostela
