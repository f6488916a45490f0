#pragma once
// What a course or a lecturer must be before it is stored, in the users' words.
// The master forms and every other way into the master tables (an import) ask
// the same rules, so a record refused in one is refused in all.
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace rostela {

// The curriculum semesters of the programme: a course is taught in 1 to 8.
inline constexpr int kProgrammeSemesters = 8;
inline constexpr int kCourseCodeLength = 6;
inline constexpr int kCourseKindLength = 3;
inline constexpr int kCourseNameLength = 50;

// The values as typed (or read), one text per column of MATA_KULIAH.
struct CourseValues {
    QString kodeMk;
    QString jenisMk;
    QString namaMk;
    QString sksMk;
    QString semesterMk;
    QString prasyaratMk; // empty: none
};

// The values of DOSEN. Address, telephone and e-mail are free text.
struct LecturerValues {
    QString kodeDn;
    QString namaDn;
    QString alamatDn;
    QString telDn;
    QString mobileDn;
    QString emailDn;
    QString fotoDn; // a bare file name in the photo folder; empty: none
};

struct RuleRefusal {
    QString text;   // the message, ready to show
    QString column; // the column it is about, so that its box can take the focus
};

// Whether a code is held by a record that is already stored (or, for an import,
// by a row read before).
using CodeTaken = std::function<bool(const QString &code)>;

// The first rule the values break, or nothing when they may be stored.
// `storedCode` is the code the record has in the store now (empty for a new
// one): keeping it is no duplicate. `courseTaken` answers for course codes, both
// for the duplicate check and for the prerequisite.
std::optional<RuleRefusal> courseRefusal(
    const CourseValues &values, const QString &storedCode, const CodeTaken &courseTaken);
std::optional<RuleRefusal> lecturerRefusal(
    const LecturerValues &values, const QString &storedCode, const CodeTaken &lecturerTaken);

// The same against the database's records.
std::optional<RuleRefusal> courseRefusal(const QSqlDatabase &db, const CourseValues &values, const QString &storedCode);
std::optional<RuleRefusal> lecturerRefusal(
    const QSqlDatabase &db, const LecturerValues &values, const QString &storedCode);

bool courseCodeStored(const QSqlDatabase &db, const QString &code);
bool lecturerCodeStored(const QSqlDatabase &db, const QString &code);

} // namespace rostela
