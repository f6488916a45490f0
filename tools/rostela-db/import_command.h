#pragma once
#include <QStringList>

// rostela-db import DB --kind KIND FILE [...]: the arguments after "import".
int runImportCommand(const QStringList &args);
