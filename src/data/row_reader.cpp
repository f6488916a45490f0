/*
 * Gives one way to read rows from three sources: an SQLite statement stepped directly, a Qt query,
 * or a PostgreSQL result already received. The constructor settles the source, and the accessors
 * test for it in the same order: m_answer, then m_query, then m_statement. next() must return true
 * before a row's values are read. textId() numbers the distinct texts of a column, so that
 * repeated values share one string. The functions before the reader reach the SQLite handle behind
 * a Qt connection and read its file through a second connection.
 */
#include "data/row_reader.h"

#include "data/db_error.h"
#include "data/sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace rostela {

// Null for any connection that is not an open SQLite one; callers take that as the sign to go
// another way. The handle still belongs to Qt's driver and must not be closed here.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The variant holds the pointer itself, so its type name is checked before its data is read as
    // one.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

QString fileReadableBeside(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    // With autocommit off a transaction is open, and a second connection would not see its
    // uncommitted changes, so no file is offered. A database in memory has no file name and gives
    // an empty string too.
    if (!handle || !sqlite3_get_autocommit(handle))
        return {};
    const char *file = sqlite3_db_filename(handle, "main");
    return file ? QString::fromUtf8(file) : QString();
}

// SQLite changes this number when another connection commits to the file, not for this
// connection's own writes. It means something only when compared with an earlier value from the
// same connection; -1 says that there is none.
qint64 changesSeen(const QSqlDatabase &db)
{
    if (!sqliteHandle(db))
        return -1;
    QSqlQuery q = runSql(db, QStringLiteral("PRAGMA data_version"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Runs read on a read-only connection that exists only for this call, so the callback must not
// keep the connection or a query on it.
void readBeside(const QString &file, const std::function<void(const QSqlDatabase &)> &read)
{
    // Connection names are global in Qt; the atomic counter gives each call its own, also when
    // threads call at once.
    static std::atomic<int> opened {0};
    const QString name = QStringLiteral("Beside_%1").arg(++opened);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        try {
            if (!db.open())
                throwDbError(db.lastError());
            read(db);
        } catch (...) {
            // Qt wants no QSqlDatabase object left on a connection when it is removed. On the
            // normal path the end of the block sees to that; here db is still in scope and is
            // emptied by hand before the error travels on.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

// The values bound here as Qt's driver binds them; any other kind goes through Qt.
bool bindable(const QVariant &v)
{
    // An invalid variant is allowed because bind() turns it into NULL.
    if (!v.isValid())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// The index counts from 1, as SQLite numbers its parameters. The result is SQLite's code, which
// the caller must check.
int bind(sqlite3_stmt *statement, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(statement, index);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString text = v.toString();
        // A null text is bound as NULL, as Qt binds it.
        if (text.isNull())
            return sqlite3_bind_null(statement, index);
        // The length is in bytes, so three UTF-16 units pass 6. SQLITE_TRANSIENT makes SQLite copy
        // the text, which is needed because this local string is gone before the statement runs.
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, v.toDouble());
    default:
        // The kinds left over are integers and booleans, and all of them fit in 64 bits.
        return sqlite3_bind_int64(statement, index, v.toLongLong());
    }
}

[[noreturn]] void fail(const QSqlDatabase &db, sqlite3 *handle, const QString &what, QSqlError::ErrorType type, int rc)
{
    throwDbError(db, QSqlError(what, QString::fromUtf8(sqlite3_errmsg(handle)), type, QString::number(rc)));
}

quint64 hashOf(const char *bytes, int size)
{
    quint64 h = 14695981039346656037ull;
    for (int i = 0; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    // The table picks a slot from the low bits alone, so the high half is folded into them.
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    return h ^ (h >> 32);
}

// Below 0x80, UTF-8 and Latin-1 are the same bytes, so textAt() can widen such text without
// decoding it.
bool isAscii(const char *bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

// NULL gives a null string and an empty text a non-null one, so callers can still tell the two
// apart with isNull().
QString textAt(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column)).toString();
    case SQLITE_BLOB: {
        const char *bytes = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement, column))).toString();
    }
    default:
        break;
    }
    // The text is asked for before its size, because fetching it may convert the value and change
    // the byte count.
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (!bytes || size == 0)
        return QStringLiteral("");
    if (isAscii(bytes, size))
        return QString::fromLatin1(bytes, size);
    // The rare text beyond ASCII goes the way Qt's driver takes, so that even a
    // malformed one reads as Qt reads it.
    const auto *wide = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    // The size is in bytes and the string wants UTF-16 units: 6 bytes are 3 units. The earlier
    // bytes pointer must not be used after the call for the wide text, which may convert the value
    // in place.
    return QString(wide, sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
}

// The driver's types for the server's: numbers and truth values as such, the rest as text.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701;

// Also gives a NULL its type, so that a null integer is still an integer variant.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType(QMetaType::Bool);
    case kInt8:
        return QMetaType(QMetaType::LongLong);
    case kInt2:
    case kInt4:
        return QMetaType(QMetaType::Int);
    case kOid:
        return QMetaType(QMetaType::UInt);
    case kFloat4:
    case kFloat8:
        return QMetaType(QMetaType::Double);
    default:
        return QMetaType(QMetaType::QString);
    }
}

} // namespace

// Takes over the result: the destructor clears it, so the caller must not.
RowReader::RowReader(const QSqlDatabase &db, PGresult *answer) : m_db(db), m_answer(answer) { }

QVariant RowReader::answerValue(int column) const
{
    // A position outside the result gives an invalid variant, whereas a NULL within it gives a
    // null variant of the column's type.
    if (m_row < 0 || m_row >= PQntuples(m_answer) || column < 0 || column >= PQnfields(m_answer))
        return QVariant();
    const Oid type = PQftype(m_answer, column);
    if (PQgetisnull(m_answer, m_row, column))
        return QVariant(metaTypeOf(type));
    const char *text = PQgetvalue(m_answer, m_row, column);
    // The values are read as text, a boolean by its first letter and numbers by parsing. Types not
    // listed, such as numeric, stay text and lose no digits.
    switch (type) {
    case kBool:
        return QVariant(text[0] == 't');
    case kInt8:
        return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
    case kInt2:
    case kInt4:
        return QVariant(int(std::strtol(text, nullptr, 10)));
    case kOid:
        return QVariant(uint(std::strtoul(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
        return QVariant(std::strtod(text, nullptr));
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(m_answer, m_row, column)));
    }
}

RowReader::RowReader(const QSqlDatabase &db, const QString &sql, const QVariantList &values) : m_db(db)
{
    sqlite3 *handle = sqliteHandle(db);
    // One value that bindable() refuses sends the whole statement through Qt, as does a connection
    // without an SQLite handle.
    if (!handle || !std::all_of(values.cbegin(), values.cend(), bindable)) {
        m_query.emplace(runSql(db, sql, values));
        return;
    }
    connErrors().clear();
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the statement is released here and
        // again in the binding loop.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        fail(db, handle, QStringLiteral("Unable to execute statement"), QSqlError::StatementError, rc);
    }
    for (int i = 0; i < values.size(); ++i) {
        rc = bind(m_statement, i + 1, values.at(i));
        if (rc != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            fail(db, handle, QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, rc);
        }
    }
    // One pool per result column, sized once; textId() indexes it unchecked, so the column must be
    // within the result.
    m_pools.resize(size_t(sqlite3_column_count(m_statement)));
}

RowReader::~RowReader()
{
    // Finalizing a null statement does nothing, so the other two sources need no test.
    sqlite3_finalize(m_statement);
    if (m_answer)
        PQclear(m_answer);
}

bool RowReader::next()
{
    if (m_answer) {
        // With 3 rows, m_row moves through 0, 1 and 2; then 3 >= 3 ends the reading and m_row
        // stays on the last row.
        if (m_row + 1 >= PQntuples(m_answer))
            return false;
        ++m_row;
        return true;
    }
    if (m_query)
        return m_query->next();
    // Stepping a statement that was reset would run it again from the first row. The flag keeps
    // further calls at false, after an error as well as after the last row.
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    if (rc == SQLITE_DONE) {
        // Let go of the read at once, as a finished query of Qt's does.
        sqlite3_reset(m_statement);
        return false;
    }
    sqlite3 *handle = sqlite3_db_handle(m_statement);
    // The step's own code; the statement's reset would report it again.
    const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_reset(m_statement);
    throwDbError(m_db,
        QSqlError(QStringLiteral("Unable to fetch row"), message, QSqlError::ConnectionError, QString::number(rc)));
}

bool RowReader::isNull(int column) const
{
    if (m_answer)
        return answerValue(column).isNull();
    if (m_query)
        return m_query->value(column).isNull();
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString RowReader::text(int column) const
{
    if (m_answer)
        return answerValue(column).toString();
    if (m_query)
        return m_query->value(column).toString();
    return textAt(m_statement, column);
}

// Equal texts of a column come back as copies of one pooled QString, which share its data; a NULL
// gives a null string.
QString RowReader::sharedText(int column)
{
    const int id = textId(column);
    return id < 0 ? QString() : idText(column, id);
}

// Numbers count from 0 in order of first appearance, and NULL is -1: A, B, A gives 0, 1, 0. Each
// column counts for itself, so ids of different columns cannot be compared.
int RowReader::textId(int column)
{
    if (m_query || m_answer) {
        // Here the pools grow as columns are first asked for.
        if (m_shared.size() <= column)
            m_shared.resize(column + 1);
        QtPool &pool = m_shared[column];
        const QString value = m_answer ? answerValue(column).toString() : m_query->value(column).toString();
        // A null text equals an empty one in the hash, yet NULL is not ''.
        if (value.isNull())
            return -1;
        const auto it = pool.ids.constFind(value);
        if (it != pool.ids.cend())
            return *it;
        pool.texts.append(value);
        return *pool.ids.insert(value, int(pool.texts.size()) - 1);
    }
    TextPool &pool = m_pools[size_t(column)];
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL)
        return -1;
    if (type != SQLITE_TEXT) {
        // Numbered by their text, as read: rare in the columns read so.
        const QString value = textAt(m_statement, column);
        // Looked up by the same UTF-8 bytes as real text, so the number 5 and the text '5' in one
        // column get the same id.
        const QByteArray bytes = value.toUtf8();
        const quint64 hash = hashOf(bytes.constData(), int(bytes.size()));
        const int found = pool.find(bytes.constData(), int(bytes.size()), hash);
        pool.lastId = -1;
        return found >= 0 ? found : pool.insert(bytes.constData(), int(bytes.size()), hash, value);
    }
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    if (!bytes)
        bytes = "";
    // Runs of the same value, as in sorted rows, are answered by comparing with the previous text,
    // without hashing or a lookup.
    if (pool.lastId >= 0 && pool.lastBytes.size() == size_t(size)
        && std::memcmp(pool.lastBytes.data(), bytes, size_t(size)) == 0)
        return pool.lastId;
    pool.lastBytes.assign(bytes, size_t(size)); // before textAt() may convert the value
    const quint64 hash = hashOf(bytes, size);
    pool.lastId = pool.find(bytes, size, hash);
    // insert() is given the pool's own copy of the bytes, because textAt() in the same call may
    // convert the value and leave the bytes pointer dangling.
    if (pool.lastId < 0)
        pool.lastId = pool.insert(pool.lastBytes.data(), size, hash, textAt(m_statement, column));
    return pool.lastId;
}

// The id must come from textId() for the same column; -1 has no text and must be caught first, as
// sharedText() does.
const QString &RowReader::idText(int column, int id) const
{
    if (m_query || m_answer)
        return m_shared[column].texts[id];
    return m_pools[size_t(column)].text(id);
}

// Walks from the hash's slot to the next ones, wrapping at the end, until the text or a free slot
// turns up. The loop ends because insert() keeps at least half of the slots free. A slot holds the
// entry's index plus one, so that 0 can mean free.
int RowReader::TextPool::find(const char *bytes, int size, quint64 hash) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.entry == 0)
            return -1;
        if (slot.hash != hash)
            continue;
        const Entry &entry = m_entries[slot.entry - 1];
        // Different texts may share a hash, so the bytes decide.
        if (entry.bytes.size() == size_t(size) && std::memcmp(entry.bytes.data(), bytes, size_t(size)) == 0)
            return int(slot.entry - 1);
    }
}

// Takes the first free slot without looking for an equal text, so callers must have called find()
// before, and a free slot must exist.
void RowReader::TextPool::place(quint64 hash, size_t entry)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (m_slots[i].entry != 0)
        i = (i + 1) & mask;
    m_slots[i] = Slot {hash, entry};
}

int RowReader::TextPool::insert(const char *bytes, int size, quint64 hash, const QString &text)
{
    m_entries.push_back(Entry {std::string(bytes, size_t(size)), text});
    // The table is at most half full. The first entry creates 64 slots; the 33rd makes 66 > 64,
    // and doubling until at least 132 gives 256.
    if (2 * m_entries.size() > m_slots.size()) {
        size_t tableSize = 64; // a power of two, for the mask
        while (tableSize < 4 * m_entries.size())
            tableSize *= 2;
        std::vector<Slot> old(tableSize);
        old.swap(m_slots);
        // A slot's place depends on the table size, so every old one is placed anew by its stored
        // hash. The new entry is not among them and follows below.
        for (const Slot &slot : old)
            if (slot.entry != 0)
                place(slot.hash, slot.entry);
    }
    place(hash, m_entries.size());
    return int(m_entries.size()) - 1;
}

// NULL reads as 0 from all three sources, so a caller who must tell it from a real 0 needs
// isNull().
qint64 RowReader::integer(int column) const
{
    if (m_answer)
        return answerValue(column).toLongLong();
    if (m_query)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_statement, column);
}

} // namespace rostela
