/*
 * Translates SQLite and PostgreSQL failures into one set of error numbers and Indonesian
 * descriptions, and carries them in exceptions. mapSqlError picks the engine's branch; both
 * branches test for duplicates, excess length and interruption first, and only then ask
 * describedRefusal for the users' wording of a named check or required column. What nothing
 * recognises keeps the engine's own words and code. The mapping functions only return their
 * result: filling the thread's list behind connErrors is left to the callers.
 */
#include "data/db_error.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>

namespace rostela {

ErrorList &connErrors()
{
    // Each thread's own, as its connections are: a read on another thread's
    // connection must not change, nor race with, what this thread reports.
    static thread_local ErrorList list;
    return list;
}

namespace {
// SQLite primary and extended result codes that matter here.
constexpr int SqliteInterrupt = 9;
// An extended code keeps the primary code in its low byte: 1555 is 6 * 256 + 19, 2067 is 8 * 256 +
// 19 and 275 is 256 + 19, where 19 is SQLite's general constraint failure.
constexpr int SqliteConstraintPrimaryKey = 1555;
constexpr int SqliteConstraintUnique = 2067;
constexpr int SqliteConstraintCheck = 275;

// A server's code takes the number's place when there is one, so number 0 with code 08006 reads
// "08006: ..."; entries are joined by "; " and an empty list gives an empty text.
QString joinMessage(const ErrorList &errors)
{
    QStringList parts;
    for (const ProviderError &e : errors)
        parts << QStringLiteral("%1: %2").arg(e.code.isEmpty() ? QString::number(e.number) : e.code, e.description);
    return parts.join(QLatin1String("; "));
}
// One row of the lookup tables below; the name is compared exactly, including case, and the text
// is read as UTF-8.
struct Described {
    const char *name;
    const char *text;
};

// What each named check and each required column asks for, in the users' words.
const Described kConstraintTexts[] = {
    {"kind_KODE_DN", "Kode dosen harus diisi dan hanya berisi angka."},
    {"kind_NAMA_DN", "Nama dosen harus diisi."},
    {"kind_KODE_MK", "Kode mata kuliah harus diisi dan hanya berisi angka."},
    {"kind_SKS_MK", "Jumlah SKS harus satu angka."},
    {"kind_SEMESTER_MK", "Semester mata kuliah harus satu angka."},
    {"kind_KODE_TAWAR", "Kode penawaran harus diisi dan hanya berisi angka."},
    {"kind_TAHUN", "Tahun harus empat angka."},
    {"kind_SEMESTER", "Semester harus GANJIL atau GENAP."},
    {"kind_JUMLAH_MHS", "Jumlah mahasiswa harus bilangan bulat dari 0 sampai 999."},
    {"kind_TANGGAL", "Tanggal harus tanggal yang ada di kalender."},
    {"kind_TANGGAL_OFF", "Tanggal berhalangan harus tanggal yang ada di kalender."},
    {"kind_SESSION_KE", "Nomor sesi harus diisi dan hanya berisi angka."},
    {"kind_PERTEMUAN_KE", "Nomor pertemuan harus bilangan bulat mulai dari 1."},
    {"kind_DEF_UMUM1", "Jumlah sesi per SKS harus bilangan bulat dari 0 sampai 99."},
    {"kind_DEF_UMUM2", "Jumlah sesi per pertemuan harus bilangan bulat dari 0 sampai 99."},
    {"kind_MULAI", "Jam mulai harus berbentuk JJ:MM."},
    {"kind_SELESAI", "Jam selesai harus berbentuk JJ:MM."},
    {"kind_AWAL_KULIAH", "Awal perkuliahan harus tanggal yang ada di kalender."},
    {"kind_AKHIR_KULIAH", "Akhir perkuliahan harus tanggal yang ada di kalender."},
    {"kind_WAKTU_PROSES", "Waktu proses harus berbentuk TTTT-BB-HH JJ:MM:DD."},
    {"kind_KELAS", "Kelas harus satu huruf besar (A sampai Z)."},
    {"kind_KODE_RUANG", "Kode ruang harus diisi dan hanya berisi huruf dan angka."},
    {"kind_KAPASITAS", "Kapasitas ruang harus bilangan bulat dari 1 sampai 999."},
    {"kind_VERSI_KE", "Nomor versi harus bilangan bulat mulai dari 1."},
    {"kind_WAKTU_TERBIT", "Waktu terbit harus berbentuk TTTT-BB-HH JJ:MM:DD."},
    {"kind_DIKUNCI", "Tanda kunci harus 0 atau 1."},
};

// Keys must be upper case, because describedRefusal raises the column name to upper case before it
// searches here.
const Described kRequiredTexts[] = {
    {"KODE_DN", "Kode dosen harus diisi."},
    {"NAMA_DN", "Nama dosen harus diisi."},
    {"KODE_MK", "Kode mata kuliah harus diisi."},
    {"KODE_TAWAR", "Kode penawaran harus diisi."},
    {"TAHUN", "Tahun harus diisi."},
    {"SEMESTER", "Semester harus diisi."},
    {"TANGGAL", "Tanggal harus diisi."},
    {"TANGGAL_OFF", "Tanggal berhalangan harus diisi."},
    {"SESSION_KE", "Nomor sesi harus diisi."},
    {"PERTEMUAN_KE", "Nomor pertemuan harus diisi."},
    {"DEF_UMUM1", "Jumlah sesi per SKS harus diisi."},
    {"DEF_UMUM2", "Jumlah sesi per pertemuan harus diisi."},
    {"AWAL_KULIAH", "Awal perkuliahan harus diisi."},
    {"AKHIR_KULIAH", "Akhir perkuliahan harus diisi."},
    {"WAKTU_PROSES", "Waktu proses harus diisi."},
    {"KODE_RUANG", "Kode ruang harus diisi."},
    {"KAPASITAS", "Kapasitas ruang harus diisi."},
    {"VERSI_KE", "Nomor versi harus diisi."},
    {"CATATAN", "Catatan versi harus diisi."},
    {"WAKTU_TERBIT", "Waktu terbit harus diisi."},
};

// The description of a refused check or required column, or an empty text. Both
// engines name the constraint in their message.
QString describedRefusal(const QString &text)
{
    static const QRegularExpression kind(QStringLiteral("\\b(kind_[A-Za-z0-9_]+)"));
    // A kind_ name ends the search here: one missing from the table gives an empty text, and the
    // callers then fall back to the engine's message.
    if (const QRegularExpressionMatch m = kind.match(text); m.hasMatch())
        return constraintDescription(m.captured(1));
    // SQLite writes table.column, caught by group 1; PostgreSQL writes the column in quotes,
    // caught by group 2. Only one group is filled, so "nama_dn" from a server and "DOSEN.NAMA_DN"
    // from a file both end as NAMA_DN.
    static const QRegularExpression notNull(
        QStringLiteral("NOT NULL constraint failed: \\w+\\.(\\w+)|null value in column \"(\\w+)\""),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = notNull.match(text); m.hasMatch()) {
        const QString column = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toUpper();
        for (const Described &d : kRequiredTexts)
            if (column == QLatin1String(d.name))
                return QString::fromUtf8(d.text);
    }
    return QString();
}

} // namespace

namespace {

// The server's message without its "ERROR:" prefix and the SQLSTATE Qt appends.
QString serverText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression prefix(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    text.remove(prefix);
    // Anchored at the end, so only a closing "(23505)" or an empty "()" goes and brackets inside
    // the message stay.
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{0,5}\\)$"));
    text.remove(state);
    // A lost connection's first line says it all; the rest is libpq's guessing.
    if (connectionLost(error))
        text = text.section(QLatin1Char('\n'), 0, 0);
    // This folds line breaks into spaces, so the cut to the first line has to come before it.
    return text.simplified();
}

ProviderError mapServerError(const QSqlError &error)
{
    const QString state = error.nativeErrorCode().trimmed();
    const QString text = serverText(error);
    if (state == QLatin1String("23505"))
        return {ErrDuplicateKey, text, {}};
    // Two refusals mean excess length: a failed check (23514) whose quoted name starts with len_,
    // and a value too long for its column type (22001). Other failed checks go on to
    // describedRefusal.
    static const QRegularExpression lengthCheck(QStringLiteral("\"len_[A-Za-z0-9_]+\""));
    if ((state == QLatin1String("23514") && lengthCheck.match(text).hasMatch()) || state == QLatin1String("22001"))
        return {ErrTooLong, text, {}};
    if (state == QLatin1String("57014"))
        return {ErrInterrupted, text, {}};
    // A broken connection may leave no SQLSTATE, so the standard code for a connection failure is
    // filled in; number 0 makes the report show that code.
    if (state.isEmpty() && connectionLost(error))
        return {0, text, QStringLiteral("08006")};
    // A refused check or required column is told in the users' words, as from a file.
    const QString described = describedRefusal(text);
    return {0, described.isEmpty() ? text : described, state.isEmpty() ? QStringLiteral("XX000") : state};
}

} // namespace

bool connectionLost(const QSqlError &error)
{
    // Class 08 covers connection exceptions; the three 57P codes stand for a server that is
    // shutting down, has crashed or is not yet accepting connections.
    const QString state = error.nativeErrorCode().trimmed();
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    // The wording counts only when there is no SQLSTATE, so a coded error that merely quotes such
    // a phrase is not taken for a lost connection.
    return state.isEmpty()
        && (text.contains(QLatin1String("server closed the connection"))
            || text.contains(QLatin1String("no connection to the server"))
            || text.contains(QLatin1String("terminating connection"))
            || text.contains(QLatin1String("connection to server")) || text.contains(QLatin1String("SSL SYSCALL"))
            || text.contains(QLatin1String("could not send data to server"))
            || text.contains(QLatin1String("could not receive data from server")));
}

QString constraintDescription(const QString &name)
{
    for (const Described &d : kConstraintTexts)
        if (name == QLatin1String(d.name))
            return QString::fromUtf8(d.text);
    return QString();
}

ProviderError mapSqlError(const QSqlError &error)
{
    // Passing false keeps this lookup from opening the connection. Without a connection of that
    // name the driver name is not QPSQL, and the error is read as SQLite's.
    return mapSqlError(
        error, QSqlDatabase::database(QStringLiteral("Conn_DB"), false).driverName() == QLatin1String("QPSQL"));
}

ProviderError mapSqlError(const QSqlError &error, bool server)
{
    if (server)
        return mapServerError(error);
    bool ok = false;
    int code = error.nativeErrorCode().toInt(&ok);
    // A missing or non-numeric code becomes -1, which equals none of the codes tested below, so
    // the message text alone decides.
    if (!ok)
        code = -1;
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();

    // The text tests catch a duplicate that arrives with only the primary code 19 or with no code.
    const bool unique = code == SqliteConstraintPrimaryKey || code == SqliteConstraintUnique
        || text.startsWith(QLatin1String("UNIQUE constraint failed"))
        || text.startsWith(QLatin1String("PRIMARY KEY must be unique"));
    if (unique)
        return {ErrDuplicateKey, text, {}};
    // Code 19 covers every kind of constraint, so the len_ name in the message must confirm it; a
    // kind_ check fails this test and is described further down.
    if ((code == SqliteConstraintCheck || code == 19)
        && text.startsWith(QLatin1String("CHECK constraint failed: len_")))
        return {ErrTooLong, text, {}};
    if (code == SqliteInterrupt || text == QLatin1String("interrupted"))
        return {ErrInterrupted, text};
    // The engine's own words name a constraint; the user is told what it asks for.
    if (const QString described = describedRefusal(text); !described.isEmpty())
        return {code, described};
    return {code, text};
}

// The base class is initialised before m_errors, so the message is joined while the list is still
// whole and the move comes after.
DbError::DbError(ErrorList errors) : std::runtime_error(joinMessage(errors).toStdString()), m_errors(std::move(errors))
{ }

DbError::DbError(qint32 number, const QString &description) : DbError(ErrorList {{number, description, {}}}) { }

// what() carries the description alone; the number is available only through number().
AppError::AppError(qint64 number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{ }

} // namespace rostela
