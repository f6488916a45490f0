#pragma once
// How every command is told its database: a file path, or a server database
// as --database postgresql://user@host:port/name.
#include "data/store.h"

#include <QStringList>

namespace rostela {

// `args` without the command. "--database VALUE", wherever it stands, becomes the
// first argument (a copy keeps its two databases in the order given).
QStringList databaseFirst(const QStringList &args, bool keepOrder = false);

// The store a database argument names; throws AppError for a text that names none.
StoreLocation storeArgument(const QString &text);

} // namespace rostela
