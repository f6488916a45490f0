#pragma once
// The rows of one statement's answer, read the same way whether they came through a
// QSqlQuery or straight from a server's answer (ServerBatch), so that a loader's
// reading of them is written once.
#include "data/sql.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace rostela {

struct Statement {
    QString sql; // with ? for each value
    QVariantList values;
};

class Rows {
public:
    virtual ~Rows() = default;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

class QueryRows final : public Rows {
public:
    explicit QueryRows(QSqlQuery &query) : m_query(query) { }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }

private:
    QSqlQuery &m_query;
};

// Runs `statement` and hands its rows to `read`; returns what `read` returns.
template <class Read> auto readRows(const QSqlDatabase &db, const Statement &statement, Read read)
{
    QSqlQuery query = runSql(db, statement.sql, statement.values);
    QueryRows rows(query);
    return read(rows);
}

} // namespace rostela
