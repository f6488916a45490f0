#pragma once
// The rows of one query for the few reads that take a long timetable whole. On an
// SQLite file they come straight through the engine's own interface: Qt's fetch
// turns every value into a QVariant of UTF-16 first, which costs more than the
// engine's own work. On a server they come through QSqlQuery, as every other read.
// Either way the same rows in the same order with the same texts: NULL is a null
// QString, '' an empty one.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
typedef struct pg_result PGresult;

namespace rostela {

// A statement with ? for each of its values, for callers that ask for it in one
// place and read its rows in another (a server's batch).
struct Statement {
    QString sql;
    QVariantList values;
};

// The engine's handle of an open SQLite connection; null for any other store.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The file of an SQLite connection that another connection can read as this one sees
// it: empty for a server, a store in memory, or a connection inside a transaction
// (its changes are not seen from elsewhere). Asked on the connection's own thread.
QString fileReadableBeside(const QSqlDatabase &db);
// A number that changes when another connection commits to an SQLite connection's
// file: reads beside it saw one state of the file when it is the same after them as
// before. -1 for any other store.
qint64 changesSeen(const QSqlDatabase &db);
// Calls `read` with a read-only connection of the calling thread to `file`, closed
// again after it. Throws DbError when the file cannot be opened, and what `read` throws.
void readBeside(const QString &file, const std::function<void(const QSqlDatabase &)> &read);

class RowReader {
public:
    // Runs `sql` with `values` bound in order ('?' placeholders only); throws DbError.
    RowReader(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
    // The rows of a server's answer that ServerBatch read; takes the answer over.
    RowReader(const QSqlDatabase &db, PGresult *answer);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // The next row; false after the last. Throws DbError.
    bool next();
    bool isNull(int column) const;
    // The value as QVariant::toString() gives it.
    QString text(int column) const;
    // The same text, sharing one copy with the equal texts of the column read before:
    // for columns whose few values repeat over many rows (codes, dates, numbers).
    QString sharedText(int column);
    // A number for the column's text, the same for equal texts, counted from 0 in the
    // order they first come; -1 for NULL. Lets a caller key what it derives from a
    // text by a small number instead of the text.
    int textId(int column);
    // The text textId() numbered so; the reference holds until the column's next new text.
    const QString &idText(int column, int id) const;
    // An INTEGER column's value; 0 for NULL.
    qint64 integer(int column) const;

private:
    // A value of the server's answer as Qt's driver would give it.
    QVariant answerValue(int column) const;

    QSqlDatabase m_db;
    PGresult *m_answer = nullptr;
    int m_row = -1;
    sqlite3_stmt *m_statement = nullptr;
    bool m_done = false;
    std::optional<QSqlQuery> m_query; // a server's
    // The texts of one column by their UTF-8 bytes, in open addressing: a column of
    // a long timetable is looked up hundreds of thousands of times.
    class TextPool {
    public:
        int find(const char *bytes, int size, quint64 hash) const; // -1: none
        int insert(const char *bytes, int size, quint64 hash, const QString &text);
        const QString &text(int id) const { return m_entries[size_t(id)].text; }

    private:
        // Small slots keep the table in the cache; the texts lie beside it.
        struct Slot {
            quint64 hash = 0;
            size_t entry = 0; // one past the entry's index; 0: free
        };
        struct Entry {
            std::string bytes;
            QString text;
        };
        void place(quint64 hash, size_t entry);
        std::vector<Slot> m_slots;
        std::vector<Entry> m_entries;

    public:
        // The last text asked for: neighbouring rows mostly share it.
        std::string lastBytes;
        int lastId = -1;
    };
    std::vector<TextPool> m_pools; // by column, on a file
    // By column, on a server.
    struct QtPool {
        QHash<QString, int> ids;
        QVector<QString> texts;
    };
    QVector<QtPool> m_shared;
};

// Reads `statement` and hands its rows to `read`; returns what `read` returns.
template <class Read> auto readRows(const QSqlDatabase &db, const Statement &statement, Read read)
{
    RowReader rows(db, statement.sql, statement.values);
    return read(rows);
}

} // namespace rostela
