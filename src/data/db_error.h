#pragma once
// Database failures and the connection's error list.
#include <QList>
#include <QString>
#include <stdexcept>

class QSqlError;

namespace rostela {

// Native numbers the error report knows by name.
enum NativeError : qint32 {
    ErrRowGone = 32,
    ErrRelation = 547,
    ErrDuplicateKey = 2627,
    ErrInterrupted = 3621,
    ErrTooLong = 8152,
    // An optimistic update found the row changed since it was read.
    ErrRowChanged = -2147217864,
};

struct ProviderError {
    ProviderError(qint32 number_ = 0, QString description_ = QString(), QString code_ = QString())
        : number(number_), description(std::move(description_)), code(std::move(code_))
    { }
    qint32 number = 0;
    QString description;
    // A server's own code (SQLSTATE) of an error that has no native number; the
    // report shows it in the number's place.
    QString code;
    bool operator==(const ProviderError &o) const
    {
        return number == o.number && description == o.description && code == o.code;
    }
};
using ErrorList = QList<ProviderError>;

// The error list of the last failed operation on Conn_DB (of the calling thread's
// connections). Cleared before each operation, so it never holds the errors of an
// earlier failure.
ErrorList &connErrors();

// What a named check of the schema (kind_<COLUMN>) asks for, in Indonesian; an
// empty text for a name it does not know.
QString constraintDescription(const QString &name);

// Maps one engine error onto the product's native number and description; a
// refused check or required column is described in the users' words. `server`
// tells a PostgreSQL error from a file's; the one-argument form asks the shared
// connection which engine it is.
ProviderError mapSqlError(const QSqlError &error, bool server);
ProviderError mapSqlError(const QSqlError &error);

// True when a server error says the connection itself is gone.
bool connectionLost(const QSqlError &error);

class DbError : public std::runtime_error {
public:
    explicit DbError(ErrorList errors);
    DbError(qint32 number, const QString &description);
    const ErrorList &errors() const { return m_errors; }
    qint32 number() const { return m_errors.isEmpty() ? 0 : m_errors.first().number; }
    QString description() const { return m_errors.isEmpty() ? QString() : m_errors.first().description; }

private:
    ErrorList m_errors;
};

// A failure that is not the database's, with a number and a description as
// the error report shows them.
class AppError : public std::runtime_error {
public:
    AppError(qint64 number, const QString &description);
    qint64 number() const { return m_number; }
    QString description() const { return m_description; }

private:
    qint64 m_number;
    QString m_description;
};

} // namespace rostela
