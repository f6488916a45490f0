/*
 * Holds all rows of one table in memory and moves a cursor over them, while changes collect in a
 * buffer until update() writes them. open() must succeed before any move, search or change. The
 * cursor is m_pos, from -1 (before the first) to the row count (after the last), together with
 * m_onDeleted, which says that the row once at m_pos is gone and its follower now has that index.
 * Each move drops the buffer first, so m_adding and m_editing are set only while the cursor rests.
 * SQL is sent only by open(), update(), refreshCurrent() and deleteCurrent(); the rest works on
 * the rows in memory.
 */
#include "data/record_set.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "data/store.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rostela {

namespace {
// The error a data-access layer gives for a field of no current record.
constexpr qint64 ErrNoCurrentRecord = 3021;
// Given for a column name that is not in the set, and by open() for a source that is not a whole
// table.
constexpr qint64 ErrUnknownField = 3265;

// Lower case: a server folds the names of the schema to it, and a file's
// names match without regard to case.
QString quoted(const QString &identifier)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    QString s = identifier.toLower();
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Replaces the connection's error list with this single error before throwing, so a caller reading
// connErrors() sees the same as one catching the DbError.
[[noreturn]] void rowGone()
{
    connErrors() = {{ErrRowGone, QStringLiteral("The row to be written was deleted from the table."), {}}};
    throw DbError(connErrors());
}

// The row still exists but at least one of its values differs from those read; update() tells this
// case from rowGone() by fetching the row again.
[[noreturn]] void rowChanged()
{
    connErrors() = {{ErrRowChanged,
        QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                       "was last read."),
        {}}};
    throw DbError(connErrors());
}
} // namespace

RecordSet::RecordSet(QString source, QString connectionName)
    : m_source(std::move(source)),
      m_connection(connectionName.isEmpty() ? QString::fromLatin1(kConnName) : std::move(connectionName))
{
    // Only a bare "select * from NAME" matches, in any case and spacing. A WHERE, an ORDER BY or a
    // quoted name leaves m_table empty, which open() then refuses; the constructor itself does not
    // throw.
    static const QRegularExpression whole(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = whole.match(m_source);
    if (m.hasMatch())
        m_table = m.captured(1);
}

void RecordSet::checkOpen() const
{
    if (!m_open)
        throw AppError(ErrNoCurrentRecord, QStringLiteral("Operation is not allowed when the object is closed."));
}

void RecordSet::open()
{
    // The table name goes into the SQL text, so nothing is sent unless the constructor recognised
    // the source.
    if (m_table.isEmpty())
        throw AppError(ErrUnknownField, QStringLiteral("The record set reads whole tables only: ") + m_source);
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A server's table carries its row identity as a column of its own, which is no field of the record.
    QSqlQuery q = runSql(db, QStringLiteral("SELECT rowid, * FROM ") + quoted(m_table));
    const QSqlRecord rec = q.record();
    QStringList columns;
    QVector<int> fields;
    // Column 0 is the rowid asked for by name, so fields start at 1. Identity columns are skipped,
    // hence fields keeps each column's index in the query: if index 1 is skipped, the first entry
    // of m_columns is read from index 2.
    for (int i = 1; i < rec.count(); ++i) {
        if (isRowIdentityColumn(rec.fieldName(i)))
            continue;
        columns << rec.fieldName(i).toUpper();
        fields << i;
    }
    // Rows are gathered in locals and put into the members only after the last one is read, so an
    // error on the way leaves the earlier contents and position in place.
    QVector<Row> rows;
    while (q.next()) {
        Row row;
        row.rowid = q.value(0).toLongLong();
        // The counter is not restarted by a new open(), so a bookmark taken before it matches no
        // row afterwards.
        row.serial = m_nextSerial++;
        for (int i : fields)
            row.values << q.value(i);
        rows << row;
    }
    m_columns = columns;
    m_rows = rows;
    m_open = true;
    m_adding = m_editing = false;
    m_buffer.clear();
    m_onDeleted = false;
    m_pos = m_rows.isEmpty() ? -1 : 0;
}

// A pending new record has no place among the rows yet and reports 0, although m_pos still holds
// the index from before addNew().
int RecordSet::absolutePosition() const
{
    return onRecord() && !m_adding ? m_pos + 1 : 0;
}

// Must be true before m_rows is indexed with m_pos. After a deletion the index may well be in
// range, but it belongs to the following record, so m_onDeleted is tested too.
bool RecordSet::onRecord() const
{
    return m_open && !m_onDeleted && m_pos >= 0 && m_pos < m_rows.size();
}

int RecordSet::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    // value() passes this -1 on and gets a null variant for an unknown name, while find() and
    // setValue() throw.
    return -1;
}

// An edit never moves the cursor, so only an abandoned new record needs the position restored,
// including whether it stood on a deleted record.
void RecordSet::dropPending()
{
    if (m_adding) {
        m_pos = m_posBeforeAdd;
        m_onDeleted = m_onDeletedBeforeAdd;
    }
    m_adding = m_editing = false;
    m_buffer.clear();
    m_assigned.clear();
}

void RecordSet::moveFirst()
{
    checkOpen();
    dropPending();
    m_onDeleted = false;
    m_pos = m_rows.isEmpty() ? -1 : 0;
}

void RecordSet::moveLast()
{
    checkOpen();
    dropPending();
    m_onDeleted = false;
    // An empty set gives -1, the same position moveFirst() chooses.
    m_pos = m_rows.size() - 1;
}

void RecordSet::moveNext()
{
    checkOpen();
    dropPending();
    // With rows A, B, C and B deleted, m_pos stays 1, where C now is, so clearing the flag is the
    // whole step. If the last row was deleted, m_pos equals the row count and the set is at its
    // end.
    if (m_onDeleted) // the record that followed the deleted one now stands at its place
        m_onDeleted = false;
    else if (m_pos < m_rows.size())
        ++m_pos;
}

void RecordSet::movePrevious()
{
    checkOpen();
    dropPending();
    // No special step is needed after a deletion: the record before the deleted one is still at
    // m_pos - 1.
    m_onDeleted = false;
    if (m_pos >= 0)
        --m_pos;
}

void RecordSet::move(int rows)
{
    checkOpen();
    dropPending();
    if (rows == 0)
        return;
    // Leaving a deleted record forward uses up one step, because its follower is already at m_pos:
    // move(1) lands there and move(2) one further. Backward moves count unchanged.
    if (m_onDeleted) {
        m_onDeleted = false;
        if (rows > 0)
            --rows;
    }
    // Computed in 64 bits so that a huge step cannot overflow, then held between -1 and the row
    // count. In a set of 5, move(100) gives 5, after the last record.
    const qint64 target = qint64(m_pos) + rows;
    m_pos = int(qBound<qint64>(-1, target, m_rows.size()));
}

bool RecordSet::find(const QString &column, const QVariant &value)
{
    checkOpen();
    dropPending();
    const int c = columnIndex(column);
    if (c < 0)
        throw AppError(ErrUnknownField, QStringLiteral("Item cannot be found in the collection: ") + column);
    // The search then begins with the record that followed the deleted one, now at m_pos.
    if (m_onDeleted) {
        m_onDeleted = false;
    }
    // Both sides are compared as text and with regard to case; a null field has empty text and so
    // matches an empty value.
    const QString wanted = value.toString();
    for (int i = qMax(m_pos, 0); i < m_rows.size(); ++i) {
        if (m_rows.at(i).values.at(c).toString() == wanted) {
            m_pos = i;
            return true;
        }
    }
    m_pos = m_rows.size();
    return false;
}

// The serial is used rather than the index, which shifts when an earlier row is removed.
std::optional<RecordSet::Bookmark> RecordSet::bookmark() const
{
    if (!onRecord() || m_adding)
        return std::nullopt;
    return m_rows.at(m_pos).serial;
}

bool RecordSet::setBookmark(Bookmark mark)
{
    checkOpen();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).serial == mark) {
            // Pending changes are dropped only once the record is found, so a failed call leaves
            // them alone. This must come before m_pos is set, since dropPending() puts back the
            // position from before addNew().
            dropPending();
            m_onDeleted = false;
            m_pos = i;
            return true;
        }
    }
    return false;
}

QVariant RecordSet::value(const QString &column) const
{
    return value(columnIndex(column));
}

QVariant RecordSet::value(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // While adding or editing, every column is read from the buffer, assigned or not; an edit's
    // buffer starts as a copy of the row, a new record's as nulls.
    if (m_adding || m_editing)
        return m_buffer.value(column);
    if (!onRecord())
        return {};
    return m_rows.at(m_pos).values.value(column);
}

void RecordSet::addNew()
{
    checkOpen();
    // Drops an earlier pending record first, so the position saved below is that of a real record
    // and not of an abandoned addition.
    dropPending();
    m_posBeforeAdd = m_pos;
    m_onDeletedBeforeAdd = m_onDeleted;
    m_adding = true;
    m_buffer = QVariantList();
    for (int i = 0; i < m_columns.size(); ++i)
        m_buffer << QVariant();
    m_assigned = QVector<bool>(m_columns.size(), false);
}

void RecordSet::setValue(const QString &column, const QVariant &value)
{
    checkOpen();
    const int c = columnIndex(column);
    if (c < 0)
        throw AppError(ErrUnknownField, QStringLiteral("Item cannot be found in the collection: ") + column);
    // The first change starts the edit by copying the row. The row itself keeps the values as
    // read, which update() needs for its comparison.
    if (!m_adding && !m_editing) {
        if (!onRecord())
            throw AppError(ErrNoCurrentRecord,
                QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
        m_editing = true;
        m_buffer = m_rows.at(m_pos).values;
        m_assigned = QVector<bool>(m_columns.size(), false);
    }
    m_buffer[c] = value;
    // Only marked columns are written, so in a new record the others take the table's defaults.
    m_assigned[c] = true;
}

// Names the columns in the order of m_columns, so that the values fetchRow() returns line up with
// it by index.
QString RecordSet::columnList() const
{
    QStringList names;
    for (const QString &c : m_columns)
        names << quoted(c);
    return names.join(QStringLiteral(", "));
}

// An empty list means that the row no longer exists; callers compare the size with m_columns to
// find that out.
QVariantList RecordSet::fetchRow(qint64 rowid) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q = runSql(db,
        QStringLiteral("SELECT ") + columnList() + QStringLiteral(" FROM ") + quoted(m_table)
            + QStringLiteral(" WHERE rowid = ?"),
        {rowid});
    QVariantList values;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    }
    return values;
}

void RecordSet::update()
{
    checkOpen();
    if (!m_adding && !m_editing)
        return;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QStringList names;
    QVariantList values;
    // Names and values grow together, so the n-th placeholder belongs to the n-th name.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_assigned.value(i)) {
            names << quoted(m_columns.at(i));
            values << m_buffer.at(i);
        }
    }
    if (m_adding) {
        QString sql = QStringLiteral("INSERT INTO ") + quoted(m_table);
        // RETURNING gives the new row's identity on both engines.
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        QSqlQuery q = runSql(db, sql + QStringLiteral(" RETURNING rowid"), values);
        Row row;
        row.rowid = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        row.serial = m_nextSerial++;
        // Reads the row back to pick up defaults and conversions made by the database; if it
        // cannot be found, the buffer stands in.
        row.values = fetchRow(row.rowid);
        if (row.values.size() != m_columns.size())
            row.values = m_buffer;
        // The new record joins at the end of the set, whatever order a fresh open() would give.
        m_rows << row;
        m_adding = false;
        m_pos = m_rows.size() - 1;
        m_onDeleted = false;
    } else {
        // A reference into m_rows, valid because nothing is added to or removed from the list in
        // this branch.
        Row &row = m_rows[m_pos];
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            // Written only over the values this set read: a row another user changed
            // in the meantime is refused, never overwritten.
            QStringList unchanged {QStringLiteral("rowid = ?")};
            // Values must follow the placeholders: new values, then the rowid, then all values as
            // read. One changed column of three makes 1 + 1 + 3 = 5. IS NOT DISTINCT FROM is used
            // because "= ?" is not true for two nulls and would refuse every row holding one.
            values << row.rowid;
            for (int i = 0; i < m_columns.size(); ++i) {
                unchanged << quoted(m_columns.at(i)) + QStringLiteral(" IS NOT DISTINCT FROM ?");
                values << row.values.at(i);
            }
            QSqlQuery q = runSql(db,
                QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE ") + unchanged.join(QStringLiteral(" AND ")),
                values);
            if (q.numRowsAffected() == 0) {
                if (fetchRow(row.rowid).isEmpty())
                    rowGone();
                rowChanged();
            }
        }
        const QVariantList stored = fetchRow(row.rowid);
        row.values = stored.size() == m_columns.size() ? stored : m_buffer;
        m_editing = false;
    }
    // Reached only when all went well; an exception above skips it, which keeps the buffer and its
    // marks for a retry or cancelUpdate().
    m_buffer.clear();
    m_assigned.clear();
}

bool RecordSet::refreshCurrent()
{
    checkOpen();
    dropPending();
    if (!onRecord())
        return false;
    const QVariantList stored = fetchRow(m_rows.at(m_pos).rowid);
    // The row is gone from the table, so it leaves the set too, and m_onDeleted marks that m_pos
    // now belongs to its follower.
    if (stored.size() != m_columns.size()) {
        m_rows.removeAt(m_pos);
        m_onDeleted = true;
        return false;
    }
    m_rows[m_pos].values = stored;
    return true;
}

void RecordSet::cancelUpdate()
{
    if (!m_open)
        return;
    dropPending();
}

void RecordSet::deleteCurrent()
{
    checkOpen();
    dropPending();
    if (!onRecord())
        throw AppError(
            ErrNoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q = runSql(db, QStringLiteral("DELETE FROM ") + quoted(m_table) + QStringLiteral(" WHERE rowid = ?"),
        {m_rows.at(m_pos).rowid});
    // Thrown before the set is touched, so a row someone else deleted stays in it until
    // refreshCurrent() or a new open().
    if (q.numRowsAffected() == 0)
        rowGone();
    m_rows.removeAt(m_pos);
    m_onDeleted = true;
}

} // namespace rostela
