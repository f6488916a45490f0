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
};

struct ProviderError {
    qint32 number = 0;
    QString description;
    bool operator==(const ProviderError &o) const { return number == o.number && description == o.description; }
};
using ErrorList = QList<ProviderError>;

// The error list of the last failed operation on Conn_DB. Cleared before each
// operation, so it never holds the errors of an earlier failure.
ErrorList &connErrors();

// What a named check of the schema (kind_<COLUMN>) asks for, in Indonesian; an
// empty text for a name it does not know.
QString constraintDescription(const QString &name);

// Maps one engine error onto the product's native number and description; a
// refused check or required column is described in the users' words.
ProviderError mapSqlError(const QSqlError &error);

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
