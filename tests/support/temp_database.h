#pragma once
// A fresh database file from the schema in a temporary folder, for one test.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

class TempDatabase {
public:
    // Creates <tmp>/rostela.mdb (sessions and definitions included), points the
    // program folder at <tmp>, and opens it as Conn_DB unless `open` is false.
    explicit TempDatabase(bool open = true);
    ~TempDatabase();

    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.path() + QStringLiteral("/rostela.mdb"); }
    QSqlDatabase db() const;

    // Runs one statement with bound values; fails the test on error.
    void exec(const QString &sql, const QVariantList &values = {}) const;
    // The rows of a query, each row's columns joined by '|'; nulls show as "NULL".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // Small fixture builders.
    void addCourse(const QString &kode, const QString &nama, const QVariant &sks, const QVariant &semester,
                   const QString &jenis = QStringLiteral("W"), const QVariant &prasyarat = QVariant()) const;
    void addLecturer(const QString &kode, const QString &nama, const QVariant &foto = QVariant()) const;
    void addOffer(const QString &kodeMk, const QString &tahun, const QString &semesterDigit,
                  const QString &kodeDn, int jumlahMhs = 30) const;
    void addHoliday(const QString &tahun, const QString &tanggal) const;
    void addUnavailable(const QString &kodeDn, const QString &tahun, const QString &semesterDigit,
                        const QString &tanggal) const;

private:
    QTemporaryDir m_dir;
};
