#include "generate/timetable_check.h"

#include "data/date_text.h"
#include "data/sql.h"
#include "data/stored_terms.h"
#include "generate/run_record.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace rostela {

QString findingKindText(FindingKind kind)
{
    switch (kind) {
    case FindingKind::SemesterClash: return QStringLiteral("Bentrok semester");
    case FindingKind::LecturerClash: return QStringLiteral("Bentrok dosen");
    case FindingKind::Holiday: return QStringLiteral("Hari libur");
    case FindingKind::LecturerOff: return QStringLiteral("Dosen berhalangan");
    case FindingKind::NotWeekend: return QStringLiteral("Bukan Sabtu/Minggu");
    case FindingKind::SaturdayEarly: return QStringLiteral("Sabtu sebelum sesi 4");
    case FindingKind::UnknownSession: return QStringLiteral("Sesi tidak terdaftar");
    case FindingKind::BeforeFirstDay: return QStringLiteral("Sebelum awal kuliah");
    case FindingKind::AfterLastDay: return QStringLiteral("Setelah akhir kuliah");
    case FindingKind::MeetingCount: return QStringLiteral("Jumlah pertemuan");
    case FindingKind::DuplicateOffer: return QStringLiteral("Kode tawar ganda");
    }
    return QString();
}

QString weekdayName(const QDate &date)
{
    static const char *const names[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    return date.isValid() ? QLatin1String(names[date.dayOfWeek() - 1]) : QString();
}

namespace {

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// "4-5" for a pair, otherwise the numbers one by one.
QString sessionsText(const QList<int> &sessions)
{
    if (sessions.size() == 2 && sessions.at(1) == sessions.at(0) + 1)
        return QStringLiteral("%1-%2").arg(sessions.at(0)).arg(sessions.at(1));
    QStringList parts;
    for (int s : sessions)
        parts << QString::number(s);
    return parts.join(QStringLiteral(", "));
}

bool shareAny(const std::vector<int> &a, const std::vector<int> &b)
{
    for (int x : a) {
        if (std::find(b.begin(), b.end(), x) != b.end())
            return true;
    }
    return false;
}

struct Meeting {
    QString kodeTawar;
    QDate tanggal;
    int pertemuan = 0;
    QList<int> sessions;     // ascending
    QStringList sessionTexts; // as stored, in the same order
};

// The term's offer codes, with the names a finding shows and the expected count.
struct Code {
    QString namaMk;
    QString namaDn;
    int offerRows = 0;        // of any term
    bool countKnown = true;   // false when a course row is missing
    int expectedMeetings = 0;
    QSet<qint64> offDays;
};

// A timetable row's meetings: rows of one offer code, date and meeting number,
// split into runs of two consecutive sessions. Stored pairs stay pairs; rows a
// second offer row wrote on the same date and number become meetings of their own.
QList<Meeting> meetingsOf(const QList<CheckRow> &rows, const QHash<QString, Code> &codes)
{
    struct Group {
        Meeting base;
        QList<QPair<int, QString>> sessions;
    };
    QList<Group> groups;
    QHash<QString, quint64> codeNumbers;
    QHash<QPair<quint64, qint64>, int> groupOf; // (code and meeting number, date) -> group
    for (const CheckRow &r : rows) {
        if (!codes.contains(r.kodeTawar))
            continue;
        const quint64 code = *codeNumbers.insert(r.kodeTawar, codeNumbers.value(r.kodeTawar, codeNumbers.size()));
        const QPair<quint64, qint64> key{(code << 32) | quint32(r.pertemuan), r.tanggal.toJulianDay()};
        auto it = groupOf.constFind(key);
        int g;
        if (it == groupOf.constEnd()) {
            g = int(groups.size());
            groupOf.insert(key, g);
            groups.append({Meeting{r.kodeTawar, r.tanggal, r.pertemuan, {}, {}}, {}});
        } else {
            g = it.value();
        }
        bool ok = false;
        const int number = r.sessionKe.toInt(&ok);
        groups[g].sessions.append({ok ? number : -1, r.sessionKe});
    }
    QList<Meeting> meetings;
    for (Group &g : groups) {
        std::stable_sort(g.sessions.begin(), g.sessions.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        while (!g.sessions.isEmpty()) {
            Meeting m = g.base;
            const auto first = g.sessions.takeFirst();
            m.sessions << first.first;
            m.sessionTexts << first.second;
            for (int i = 0; i < g.sessions.size(); ++i) {
                if (first.first >= 0 && g.sessions.at(i).first == first.first + 1) {
                    m.sessions << g.sessions.at(i).first;
                    m.sessionTexts << g.sessions.takeAt(i).second;
                    break;
                }
            }
            meetings.append(m);
        }
    }
    return meetings;
}

} // namespace

QList<Finding> checkTimetable(const CheckInput &input)
{
    // The offer codes of the term, in the order of their first offer row.
    QHash<QString, Code> codes;
    QStringList codeOrder;
    for (const CheckOffer &o : input.offers) {
        if (o.tahun != input.term.year || o.semester != input.term.semesterDigit)
            continue;
        auto it = codes.find(o.kodeTawar);
        if (it == codes.end()) {
            Code code;
            code.namaMk = o.namaMk.value_or(QString());
            code.namaDn = o.namaDn.value_or(QString());
            it = codes.insert(o.kodeTawar, code);
            codeOrder << o.kodeTawar;
        }
        bool ok = false;
        const int sks = o.sksMk ? o.sksMk->toInt(&ok) : 0;
        if (!o.sksMk)
            it->countKnown = false;
        else if (ok && sks > 0 && sks <= 9) // more than one digit counts as none, as in the run
            it->expectedMeetings += sks * 4;
    }
    QHash<QString, QSet<qint64>> offByLecturer;
    for (const LecturerDate &u : input.unavailable)
        offByLecturer[u.kodeDn].insert(u.date.toJulianDay());
    ClashKeys keys;
    for (const CheckOffer &o : input.offers) {
        auto it = codes.find(o.kodeTawar);
        if (it == codes.end())
            continue;
        ++it->offerRows;
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
        if (o.kodeDn)
            it->offDays += offByLecturer.value(*o.kodeDn);
    }
    // Other terms' rows on the term's dates, by date and session, with their names.
    QHash<QString, QString> otherCourse; // offer code -> "Kalkulus (2024 GANJIL)"
    for (const CheckOffer &o : input.other.offers) {
        keys.addOffer(o.kodeTawar, o.semesterMk, o.namaDn, o.kodeDn);
        if (!otherCourse.contains(o.kodeTawar))
            otherCourse.insert(o.kodeTawar, QStringLiteral("%1 (%2)").arg(o.namaMk.value_or(o.kodeTawar),
                                                                          termText(Term{o.tahun, o.semester})));
    }
    QHash<quint64, QList<int>> otherBySlot; // (date, session) -> rows of input.other
    for (int r = 0; r < input.other.rows.size(); ++r) {
        const CheckRow &row = input.other.rows.at(r);
        bool ok = false;
        const int s = row.sessionKe.toInt(&ok);
        if (ok && otherCourse.contains(row.kodeTawar))
            otherBySlot[(quint64(row.tanggal.toJulianDay()) << 32) | quint32(s)].append(r);
    }
    QSet<qint64> holidays;
    for (const QDate &d : input.holidays)
        holidays.insert(d.toJulianDay());
    const QSet<QString> sessions(input.sessions.cbegin(), input.sessions.cend());

    const QList<Meeting> meetings = meetingsOf(input.rows, codes);
    std::map<FindingKind, QList<Finding>> found;
    auto add = [&found, &codes](FindingKind kind, const QString &kode, const QDate &date, const QString &sessionText,
                                const QString &text) {
        const Code &c = codes[kode];
        found[kind].append(Finding{kind, kode, c.namaMk, c.namaDn, date, sessionText, text});
    };

    // Each meeting on its own, and against the meetings written before it on its sessions.
    QHash<quint64, QList<int>> bySlot; // (date, session) -> meetings on it
    std::vector<const std::vector<int> *> semestersOf, lecturersOf;
    semestersOf.reserve(meetings.size());
    lecturersOf.reserve(meetings.size());
    for (const Meeting &m : meetings) {
        semestersOf.push_back(&keys.semestersOf(m.kodeTawar));
        lecturersOf.push_back(&keys.lecturersOf(m.kodeTawar));
    }
    for (int i = 0; i < meetings.size(); ++i) {
        const Meeting &m = meetings.at(i);
        const Code &code = codes[m.kodeTawar];
        const qint64 day = m.tanggal.toJulianDay();
        // Texts only for the findings there are.
        auto shown = [&m] { return sessionsText(m.sessions); };
        auto number = [&m] { return QString::number(m.pertemuan); };
        const int weekday = m.tanggal.dayOfWeek();
        if (holidays.contains(day))
            add(FindingKind::Holiday, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada hari libur.").arg(number()));
        if (code.offDays.contains(day))
            add(FindingKind::LecturerOff, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada tanggal dosen berhalangan mengajar.").arg(number()));
        if (weekday != Qt::Saturday && weekday != Qt::Sunday)
            add(FindingKind::NotWeekend, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 jatuh pada hari %2, bukan Sabtu atau Minggu.")
                    .arg(number(), weekdayName(m.tanggal)));
        if (weekday == Qt::Saturday && m.sessions.first() < 4)
            add(FindingKind::SaturdayEarly, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Pertemuan ke-%1 pada hari Sabtu dimulai sebelum sesi 4.").arg(number()));
        QStringList unknown;
        for (const QString &s : m.sessionTexts) {
            if (!sessions.contains(s))
                unknown << s;
        }
        if (!unknown.isEmpty())
            add(FindingKind::UnknownSession, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Sesi %1 tidak ada dalam daftar sesi kuliah.").arg(unknown.join(QStringLiteral(", "))));

        QList<int> sameStudents, sameLecturer; // earlier meetings, each once
        QList<int> studentSessions, lecturerSessions;
        for (int s : m.sessions) {
            const quint64 slot = (quint64(day) << 32) | quint32(s);
            for (int other : bySlot.value(slot)) {
                const Meeting &o = meetings.at(other);
                if (shareAny(*semestersOf[i], *semestersOf[other])) {
                    if (!sameStudents.contains(other))
                        sameStudents << other;
                    if (!studentSessions.contains(s))
                        studentSessions << s;
                }
                // Within one offer code the semester clash already says it.
                if (o.kodeTawar != m.kodeTawar && shareAny(*lecturersOf[i], *lecturersOf[other])) {
                    if (!sameLecturer.contains(other))
                        sameLecturer << other;
                    if (!lecturerSessions.contains(s))
                        lecturerSessions << s;
                }
            }
        }
        auto others = [&](const QList<int> &list) {
            const Meeting &o = meetings.at(list.first());
            QString text = o.kodeTawar == m.kodeTawar
                               ? QStringLiteral("pertemuan ke-%1 mata kuliah ini").arg(o.pertemuan)
                               : codes[o.kodeTawar].namaMk;
            if (list.size() > 1)
                text += QStringLiteral(" dan %1 pertemuan lain").arg(list.size() - 1);
            return text;
        };
        if (!sameStudents.isEmpty()) {
            const bool onlyItself = sameStudents.size() == 1 && meetings.at(sameStudents.first()).kodeTawar == m.kodeTawar;
            add(FindingKind::SemesterClash, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Bentrok dengan %1%2 pada sesi %3.")
                    .arg(others(sameStudents), onlyItself ? QString() : QStringLiteral(" dari semester yang sama"),
                         sessionsText(studentSessions)));
        }
        if (!sameLecturer.isEmpty())
            add(FindingKind::LecturerClash, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Dosen yang sama juga mengajar %1 pada sesi %2.")
                    .arg(others(sameLecturer), sessionsText(lecturerSessions)));
        for (int s : m.sessions)
            bySlot[(quint64(day) << 32) | quint32(s)].append(i);

        // Another term's meeting at the same time: the same students or the same lecturer.
        QStringList otherStudents, otherLecturer;
        QList<int> otherStudentSessions, otherLecturerSessions;
        for (int s : m.sessions) {
            for (int r : otherBySlot.value((quint64(day) << 32) | quint32(s))) {
                const QString &kode = input.other.rows.at(r).kodeTawar;
                if (shareAny(*semestersOf[i], keys.semestersOf(kode))) {
                    if (!otherStudents.contains(otherCourse.value(kode)))
                        otherStudents << otherCourse.value(kode);
                    if (!otherStudentSessions.contains(s))
                        otherStudentSessions << s;
                }
                if (shareAny(*lecturersOf[i], keys.lecturersOf(kode))) {
                    if (!otherLecturer.contains(otherCourse.value(kode)))
                        otherLecturer << otherCourse.value(kode);
                    if (!otherLecturerSessions.contains(s))
                        otherLecturerSessions << s;
                }
            }
        }
        if (!otherStudents.isEmpty())
            add(FindingKind::SemesterClash, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Bentrok dengan %1 dari semester yang sama pada sesi %2.")
                    .arg(otherStudents.join(QStringLiteral(", ")), sessionsText(otherStudentSessions)));
        if (!otherLecturer.isEmpty())
            add(FindingKind::LecturerClash, m.kodeTawar, m.tanggal, shown(),
                QStringLiteral("Dosen yang sama juga mengajar %1 pada sesi %2.")
                    .arg(otherLecturer.join(QStringLiteral(", ")), sessionsText(otherLecturerSessions)));
    }

    // Each offer code as a whole.
    QHash<QString, QList<int>> meetingsOfCode;
    for (int i = 0; i < meetings.size(); ++i)
        meetingsOfCode[meetings.at(i).kodeTawar].append(i);
    const CheckTerm &term = input.term;
    for (const QString &kode : codeOrder) {
        const Code &code = codes[kode];
        const QList<int> mine = meetingsOfCode.value(kode);
        if (term.firstDay.isValid() && term.lastDay.isValid()) {
            QDate firstBefore, firstAfter, latest;
            int before = 0, after = 0;
            for (int i : mine) {
                const QDate d = meetings.at(i).tanggal;
                if (d < term.firstDay) {
                    ++before;
                    if (!firstBefore.isValid() || d < firstBefore)
                        firstBefore = d;
                }
                if (d > term.lastDay) {
                    ++after;
                    if (!firstAfter.isValid() || d < firstAfter)
                        firstAfter = d;
                    if (!latest.isValid() || d > latest)
                        latest = d;
                }
            }
            if (before)
                add(FindingKind::BeforeFirstDay, kode, firstBefore, QString(),
                    QStringLiteral("%1 pertemuan jatuh sebelum awal perkuliahan %2.")
                        .arg(before)
                        .arg(shownDate(term.firstDay)));
            if (after)
                add(FindingKind::AfterLastDay, kode, firstAfter, QString(),
                    QStringLiteral("%1 pertemuan jatuh setelah akhir perkuliahan %2; pertemuan terakhir %3.")
                        .arg(after)
                        .arg(shownDate(term.lastDay), shownDate(latest)));
        }
        if (code.countKnown && mine.size() != code.expectedMeetings)
            add(FindingKind::MeetingCount, kode, QDate(), QString(),
                QStringLiteral("Terjadwal %1 pertemuan, seharusnya %2 (4 pertemuan per SKS).")
                    .arg(mine.size())
                    .arg(code.expectedMeetings));
        if (code.offerRows > 1)
            add(FindingKind::DuplicateOffer, kode, QDate(), QString(),
                QStringLiteral("Kode tawar ini dipakai oleh %1 baris mata kuliah ditawarkan; jadwalnya tidak dapat "
                               "dibedakan.")
                    .arg(code.offerRows));
    }

    QList<Finding> all;
    for (auto &[kind, list] : found)
        all += list;
    return all;
}

QList<int> countByKind(const QList<Finding> &findings)
{
    QList<int> counts(kFindingKinds, 0);
    for (const Finding &f : findings)
        ++counts[int(f.kind)];
    return counts;
}

QStringList countLines(const QList<Finding> &findings)
{
    const QList<int> counts = countByKind(findings);
    QStringList lines;
    for (int k = 0; k < kFindingKinds; ++k) {
        if (counts.at(k))
            lines << QStringLiteral("%1: %2").arg(findingKindText(FindingKind(k))).arg(counts.at(k));
    }
    return lines;
}

namespace {

NullableText textOrNull(const QSqlQuery &q, int column)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

static QDate storedDate(const QString &text)
{
    // The stored form is fixed, and the general parser is slow on many rows.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return textToDate(text);
    auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const int digit = text.at(i).unicode() - '0';
            if (digit < 0 || digit > 9)
                return -1;
            n = n * 10 + digit;
        }
        return n;
    };
    return QDate(number(0, 4), number(5, 2), number(8, 2));
}

namespace {

// The offer rows, with course and lecturer, whose codes `codes` (a SELECT of KODE_TAWAR) gives.
QList<CheckOffer> offersOfCodes(const QSqlDatabase &db, const QString &codes, const QVariantList &values)
{
    QSqlQuery q = runSql(
        db,
        QStringLiteral("SELECT DITAWAR_MK.KODE_TAWAR, DITAWAR_MK.TAHUN, DITAWAR_MK.SEMESTER, MATA_KULIAH.SEMESTER_MK, "
                       "MATA_KULIAH.NAMA_MK, MATA_KULIAH.SKS_MK, DOSEN.NAMA_DN, DITAWAR_MK.KODE_DN "
                       "FROM DITAWAR_MK LEFT JOIN MATA_KULIAH ON MATA_KULIAH.KODE_MK = DITAWAR_MK.KODE_MK "
                       "LEFT JOIN DOSEN ON DOSEN.KODE_DN = DITAWAR_MK.KODE_DN "
                       "WHERE DITAWAR_MK.KODE_TAWAR IN (%1) ORDER BY DITAWAR_MK.rowid")
            .arg(codes),
        values);
    QList<CheckOffer> offers;
    while (q.next())
        offers.append(CheckOffer{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 textOrNull(q, 3), textOrNull(q, 4), textOrNull(q, 5), textOrNull(q, 6),
                                 textOrNull(q, 7)});
    return offers;
}

} // namespace

QList<CheckOffer> loadCheckOffers(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    return offersOfCodes(db, QStringLiteral("SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?"),
                         {year, semesterDigit});
}

OtherTerms loadOtherTerms(const QSqlDatabase &db, const QString &year, const QString &semesterDigit,
                          const QDate &from)
{
    OtherTerms other;
    const QVariantList values =
        QVariantList{from.isValid() ? dateValue(from) : QVariant(QStringLiteral("0000-00-00"))}
        + termRowsValues(Term{year, semesterDigit});
    other.offers = offersOfCodes(
        db, QStringLiteral("SELECT KODE_TAWAR FROM JADUAL_MK WHERE TANGGAL >= ? AND NOT %1").arg(termRowsSql()), values);
    QSqlQuery q = runSql(db,
                         QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                                        "WHERE TANGGAL >= ? AND NOT %1 ORDER BY rowid")
                             .arg(termRowsSql()),
                         values);
    while (q.next())
        other.rows.append(CheckRow{q.value(0).toString(), storedDate(q.value(1).toString()), q.value(2).toString(),
                                   q.value(3).toInt()});
    return other;
}

QStringList loadSessionNumbers(const QSqlDatabase &db)
{
    QStringList sessions;
    QSqlQuery q = runSql(db, QStringLiteral("SELECT SESSION_KE FROM SESSION_KULIAH"));
    while (q.next())
        sessions.append(q.value(0).toString());
    return sessions;
}

QList<CheckRow> checkRowsOf(const QList<JadualRow> &rows)
{
    QList<CheckRow> out;
    out.reserve(rows.size());
    QStringList numbers;
    for (const JadualRow &r : rows) {
        while (r.session >= numbers.size())
            numbers << QString::number(numbers.size());
        out.append(CheckRow{r.kodeTawar, r.tanggal, numbers.at(r.session), r.pertemuan});
    }
    return out;
}

CheckInput loadCheckInput(const QSqlDatabase &db, const QString &year, const QString &semesterDigit)
{
    CheckInput input;
    input.term.year = year;
    input.term.semesterDigit = semesterDigit;
    if (const std::optional<StoredRun> run = loadRunRecord(db, year, semesterDigit)) {
        input.term.firstDay = run->firstDay;
        input.term.lastDay = run->lastDay;
    }
    input.offers = loadCheckOffers(db, year, semesterDigit);
    const QString termCodes =
        QStringLiteral("(SELECT KODE_TAWAR FROM DITAWAR_MK WHERE TAHUN = ? AND SEMESTER = ?)");
    const QVariantList term{year, semesterDigit};
    QSqlQuery q = runSql(db,
                         QStringLiteral("SELECT KODE_TAWAR, TANGGAL, SESSION_KE, PERTEMUAN_KE FROM JADUAL_MK "
                                        "WHERE KODE_TAWAR IN %1 ORDER BY rowid")
                             .arg(termCodes),
                         term);
    while (q.next())
        input.rows.append(CheckRow{q.value(0).toString(), storedDate(q.value(1).toString()), q.value(2).toString(),
                                   q.value(3).toInt()});
    q = runSql(db, QStringLiteral("SELECT TANGGAL FROM HARI_LIBUR"));
    while (q.next())
        input.holidays.append(storedDate(q.value(0).toString()));
    q = runSql(db,
               QStringLiteral("SELECT KODE_DN, TANGGAL_OFF FROM JADUAL_DN WHERE KODE_DN IN "
                              "(SELECT KODE_DN FROM DITAWAR_MK WHERE KODE_TAWAR IN %1)")
                   .arg(termCodes),
               term);
    while (q.next())
        input.unavailable.append(LecturerDate{q.value(0).toString(), storedDate(q.value(1).toString())});
    input.sessions = loadSessionNumbers(db);
    input.other = loadOtherTerms(db, year, semesterDigit);
    return input;
}

} // namespace rostela
