#include "data/db_error.h"

#include <QRegularExpression>
#include <QSqlDatabase>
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
        parts << QStringLiteral("%1: %2").arg(e.code.isEmpty() ? QString::number(e.number) : e.code, e.description);
    return parts.join(QLatin1String("; "));
}
} // namespace

namespace {

// The server's message without its "ERROR:" prefix and the SQLSTATE Qt appends.
QString serverText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(prefix);
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{0,5}\\)$"));
    text.remove(state);
    return text;
}

ProviderError mapServerError(const QSqlError &error)
{
    const QString state = error.nativeErrorCode().trimmed();
    const QString text = serverText(error);
    if (state == QLatin1String("23505"))
        return {ErrDuplicateKey, text, {}};
    static const QRegularExpression lengthCheck(QStringLiteral("\"len_[A-Za-z0-9_]+\""));
    if ((state == QLatin1String("23514") && lengthCheck.match(text).hasMatch()) || state == QLatin1String("22001"))
        return {ErrTooLong, text, {}};
    if (state == QLatin1String("57014"))
        return {ErrInterrupted, text, {}};
    if (state.isEmpty() && connectionLost(error))
        return {0, text, QStringLiteral("08006")};
    return {0, text, state.isEmpty() ? QStringLiteral("XX000") : state};
}

} // namespace

bool connectionLost(const QSqlError &error)
{
    const QString state = error.nativeErrorCode().trimmed();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return state.isEmpty()
        && (text.contains(QLatin1String("server closed the connection"))
            || text.contains(QLatin1String("no connection to the server"))
            || text.contains(QLatin1String("terminating connection"))
            || text.contains(QLatin1String("connection to server")) || text.contains(QLatin1String("SSL SYSCALL"))
            || text.contains(QLatin1String("could not send data to server"))
            || text.contains(QLatin1String("could not receive data from server")));
}

ProviderError mapSqlError(const QSqlError &error)
{
    return mapSqlError(error, QSqlDatabase::database(QStringLiteral("Conn_DB"), false).driverName()
                                  == QLatin1String("QPSQL"));
}

ProviderError mapSqlError(const QSqlError &error, bool server)
{
    if (server)
        return mapServerError(error);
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
        return {ErrDuplicateKey, text, {}};
    if ((code == SqliteConstraintCheck || code == 19)
        && text.startsWith(QLatin1String("CHECK constraint failed: len_")))
        return {ErrTooLong, text, {}};
    if (code == SqliteInterrupt || text == QLatin1String("interrupted"))
        return {ErrInterrupted, text, {}};
    return {code, text, {}};
}

DbError::DbError(ErrorList errors)
    : std::runtime_error(joinMessage(errors).toStdString()), m_errors(std::move(errors))
{
}

DbError::DbError(qint32 number, const QString &description)
    : DbError(ErrorList{{number, description, {}}})
{
}

AppError::AppError(qint64 number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

} // namespace rostela
