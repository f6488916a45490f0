/*
 * Checks the texts of a course or lecturer before they are stored and returns the first broken
 * rule, with its message and column. The core functions take a callback that tells whether a code
 * is taken, so they run without a database. The overloads with a database supply a callback that
 * looks the code up in MATA_KULIAH or DOSEN. Cheap checks on the text of a code come before its
 * lookup.
 */
#include "master/master_rules.h"

#include "data/sql.h"

namespace rostela {

namespace {

// Accepts only 0 to 9, not the digits of other scripts. An empty text passes, so callers test for
// emptiness or length themselves.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

RuleRefusal refuse(const QString &text, const char *column)
{
    return {text, QString::fromLatin1(column)};
}

} // namespace

std::optional<RuleRefusal> courseRefusal(
    const CourseValues &v, const QString &storedCode, const CodeTaken &courseTaken)
{
    if (v.kodeMk.isEmpty())
        return refuse(QStringLiteral("Kode Mata Kuliah harus diisi."), "KODE_MK");
    if (!digitsOnly(v.kodeMk))
        return refuse(QStringLiteral("Kode Mata Kuliah hanya boleh berisi angka."), "KODE_MK");
    if (v.kodeMk.size() > kCourseCodeLength)
        return refuse(QStringLiteral("Kode Mata Kuliah paling banyak %1 angka.").arg(kCourseCodeLength), "KODE_MK");
    // A record that keeps its code is not compared with itself. A new one has an empty storedCode,
    // so its code is looked up. Without a callback this check is skipped.
    if (v.kodeMk != storedCode && courseTaken && courseTaken(v.kodeMk))
        return refuse(QStringLiteral("Kode Mata Kuliah %1 sudah dipakai mata kuliah lain.").arg(v.kodeMk), "KODE_MK");
    if (v.jenisMk.size() > kCourseKindLength)
        return refuse(QStringLiteral("Jenis paling banyak %1 huruf.").arg(kCourseKindLength), "JENIS_MK");
    // A name of blanks alone counts as empty, yet the length test below counts the blanks at
    // either end.
    if (v.namaMk.trimmed().isEmpty())
        return refuse(QStringLiteral("Nama Mata Kuliah harus diisi."), "NAMA_MK");
    if (v.namaMk.size() > kCourseNameLength)
        return refuse(QStringLiteral("Nama Mata Kuliah paling banyak %1 huruf.").arg(kCourseNameLength), "NAMA_MK");
    // 0 is a course without lectures (a thesis, say): stored, and named at the run.
    if (v.sksMk.size() != 1 || !digitsOnly(v.sksMk))
        return refuse(QStringLiteral("Jumlah SKS harus satu angka, 0 sampai 9."), "SKS_MK");
    // toInt gives 0 for a text that is not a number. The length test matters as well: "08" has the
    // value 8 but is refused for its two characters, and "9" is refused as above 8.
    const int semester = v.semesterMk.toInt();
    if (v.semesterMk.size() != 1 || !digitsOnly(v.semesterMk) || semester < 1 || semester > kProgrammeSemesters)
        return refuse(QStringLiteral("Distribusi Semester harus angka 1 sampai %1.").arg(kProgrammeSemesters),
            "SEMESTER_MK");
    if (!v.prasyaratMk.isEmpty()) {
        // Tested before the lookup, which would find the code of an already stored course and let
        // it be its own prerequisite.
        if (v.prasyaratMk == v.kodeMk)
            return refuse(QStringLiteral("Mata kuliah tidak bisa menjadi prasyarat bagi dirinya sendiri."),
                "PRASYARAT_MK1");
        // Unlike the duplicate check, a missing callback refuses here, since the prerequisite
        // cannot be confirmed.
        if (!digitsOnly(v.prasyaratMk) || v.prasyaratMk.size() > kCourseCodeLength || !courseTaken
            || !courseTaken(v.prasyaratMk))
            return refuse(
                QStringLiteral("Prasyarat %1 bukan kode mata kuliah yang tersimpan. Isi kode mata kuliah yang ada, "
                               "atau kosongkan.")
                    .arg(v.prasyaratMk),
                "PRASYARAT_MK1");
    }
    return std::nullopt;
}

// Address, telephone numbers and e-mail are not checked. For the photo, "budi.jpg" passes while
// "a/budi.jpg" is refused.
std::optional<RuleRefusal> lecturerRefusal(
    const LecturerValues &v, const QString &storedCode, const CodeTaken &lecturerTaken)
{
    if (v.kodeDn.isEmpty())
        return refuse(QStringLiteral("Kode Dosen harus diisi."), "KODE_DN");
    if (!digitsOnly(v.kodeDn))
        return refuse(QStringLiteral("Kode Dosen hanya boleh berisi angka."), "KODE_DN");
    if (v.kodeDn != storedCode && lecturerTaken && lecturerTaken(v.kodeDn))
        return refuse(QStringLiteral("Kode Dosen %1 sudah dipakai dosen lain.").arg(v.kodeDn), "KODE_DN");
    if (v.namaDn.trimmed().isEmpty())
        return refuse(QStringLiteral("Nama Dosen harus diisi."), "NAMA_DN");
    // The photo is looked up in the photo folder by its bare name; a folder part
    // would reach outside it.
    if (v.fotoDn.contains(QLatin1Char('/')) || v.fotoDn.contains(QLatin1Char('\\')) || v.fotoDn == QLatin1String("..")
        || v.fotoDn == QLatin1String("."))
        return refuse(QStringLiteral("Foto harus nama file di folder fotodosen, tanpa nama folder."), "FOTO_DN");
    return std::nullopt;
}

bool courseCodeStored(const QSqlDatabase &db, const QString &code)
{
    // One matching row is enough: next() is true if there is one and false if there is none.
    return runSql(db, QStringLiteral("SELECT 1 FROM MATA_KULIAH WHERE KODE_MK = ?"), {code}).next();
}

bool lecturerCodeStored(const QSqlDatabase &db, const QString &code)
{
    return runSql(db, QStringLiteral("SELECT 1 FROM DOSEN WHERE KODE_DN = ?"), {code}).next();
}

std::optional<RuleRefusal> courseRefusal(const QSqlDatabase &db, const CourseValues &values, const QString &storedCode)
{
    // The callback holds the database by reference, which is enough because it is used only during
    // this call.
    return courseRefusal(values, storedCode, [&db](const QString &code) { return courseCodeStored(db, code); });
}

std::optional<RuleRefusal> lecturerRefusal(
    const QSqlDatabase &db, const LecturerValues &values, const QString &storedCode)
{
    return lecturerRefusal(values, storedCode, [&db](const QString &code) { return lecturerCodeStored(db, code); });
}

} // namespace rostela
