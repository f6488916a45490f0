#include "data/db_error.h"

#include <QSqlError>

namespace rostela {

ErrorList &connErrors()
{
    static ErrorList list;
    return list;
}

namespace {
// SQLite primary and extended result codes that matter here.
constexpr int SqliteInterrupt = 9;
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;
constexpr int SqliteConstraintCheck = 275;

QString joinMessage(const ErrorList &errors)
{
    QStringList parts;
    for (const ProviderError &e : errors)
        parts << QStringLiteral("%1: %2").arg(e.number).arg(e.description);
    return parts.join(QLatin1String("; "));
}
} // namespace

ProviderError mapSqlError(const QSqlError &error)
{
    bool ok = false;
    int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        code = -1;
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();

    const bool unique = code == SqliteConstraintPrimaryKey || code == SqliteConstraintUnique
        || text.startsWith(QLatin1String("UNIQUE constraint failed"))
        || text.startsWith(QLatin1String("PRIMARY KEY must be unique"));
    if (unique)
        return {ErrDuplicateKey, text};
    if ((code == SqliteConstraintCheck || code == 19)
        && text.startsWith(QLatin1String("CHECK constraint failed: len_")))
        return {ErrTooLong, text};
    if (code == SqliteInterrupt || text == QLatin1String("interrupted"))
        return {ErrInterrupted, text};
    return {code, text};
}

DbError::DbError(ErrorList errors)
    : std::runtime_error(joinMessage(errors).toStdString()), m_errors(std::move(errors))
{
}

DbError::DbError(qint32 number, const QString &description)
    : DbError(ErrorList{{number, description}})
{
}

AppError::AppError(qint64 number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

} // namespace rostela
