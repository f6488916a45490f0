/*
 * Names temporary files beside their target and clears those left by ended processes. The process
 * id in each name links the two: partialPrefix writes it and removeStalePartials reads it back.
 */
#include "data/partial_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace rostela {

namespace {

QString prefixOf(const QString &path)
{
    return QStringLiteral(".") + QFileInfo(path).fileName() + QStringLiteral(".partial-");
}

bool processGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Zero and negative values would address process groups, not one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests existence; a refusal for lack of permission still
    // means the process lives.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid);
    return false;
#endif
}

} // namespace

QString partialPrefix(const QString &path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QLatin1Char('/') + prefixOf(path)
        + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
}

void removeStalePartials(const QString &path)
{
    const QFileInfo target(path);
    QDir folder(target.absolutePath());
    const QString prefix = prefixOf(path);
    // Hidden is needed because the names start with a dot.
    const QFileInfoList found = folder.entryInfoList(
        {prefix + QLatin1Char('*')}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : found) {
        // The name goes on with the pid of the process that made it, then '-'.
        const QString rest = entry.fileName().mid(prefix.size());
        bool ok = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || !processGone(pid))
            continue;
        // A link to a folder is removed as a file, leaving its target untouched.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace rostela
