#include "data/program_folder.h"

#include <QCoreApplication>

namespace rostela {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString databasePath()
{
    return programFolder() + QStringLiteral("/rostela.mdb");
}

QString photoFolder()
{
    return programFolder() + QStringLiteral("/fotodosen");
}

} // namespace rostela
