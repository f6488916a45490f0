#pragma once
// A fresh database from the schema, for one test: a file in a temporary folder,
// or (ROSTELA_TEST_STORE=postgresql) a database of its own on the test server.
#include "data/store.h"
#include "test_server.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class TempDatabase {
public:
    // Creates the database (sessions and definitions included): <tmp>/rostela.mdb
    // or a server database. Points the program folder at <tmp>, and opens the
    // store as Conn_DB unless `open` is false.
    // `server` chooses the store for tests that are about one of them.
    explicit TempDatabase(bool open = true, bool server = testUsesServer());
    ~TempDatabase();

    QString folder() const { return m_dir.path(); }
    // The file of the file store.
    QString path() const { return m_dir.path() + QStringLiteral("/rostela.mdb"); }
    bool isServer() const { return m_store.isServer(); }
    const rostela::StoreLocation &store() const { return m_store; }
    // How the tool is told the database: the file's path or the server URL.
    QString target() const { return m_store.text(); }
    // Opens the store (again) as connection `name`.
    void open(const QString &name = QStringLiteral("Conn_DB"), int timeoutMs = -1) const;
    QSqlDatabase db() const;

    // Runs one statement with bound values; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // The rows of a query, each row's columns joined by '|'; nulls show as "NULL".
    // A column named rowid is left out, so "SELECT *" reads alike on both stores.
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // Makes the database refuse `event` (INSERT, UPDATE or DELETE) on `table` with
    // `message`, for the rows that meet `when` (a condition on NEW; empty: every row),
    // as a full disk or a lock would. allowWrites() takes it back.
    void refuseWrites(const QString &name, const QString &event, const QString &table, const QString &message,
        const QString &when = QString()) const;
    void allowWrites(const QString &name, const QString &table) const;
    // SQL that gives the name of the stored type of `expression` ("integer", "text").
    QString typeOf(const QString &expression) const;
    // The Rostela tables the database holds, sorted.
    QStringList tables() const;
    // The indexes the schema made on `table`, each "name: definition", by name
    // (a server's indexes behind its key and unique constraints left out).
    QStringList indexes(const QString &table) const;
    // The schema version stored in the database.
    int schemaVersion() const;

    // Small fixture builders.
    void addCourse(const QString &kode, const QString &nama, const QVariant &sks, const QVariant &semester,
        const QString &jenis = QStringLiteral("W"), const QVariant &prasyarat = QVariant()) const;
    void addLecturer(const QString &kode, const QString &nama, const QVariant &foto = QVariant()) const;
    void addOffer(const QString &kodeMk, const QString &tahun, const QString &semesterDigit, const QString &kodeDn,
        int jumlahMhs = 30) const;
    void addHoliday(const QString &tahun, const QString &tanggal) const;
    void addUnavailable(
        const QString &kodeDn, const QString &tahun, const QString &semesterDigit, const QString &tanggal) const;

private:
    QTemporaryDir m_dir;
    rostela::StoreLocation m_store;
};
