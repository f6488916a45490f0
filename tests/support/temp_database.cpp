/*
 * Each object sets up one database, points the program folder at its temporary directory and,
 * unless told otherwise, opens the store under the default connection name. The statement helpers
 * all pass through run(), which reports errors to QTest, and the fixture builders pass through
 * exec(). Where SQLite and PostgreSQL differ, a method chooses its SQL by isServer(), so that
 * tests can be written once for both stores. Destruction closes the connection before the database
 * is removed.
 */
#include "temp_database.h"

#include "data/database.h"
#include "data/program_folder.h"
#include "data/sql.h"
#include "test_server.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace rostela;

TempDatabase::TempDatabase(bool open, bool server)
{
    if (server) {
        m_store = TestServer::instance().createDatabase();
    } else {
        m_store = StoreLocation::file(path());
        createDatabaseFile(path());
    }
    setProgramFolder(m_dir.path());
    // The settings object lives only in this block: its destructor writes the file, so the
    // settings are on disk before the store is opened below.
    if (m_store.isServer()) {
        // The program finds the server database as an office would set it up.
        QSettings ini(m_dir.path() + QStringLiteral("/rostela.ini"), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        ini.setValue(QStringLiteral("driver"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("host"), m_store.host);
        ini.setValue(QStringLiteral("port"), m_store.port);
        ini.setValue(QStringLiteral("name"), m_store.name);
        ini.setValue(QStringLiteral("user"), m_store.user);
    }
    if (open)
        this->open();
}

TempDatabase::~TempDatabase()
{
    // The connection is closed before its database goes. A server database is dropped here; the
    // file store disappears with m_dir, which is destroyed after this body.
    closeDatabase();
    setProgramFolder(QString());
    if (m_store.isServer())
        TestServer::instance().dropDatabase(m_store);
}

void TempDatabase::open(const QString &name, int timeoutMs) const
{
    if (m_store.isServer()) {
        openStore(m_store, name);
        // A negative timeout leaves the session's setting alone, while 0 switches PostgreSQL's
        // limit off. set_config() is used because SET takes no bound values; its last argument,
        // false, makes the setting last for the session and not just for the transaction.
        if (timeoutMs >= 0)
            runSql(QSqlDatabase::database(name, false),
                QStringLiteral("SELECT set_config('statement_timeout', ?, false)"), {QString::number(timeoutMs)});
    } else {
        // Any negative timeout becomes kCommandTimeoutMs; 0 is passed on as it is.
        openDatabaseFile(path(), name, timeoutMs >= 0 ? timeoutMs : kCommandTimeoutMs);
    }
}

QSqlDatabase TempDatabase::db() const
{
    return Conn_DB();
}

namespace {
// Errors are reported with qFail(), which does not stop the caller. After a failed query rows()
// therefore gives an empty list and scalar() an invalid QVariant, and the test is already marked
// as failed.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // A server connection the program lost is taken up again, as its next action would.
    ensureConnected(db);
    QSqlQuery q(db);
    // A server prepares no CREATE or ALTER; a statement without values runs as it is.
    if (values.isEmpty()) {
        if (!q.exec(sql))
            QTest::qFail(qPrintable(sql + " : " + q.lastError().text()), __FILE__, __LINE__);
        return q;
    }
    if (!q.prepare(sql))
        QTest::qFail(qPrintable(sql + " : " + q.lastError().text()), __FILE__, __LINE__);
    // Values are bound by position, so their order must be that of the question marks.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        QTest::qFail(qPrintable(sql + " : " + q.lastError().text()), __FILE__, __LINE__);
    return q;
}
} // namespace

void TempDatabase::exec(const QString &sql, const QVariantList &values) const
{
    run(db(), sql, values);
}

QStringList TempDatabase::rows(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = run(db(), sql, values);
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i) {
            if (isRowIdentityColumn(q.record().fieldName(i)))
                continue;
            // Null is tested first because toString() would turn it into an empty string. A row
            // holding 1001 and a null reads "1001|NULL", one with an empty text reads "1001|". A
            // stored text "NULL" cannot be told from a real null.
            cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        }
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

QVariant TempDatabase::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = run(db(), sql, values);
    // Only the first column of the first row counts. No row gives an invalid QVariant, whereas a
    // stored null gives a valid one that is null.
    return q.next() ? q.value(0) : QVariant();
}

void TempDatabase::addCourse(const QString &kode, const QString &nama, const QVariant &sks, const QVariant &semester,
    const QString &jenis, const QVariant &prasyarat) const
{
    // Without a column list the values must follow the table's own column order, which is not the
    // order of the parameters: jenis comes before nama.
    exec(QStringLiteral("INSERT INTO MATA_KULIAH VALUES (?, ?, ?, ?, ?, ?)"),
        {kode, jenis, nama, sks, semester, prasyarat});
}

void TempDatabase::addLecturer(const QString &kode, const QString &nama, const QVariant &foto) const
{
    exec(QStringLiteral("INSERT INTO DOSEN (KODE_DN, NAMA_DN, FOTO_DN) VALUES (?, ?, ?)"), {kode, nama, foto});
}

void TempDatabase::addOffer(const QString &kodeMk, const QString &tahun, const QString &semesterDigit,
    const QString &kodeDn, int jumlahMhs) const
{
    // The offer's key is course code, year and semester digit run together: "MK01", "2024" and "1"
    // give "MK0120241". The same three again give the same key.
    exec(QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS) VALUES (?, "
                        "?, ?, ?, ?, ?)"),
        {kodeMk + tahun + semesterDigit, tahun, semesterDigit, kodeMk, kodeDn, jumlahMhs});
}

void TempDatabase::addHoliday(const QString &tahun, const QString &tanggal) const
{
    exec(QStringLiteral("INSERT INTO HARI_LIBUR VALUES (?, ?)"), {tahun, tanggal});
}

void TempDatabase::addUnavailable(
    const QString &kodeDn, const QString &tahun, const QString &semesterDigit, const QString &tanggal) const
{
    exec(QStringLiteral("INSERT INTO JADUAL_DN VALUES (?, ?, ?, ?, '0')"), {kodeDn, tahun, semesterDigit, tanggal});
}

// All arguments are pasted into the SQL as text, so `message` must hold no single quote. On a
// server `name` serves for both the trigger and its function, and allowWrites() needs the same
// name to remove them.
void TempDatabase::refuseWrites(
    const QString &name, const QString &event, const QString &table, const QString &message, const QString &when) const
{
    if (!isServer()) {
        // ABORT undoes the refused statement but leaves an open SQLite transaction usable. The
        // exception raised on the server instead puts the surrounding transaction into a failed
        // state until it is rolled back.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                 .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
        return;
    }
    // A BEFORE trigger must return a row for the write to go on, and a null would silently skip
    // it. NEW is not there on a DELETE, so rows that pass the condition return OLD.
    const QString row = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    // The function comes first because the trigger refers to it by name.
    exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %2 THEN "
                        "RAISE EXCEPTION '%3'; END IF; RETURN %4; END $$")
             .arg(name, when.isEmpty() ? QStringLiteral("true") : when, message, row));
    exec(
        QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event, table));
}

void TempDatabase::allowWrites(const QString &name, const QString &table) const
{
    if (!isServer()) {
        exec(QStringLiteral("DROP TRIGGER %1").arg(name));
        return;
    }
    // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still uses. It
    // also needs the table, since trigger names there belong to a table.
    exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
    exec(QStringLiteral("DROP FUNCTION %1()").arg(name));
}

QString TempDatabase::typeOf(const QString &expression) const
{
    return isServer() ? QStringLiteral("pg_typeof(%1)::text").arg(expression)
                      : QStringLiteral("typeof(%1)").arg(expression);
}

QStringList TempDatabase::tables() const
{
    // PostgreSQL folds unquoted names to lower case, so DOSEN is stored as dosen; upper() brings
    // back the spelling that SQLite keeps.
    QStringList names = rows(isServer() ? QStringLiteral("SELECT upper(tablename) FROM pg_catalog.pg_tables "
                                                         "WHERE schemaname = current_schema()")
                                        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    // Sorting here and not in SQL keeps the order free of either database's collation.
    names.sort();
    return names;
}

QStringList TempDatabase::indexes(const QString &table) const
{
    // An index behind a key or unique constraint bears the constraint's name, which is how the
    // subquery recognises it. The table name is lowered to match the folded one in the catalogue.
    if (isServer())
        return rows(
            QStringLiteral("SELECT indexname || ': ' || indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                           "AND tablename = lower(?) AND indexname NOT IN (SELECT conname FROM pg_constraint) "
                           "ORDER BY indexname"),
            {table});
    return rows(QStringLiteral("SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                               "ORDER BY name"),
        {table});
}

int TempDatabase::schemaVersion() const
{
    // The version sits in different places: a function on the server, the user_version field of
    // the file in SQLite.
    return scalar(
        isServer() ? QStringLiteral("SELECT rostela_schema_version()") : QStringLiteral("PRAGMA user_version"))
        .toInt();
}
