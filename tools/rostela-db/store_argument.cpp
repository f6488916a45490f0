/*
 * Moves the database argument of a command line into place and parses it into a store location.
 */
#include "store_argument.h"

#include "data/db_error.h"

namespace rostela {

QStringList databaseFirst(const QStringList &args, bool keepOrder)
{
    QStringList rest;
    QStringList databases;
    for (int i = 0; i < args.size(); ++i) {
        // A trailing --database without a value falls through to rest as an ordinary argument.
        if (args.at(i) == QLatin1String("--database") && i + 1 < args.size()) {
            if (keepOrder)
                rest << args.at(i + 1);
            else
                databases << args.at(i + 1);
            ++i;
        } else {
            rest << args.at(i);
        }
    }
    // Example: x --database D gives D, x.
    return databases + rest;
}

StoreLocation storeArgument(const QString &text)
{
    QString problem;
    const std::optional<StoreLocation> store = parseStoreText(text, &problem);
    if (!store)
        throw AppError(5, QStringLiteral("%1: %2").arg(text, problem));
    return *store;
}

} // namespace rostela
