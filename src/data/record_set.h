#pragma once
// A client-side record set over every row of one table: the rows are read once,
// kept in order, and written back one record at a time (INSERT, or UPDATE and
// DELETE by row identity). The master forms and their pickers share one of these.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace rostela {

class RecordSet {
public:
    // A remembered record; stays valid while that record is in the set.
    using Bookmark = qint64;

    // `connectionName` names the connection (it is looked up at each use, so the
    // set never keeps a closed connection alive). `source` is "Select * from <TABLE>".
    explicit RecordSet(QString source, QString connectionName = QString());

    QString source() const { return m_source; }
    QString table() const { return m_table; }

    // Reads every row; the first record becomes current. Throws DbError.
    void open();
    bool isOpen() const { return m_open; }
    QStringList columns() const { return m_columns; }

    int recordCount() const { return m_rows.size(); }
    // 1-based position of the current record; 0 when there is none
    // (empty set, before the first or after the last, on a deleted record).
    int absolutePosition() const;
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }

    // Moving drops changes not yet written (the forms never move while editing;
    // a picker that moves the set must not write what a form left half-typed).
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows); // relative to the current record; 0 stays (and drops changes)

    // Searches from the current record (inclusive) forward for the first record whose
    // `column` equals `value` as text; lands after the last record when there is none.
    bool find(const QString &column, const QVariant &value);

    std::optional<Bookmark> bookmark() const; // empty when there is no current record
    bool setBookmark(Bookmark mark);          // false when that record is gone

    // The current record's value (the pending value while editing or adding);
    // a null QVariant when there is no current record.
    QVariant value(const QString &column) const;
    QVariant value(int column) const;

    // Starts a pending new record with every column null; it is current until
    // update() or cancelUpdate().
    void addNew();
    bool isAdding() const { return m_adding; }
    bool hasPendingChanges() const { return m_adding || m_editing; }

    // Changes the current (or pending new) record until update(). Throws AppError
    // for an unknown column or when there is no current record.
    void setValue(const QString &column, const QVariant &value);

    // Writes the pending new record (INSERT) or the changed current record (UPDATE by
    // rowid; refused with ErrRowGone when that row is no longer in the table, and with
    // ErrRowChanged when someone changed it since it was read). On failure the pending
    // changes stay, so the caller may correct and retry or cancel.
    void update();

    // Reads the current record again from the table, dropping pending changes.
    // False when it is no longer there: it leaves the set as a deletion would.
    bool refreshCurrent();

    // Drops pending changes; after a pending new record the record that was current
    // before addNew() is current again.
    void cancelUpdate();

    // Deletes the current record from the table and the set. The position stays on the
    // deleted record until the next move: moveNext() lands on the record that followed it.
    void deleteCurrent();

private:
    struct Row {
        qint64 rowid = 0;
        Bookmark serial = 0; // never reused, unlike a rowid
        QVariantList values;
    };
    int columnIndex(const QString &column) const;
    bool onRecord() const;
    void dropPending();
    void checkOpen() const;
    QVariantList fetchRow(qint64 rowid) const;
    QString columnList() const;

    QString m_source;
    QString m_table;
    QString m_connection;
    bool m_open = false;
    QStringList m_columns;
    QVector<Row> m_rows;
    Bookmark m_nextSerial = 1;
    int m_pos = -1;
    bool m_onDeleted = false; // the current record was deleted; m_pos is where it stood

    bool m_adding = false;
    int m_posBeforeAdd = -1;
    bool m_onDeletedBeforeAdd = false;
    bool m_editing = false;
    QVariantList m_buffer; // pending values while adding or editing
    QVector<bool> m_assigned;
};

} // namespace rostela
