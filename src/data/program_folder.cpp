/*
 * Resolves the program folder, by default the executable's own, and derives the database and photo
 * paths from it at each call, so an override applies at once.
 */
#include "data/program_folder.h"

#include "data/session.h"

#include <QCoreApplication>

namespace rostela {

QString programFolder()
{
    // The override lives in the session, so whatever replaces that session's folder also changes
    // the database and photo paths.
    if (!session().programFolder.isEmpty())
        return session().programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    session().programFolder = folder;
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
