#pragma once
// The one way queries reach the database: every value bound, every failure a DbError.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace rostela {

// Prepares `sql`, binds `values` in order, executes it. Clears the connection's
// error list first; on failure fills it and throws DbError. A query a model will
// hold must be scrollable: `forwardOnly` false.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}, bool forwardOnly = true);

// Runs `work` inside one transaction; commits when it returns, rolls back when it throws.
void inTransaction(QSqlDatabase db, const std::function<void()> &work);

// Records a failure of `db` (or of a query on it) in the error list and throws.
[[noreturn]] void throwDbError(const QSqlError &error);
// The same for a failure of work on `db`: where the failure is about the file
// (locked, full, not a database, ...) its description names the file.
[[noreturn]] void throwDbError(const QSqlDatabase &db, const QSqlError &error);

} // namespace rostela
