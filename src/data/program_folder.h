#pragma once
// Where the program finds its database and photos: its own folder.
#include <QString>

namespace rostela {

QString programFolder();                      // the executable's folder, unless overridden
void setProgramFolder(const QString &folder); // tests point it elsewhere; empty resets
QString databasePath();                       // <program folder>/rostela.mdb
QString photoFolder();                        // <program folder>/fotodosen

} // namespace rostela
