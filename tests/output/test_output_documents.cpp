// What leaves the program: teaching lists, CSV, calendar files, workbooks and the
// printed pages, read back the way another program would read them.
#include "output_fixture.h"

#include "grids/semester_grid.h"
#include "output/csv_export.h"
#include "output/ics_export.h"
#include "output/indonesian_dates.h"
#include "output/output_file.h"
#include "output/page_layout.h"
#include "output/teaching_list.h"
#include "output/teaching_list_print.h"
#include "output/timetable_document.h"
#include "output/xlsx_export.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

using namespace rostela;

namespace {

// Each test fills a temporary database with a small timetable, lets the program's own code write a
// document, and reads that back through pdftotext, unzip, LibreOffice or the raw bytes. Expected
// texts, dates and cell positions follow from the meetings entered, mostly those of twoLecturers()
// or threeCourses(). For PDFs, layoutFor() works out the pages separately, and the tests compare
// that layout with the file; both sides must therefore use the same page layout and this same
// print date. Some tests run the command line tool instead, to check its options, exit code and
// files. No test depends on another, as each makes its own data and folders.
const QDate kPrinted(2026, 12, 20);

// twoLecturers with a second course of semester 3, taught by Ani on Saturdays in sessions 6-7.
void threeCourses(const TempDatabase &db, int weekends)
{
    // Builds on the two courses already there, so Ani, lecturer 1, now has sessions 4-5 and 6-7 on
    // the same Saturdays. Semester 3 gets two courses with different days and lecturers.
    twoLecturers(db, weekends);
    db.addCourse(QStringLiteral("202"), QStringLiteral("Jaringan Komputer"), QStringLiteral("2"), QStringLiteral("3"));
    db.addOffer(QStringLiteral("202"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    QDate saturday(2024, 9, 7);
    // i is both the weekend and the meeting number. The offer's code is made of the course code,
    // the year and the semester digit: 202, 2024 and 0 give 20220240.
    for (int i = 1; i <= weekends; ++i, saturday = saturday.addDays(7))
        addMeeting(db, QStringLiteral("20220240"), saturday.toString(Qt::ISODate), 6, i);
}

// The words poppler finds on each page of a PDF, with their boxes in points from the page's corner.
struct PdfWord {
    QString text;
    QRectF box;
};
// Returns one list per page, an empty one for a page without words, so the size of the result is
// the number of pages.
QVector<QVector<PdfWord>> pdfWords(const QString &path)
{
    const QString html = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    QVector<QVector<PdfWord>> pages;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // The text before the first page tag is the document's head and is dropped; each further piece
    // holds the words of one page.
    for (const QString &page : html.split(QStringLiteral("<page ")).mid(1)) {
        QVector<PdfWord> words;
        for (auto m = word.globalMatch(page); m.hasNext();) {
            const auto hit = m.next();
            // Of the XML escapes only the one for & is undone. A word with another escaped
            // character would come back in its escaped form. The two corners given make the word's
            // box.
            words.append({hit.captured(5).replace(QStringLiteral("&amp;"), QStringLiteral("&")),
                QRectF(QPointF(hit.captured(1).toDouble(), hit.captured(2).toDouble()),
                    QPointF(hit.captured(3).toDouble(), hit.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

// Gives the calendar as bytes, not text, so that line ends and the octets of each line can be
// checked. The caller sets the time stamp, which makes the result predictable.
QByteArray calendarOf(const QVector<TeachingList> &lists, const QDateTime &stamp)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeLecturerCalendar(lists, stamp, buffer);
    return bytes;
}

// Content lines with their folds undone.
QStringList unfolded(const QByteArray &ics)
{
    QByteArray text = ics;
    // A fold is a line end followed by one blank: "SUMMARY:Kal\r\n kulus" becomes
    // "SUMMARY:Kalkulus". It is undone on the bytes, before they are decoded.
    text.replace("\r\n ", "");
    QStringList lines = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    // The file ends with a line end, which leaves an empty last piece. Dropping it makes last()
    // the final content line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The values of the property `name` (with its parameters, if any are given) in the events.
QStringList valuesOf(const QStringList &lines, const QString &name)
{
    QStringList out;
    bool inEvent = false;
    // Lines outside events are skipped, because the time zone block has properties such as DTSTART
    // of its own. A bare name also matches a line with parameters, while a name given with
    // parameters must match them exactly. The value begins after the first colon, so
    // "DTSTART;TZID=Asia/Jakarta:20240907T140000" gives 20240907T140000.
    for (const QString &l : lines) {
        if (l == QLatin1String("BEGIN:VEVENT"))
            inEvent = true;
        else if (l == QLatin1String("END:VEVENT"))
            inEvent = false;
        else if (inEvent
            && (l.startsWith(name + QLatin1Char(':'))
                || (!name.contains(QLatin1Char(';')) && l.startsWith(name + QLatin1Char(';')))))
            out << l.mid(l.indexOf(QLatin1Char(':')) + 1);
    }
    return out;
}

// Pages of a document as the PDF writer lays them out.
template <class Pages, class... Args> Pages layoutFor(const QPageLayout &layout, Args &&...args)
{
    // Nothing is painted into this buffer. The writer serves only as the device to measure texts
    // on, with the page layout and a resolution of 300 dots per inch.
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter writer(&scratch);
    writer.setPageLayout(layout);
    writer.setResolution(300);
    const QSizeF size = writer.pageLayout().paintRect(QPageLayout::Point).size();
    // The printable size is passed in points. The writer ends with this function, so the page
    // object has to do its measuring while it is constructed.
    return Pages(std::forward<Args>(args)..., size, kPrinted, writer);
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data, and once if
// there is none.
class TestOutputDocuments : public QObject {
    Q_OBJECT
private slots:
    void indonesianDates_data();
    void indonesianDates();
    void teachingListOfEachLecturer();
    void csvKeepsFormulasAsText_data();
    void csvKeepsFormulasAsText();
    void calendarHoldsTheMeetings();
    void calendarFoldsAndEscapes();
    void workbookSheetsMergesAndTexts();
    void timetablePdfPages_data();
    void timetablePdfPages();
    void pagesWithoutMeetingsLeftOut_data();
    void pagesWithoutMeetingsLeftOut();
    void teachingListPdfOneLecturerPerPage();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void toolWritesEveryFormat_data();
    void toolWritesEveryFormat();
    void toolReportsAFailedWrite();
    void workbookPrintsInLibreOffice();
    void semesterTimetableHoldsItsSemester_data();
    void semesterTimetableHoldsItsSemester();
    void toolWritesEverySemester();
    void lecturerPdfNamesTheCourse();
    void pdfCellsHoldTheirWholeText_data();
    void pdfCellsHoldTheirWholeText();
};

// The seven rows name each weekday once. Days below ten stand without a leading zero, as in "4
// September", and the years differ to cover the turn of a year.
void TestOutputDocuments::indonesianDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::newRow("saturday") << QDate(2004, 9, 4) << QStringLiteral("Sabtu, 4 September 2004");
    QTest::newRow("sunday") << QDate(2004, 8, 29) << QStringLiteral("Minggu, 29 Agustus 2004");
    QTest::newRow("monday") << QDate(2005, 1, 3) << QStringLiteral("Senin, 3 Januari 2005");
    QTest::newRow("friday") << QDate(2004, 12, 31) << QStringLiteral("Jumat, 31 Desember 2004");
    QTest::newRow("may") << QDate(2024, 5, 1) << QStringLiteral("Rabu, 1 Mei 2024");
    QTest::newRow("march") << QDate(2024, 3, 14) << QStringLiteral("Kamis, 14 Maret 2024");
    QTest::newRow("october") << QDate(2024, 10, 1) << QStringLiteral("Selasa, 1 Oktober 2024");
}

void TestOutputDocuments::indonesianDates()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(indonesianLongDate(date), text);
}

void TestOutputDocuments::teachingListOfEachLecturer()
{
    TempDatabase db;
    twoLecturers(db, 2);
    // Ani also teaches Statistika on Saturday mornings, and a course without a
    // lecturer record has meetings that belong to nobody's list.
    db.addCourse(QStringLiteral("102"), QStringLiteral("Statistika"), QStringLiteral("2"), QStringLiteral("1"));
    // Lecturer 1 is Ani, so this course joins her list rather than starting another.
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    // Entered last, but in session 1 of the first Saturday, so it must come before Kalkulus, which
    // starts in session 4 that day. This shows that the list is sorted by time and not by entry.
    addMeeting(db, QStringLiteral("10220240"), QStringLiteral("2024-09-07"), 1, 1);
    db.addCourse(QStringLiteral("301"), QStringLiteral("Tanpa Dosen"), QStringLiteral("2"), QStringLiteral("5"));
    // There is no lecturer 99, so the meeting of this offer must not appear, and the query still
    // gives two lists.
    db.addOffer(QStringLiteral("301"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("99"));
    addMeeting(db, QStringLiteral("30120240"), QStringLiteral("2024-09-07"), 6, 1);

    const QVector<TeachingList> lists = queryTeachingLists(db.db());
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists[0].namaDn, QStringLiteral("Ani"));
    QCOMPARE(termText(lists[0].tahun, lists[0].semesterDigit), QStringLiteral("Tahun 2024 Semester GANJIL"));
    // Joins the fields of each line with a bar, so a wrong line shows whole in the failure
    // message.
    const auto joined = [](const TeachingList &list) {
        QStringList out;
        for (const QStringList &line : teachingListLines(list))
            out << line.join(QLatin1Char('|'));
        return out;
    };
    // The running number goes through the lecturer's whole list, over both courses, while the last
    // field counts the meetings of one course. The time runs from the start of a meeting's first
    // session to the end of its second: sessions 4-5 give 14:00 to 17:00.
    QCOMPARE(joined(lists[0]),
        (QStringList {
            QStringLiteral("1|Sabtu|Sabtu, 7 September 2024|09:00 \u2013 11:40|Statistika|1|1"),
            QStringLiteral("2|Sabtu|Sabtu, 7 September 2024|14:00 \u2013 17:00|Kalkulus|1|1"),
            QStringLiteral("3|Sabtu|Sabtu, 14 September 2024|14:00 \u2013 17:00|Kalkulus|1|2"),
        }));
    QCOMPARE(joined(lists[1]),
        (QStringList {
            QStringLiteral("1|Minggu|Minggu, 8 September 2024|09:00 \u2013 11:40|Basis Data|3|1"),
            QStringLiteral("2|Minggu|Minggu, 15 September 2024|09:00 \u2013 11:40|Basis Data|3|2"),
        }));
    // The titles stand in the order of the seven fields in the lines above.
    QCOMPARE(teachingListHeader(),
        (QStringList {QStringLiteral("No."), QStringLiteral("Hari"), QStringLiteral("Tanggal"), QStringLiteral("Jam"),
            QStringLiteral("Mata Kuliah"), QStringLiteral("Semester"), QStringLiteral("Pertemuan ke")}));
}

// A cell that begins with =, +, -, @, a tab or a carriage return gets an apostrophe in front, so
// that a spreadsheet takes it as text. The rows pair such cells with the field expected, and add
// some that need no apostrophe.
void TestOutputDocuments::csvKeepsFormulasAsText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field");
    QTest::newRow("equals") << QStringLiteral("=1+2") << QStringLiteral("'=1+2");
    QTest::newRow("plus") << QStringLiteral("+62 811") << QStringLiteral("'+62 811");
    QTest::newRow("minus") << QStringLiteral("-5") << QStringLiteral("'-5");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    QTest::newRow("tab") << QStringLiteral("\tx") << QStringLiteral("'\tx");
    // The apostrophe is added first and the quotes go around both, so it stands inside them.
    QTest::newRow("carriage return, quoted") << QStringLiteral("\rx") << QStringLiteral("\"'\rx\"");
    // The commas require quotes around the field, and the quotes inside it are then doubled.
    QTest::newRow("formula with comma, quoted")
        << QStringLiteral("=HYPERLINK(\"a\",\"b\")") << QStringLiteral("\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\"");
    // A leading blank is kept by quoting the field; it is no reason for an apostrophe.
    QTest::newRow("entry keeps its blank")
        << QStringLiteral(" 1- 14:00-15:20") << QStringLiteral("\" 1- 14:00-15:20\"");
    // Only the first character decides, so a minus inside a name changes nothing.
    QTest::newRow("inner minus") << QStringLiteral("Basis-Data") << QStringLiteral("Basis-Data");
    QTest::newRow("empty") << QString() << QString();
}

void TestOutputDocuments::csvKeepsFormulasAsText()
{
    QFETCH(QString, cell);
    QFETCH(QString, field);
    // First the single field, apart from any grid.
    QCOMPARE(csvField(cell), field);

    // Through the whole export: a course named like a formula.
    TempDatabase db;
    // Course 101 is Kalkulus. The empty row names it "x" instead, so the course still has a name
    // in the grid.
    twoLecturers(db, 1);
    db.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = ? WHERE KODE_MK = '101'"),
        {cell.isEmpty() ? QStringLiteral("x") : cell});
    const TimetableDocument doc = courseDocument(db.db(), QStringLiteral("2024"), QStringLiteral("0"));
    const QStringList lines = gridToCsv(doc.grid).split(QStringLiteral("\r\n"));
    QVERIFY(lines.size() > 3);
    // Two header rows come before the first course, so its line is the third, and the name is its
    // first field. The rows with an empty cell or a carriage return are checked through csvField()
    // alone.
    if (!cell.isEmpty() && !cell.contains(QLatin1Char('\r')))
        QVERIFY2(lines.at(2).startsWith(field + QLatin1Char(',')), qPrintable(lines.at(2)));
}

void TestOutputDocuments::calendarHoldsTheMeetings()
{
    TempDatabase db;
    twoLecturers(db, 3);
    const QVector<TeachingList> lists = queryTeachingLists(db.db());
    // Groups the lists by lecturer, since each lecturer gets a calendar file of their own.
    const QVector<QVector<TeachingList>> byLecturer = listsByLecturer(lists);
    QCOMPARE(byLecturer.size(), 2);
    // The file name joins the lecturer's number and name.
    QCOMPARE(calendarFileName(byLecturer[0].first()), QStringLiteral("1-Ani.ics"));

    // A fixed stamp in UTC, which comes back below in every DTSTAMP.
    const QByteArray ics = calendarOf(byLecturer[0], QDateTime(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC));
    const QStringList lines = unfolded(ics);
    QCOMPARE(lines.first(), QStringLiteral("BEGIN:VCALENDAR"));
    QCOMPARE(lines.last(), QStringLiteral("END:VCALENDAR"));
    QVERIFY(lines.contains(QStringLiteral("VERSION:2.0")));
    QVERIFY(lines.contains(QStringLiteral("BEGIN:VTIMEZONE")));
    QVERIFY(lines.contains(QStringLiteral("TZID:Asia/Jakarta")));
    QVERIFY(lines.contains(QStringLiteral("TZOFFSETTO:+0700")));
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^PRODID:."))).size() == 1);

    // One event per meeting, in Jakarta time, from the first session's start to the second's end.
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 3);
    // Three weekends give three Saturdays for Ani. Her meetings take sessions 4 and 5, so they
    // start at 14:00.
    QCOMPARE(valuesOf(lines, QStringLiteral("DTSTART;TZID=Asia/Jakarta")),
        (QStringList {
            QStringLiteral("20240907T140000"), QStringLiteral("20240914T140000"), QStringLiteral("20240921T140000")}));
    // The end is that of session 5, 17:00, and not that of session 4, which would be 15:20.
    QCOMPARE(valuesOf(lines, QStringLiteral("DTEND;TZID=Asia/Jakarta")),
        (QStringList {
            QStringLiteral("20240907T170000"), QStringLiteral("20240914T170000"), QStringLiteral("20240921T170000")}));
    // This counts over all lines, not only those inside events. Three means that no line outside
    // the events uses this form of DTSTART.
    QCOMPARE(lines.filter(QStringLiteral("DTSTART;TZID=Asia/Jakarta:")).size(), 3);
    QCOMPARE(valuesOf(lines, QStringLiteral("SUMMARY")), QStringList(3, QStringLiteral("Kalkulus")));
    // The comma is a separator in calendar texts, so it comes escaped with a backslash. The 3 is
    // the number of meetings the course has.
    QCOMPARE(
        valuesOf(lines, QStringLiteral("DESCRIPTION")).first(), QStringLiteral("Pertemuan 1 dari 3\\, semester 1"));
    // The trailing Z marks the stamp as UTC, unlike the starts and ends, which are in Jakarta
    // time.
    QCOMPARE(valuesOf(lines, QStringLiteral("DTSTAMP")), QStringList(3, QStringLiteral("20261220T080000Z")));

    // The same timetable exported again later keeps every UID; no two events share one.
    const QStringList uids = valuesOf(lines, QStringLiteral("UID"));
    // A set drops duplicates, so a size of 3 means that the three identifiers differ.
    QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), 3);
    // Reads the timetable afresh and uses another stamp. Identifiers that depended on the time of
    // export would change here, and a calendar program would then show each meeting twice after a
    // second import.
    const QStringList again = unfolded(
        calendarOf(queryTeachingLists(db.db()).mid(0, 1), QDateTime(QDate(2027, 1, 5), QTime(9, 30), Qt::UTC)));
    QCOMPARE(valuesOf(again, QStringLiteral("UID")), uids);
}

void TestOutputDocuments::calendarFoldsAndEscapes()
{
    TempDatabase db;
    twoLecturers(db, 1);
    // 50 characters, most of them two octets in UTF-8, and every character the text escapes.
    const QString name = QStringLiteral("Ékonomi; Pembangunan, \\ Ūlang ") + QString(20, QChar(0x00E9));
    // 22 of the 50 characters take two octets, which makes 72. Three escaping backslashes and
    // "SUMMARY:" bring the line to 83 octets, more than the 75 a line may have, so it must be
    // folded.
    QCOMPARE(name.size(), 50);
    db.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = ? WHERE KODE_MK = '101'"), {name});
    // The first list is Ani's, who teaches the renamed course.
    const QByteArray ics = calendarOf(queryTeachingLists(db.db()).mid(0, 1), QDateTime::currentDateTimeUtc());

    QVERIFY(ics.endsWith("\r\n"));
    // Equal counts mean that each line feed has a carriage return before it.
    QVERIFY2(!ics.contains(QByteArray("\n")) || ics.count('\n') == ics.count("\r\n"), "every line ends in CRLF");
    bool folded = false;
    for (const QByteArray &physical : ics.split('\n')) {
        // Splitting at the line feed leaves the carriage return on the line. It is taken off
        // because the limit of 75 octets does not include the line end.
        const QByteArray line = physical.endsWith('\r') ? physical.chopped(1) : physical;
        QVERIFY2(line.size() <= 75, line.constData());
        // Each physical line is whole UTF-8: no character cut in two by a fold.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder is new for each line, so the second half of a cut character counts as an
        // error instead of completing the line before. Decoding takes place when the result
        // becomes a QString, which is why the error is asked for afterwards and the text itself is
        // not used.
        const QString text = decoder(line);
        QVERIFY2(!decoder.hasError(), line.constData());
        Q_UNUSED(text);
        // A line that begins with a blank continues the one before it.
        folded = folded || line.startsWith(' ');
    }
    // Without at least one fold the checks in the loop would have shown nothing about folding.
    QVERIFY(folded);
    const QStringList summaries = valuesOf(unfolded(ics), QStringLiteral("SUMMARY"));
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(summaries.first(), QStringLiteral("Ékonomi\\; Pembangunan\\, \\\\ Ūlang ") + QString(20, QChar(0x00E9)));
    // Both kinds of line end become the two characters \n, and a CRLF gives one of them, not two.
    QCOMPARE(icsEscaped(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\\nb\\nc"));
}

void TestOutputDocuments::workbookSheetsMergesAndTexts()
{
    TempDatabase db;
    twoLecturers(db, 2);
    // A course named like a formula stays text.
    db.exec(QStringLiteral("UPDATE MATA_KULIAH SET NAMA_MK = '=1+1' WHERE KODE_MK = '201'"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jadwal.xlsx"));
    const TimetableWorkbook book = loadTimetableWorkbook(db.db(), Term {QStringLiteral("2024"), QStringLiteral("0")});
    // saveDocument() opens the target and hands it to the function, which writes the workbook into
    // it.
    saveDocument(path, [&book](QIODevice &out) { writeTimetableWorkbook(book, out); });

    const QString workbook = zipMember(path, QStringLiteral("xl/workbook.xml"));
    const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]+)\""));
    QStringList names;
    for (auto it = sheetName.globalMatch(workbook); it.hasNext();)
        names << it.next().captured(1);
    // The order counts too: the checks below read sheet1.xml to sheet3.xml as these three sheets.
    QCOMPARE(names,
        (QStringList {
            QStringLiteral("Jadwal Kuliah"), QStringLiteral("Jadwal Dosen"), QStringLiteral("Daftar Mengajar")}));

    // Sheet cell (r + 1, c - 1) is grid cell (r, c): two title rows above, and row 0 and column 0 of the window are
    // its empty header and hidden column. The course sheet has its lecturers in a column before the dates.
    const QString course = zipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Each course takes two rows, so its name, semester, credit units and lecturer are merged in
    // pairs: rows 5-6 for the first course and 7-8 for the second. E3:H3 is September over its
    // four dates, the 7th, 8th, 14th and 15th.
    for (const char *merge : {"A5:A6", "B5:B6", "C5:C6", "D5:D6", "A7:A8", "B7:B8", "C7:C8", "E3:H3"})
        QVERIFY2(course.contains(QStringLiteral("<mergeCell ref=\"%1\"/>").arg(QLatin1String(merge))), merge);
    // Four label columns and four header rows stay in place, so E5, the first meeting cell, is the
    // first that scrolls.
    QVERIFY(course.contains(QStringLiteral("xSplit=\"4\" ySplit=\"4\" topLeftCell=\"E5\"")));
    QVERIFY(course.contains(QStringLiteral("state=\"frozen\"")));
    QVERIFY(course.contains(QRegularExpression(QStringLiteral("<col min=\"1\" max=\"1\" width=\"[0-9.]+\""))));
    // No cell holds a formula, although one course is named like one.
    QVERIFY(!course.contains(QStringLiteral("<f>")));
    // Numbers as numbers: Kalkulus's semester and credit units; the day of a date column is its date.
    QVERIFY(course.contains(QRegularExpression(QStringLiteral("<c r=\"B5\" s=\"[0-9]+\"><v>1</v></c>"))));
    QVERIFY(course.contains(QRegularExpression(QStringLiteral("<c r=\"C5\" s=\"[0-9]+\"><v>3</v></c>"))));
    // The date is stored as a serial day number. 1 January 2024 is 45292, and 7 September comes
    // 250 days later, which gives 45542.
    QVERIFY(course.contains(QRegularExpression(QStringLiteral("<c r=\"E4\" s=\"[0-9]+\"><v>45542</v></c>"))));
    // Either way of storing a text is accepted, in the shared table or in the cell itself, but not
    // a number.
    QVERIFY(course.contains(QRegularExpression(QStringLiteral("<c r=\"E5\" s=\"[0-9]+\" t=\"(s|inlineStr)\">"))));
    // On paper: landscape A4, the dates over as many pages across as a month takes, header
    // rows and label columns on every page, ruled.
    QVERIFY(course.contains(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>")));
    // A height of 0 pages means as many as the rows need; only the width is fitted.
    QVERIFY(
        course.contains(QStringLiteral("<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\"/>")));
    QVERIFY(course.contains(QStringLiteral("<printOptions gridLines=\"1\"/>")));
    // The repeated columns A to D and rows 1 to 4 are the same ones that stay in place on screen.
    QVERIFY(workbook.contains(QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'Jadwal "
                                             "Kuliah'!$A:$D,'Jadwal Kuliah'!$1:$4</definedName>")));
    const QString lecturer = zipMember(path, QStringLiteral("xl/worksheets/sheet2.xml"));
    // A lecturer takes a block of eight rows, so Ani has rows 5 to 12 and Budi 13 to 20. Two label
    // columns stand before the dates, which begin at C.
    QVERIFY(lecturer.contains(QStringLiteral("<mergeCell ref=\"A5:A12\"/>")));
    QVERIFY(lecturer.contains(QStringLiteral("<mergeCell ref=\"A13:A20\"/>")));
    QVERIFY(lecturer.contains(QStringLiteral("xSplit=\"2\" ySplit=\"4\" topLeftCell=\"C5\"")));
    // A row whose cells take two lines is two lines high (LibreOffice fits no row to its
    // texts); a row of one-line cells keeps the default height.
    const auto heightOfRowWith = [](const QString &sheet, const QString &text) {
        // The match ends at the first closing tag, and the dot also matches line feeds because
        // cell texts may contain them.
        static const QRegularExpression row(
            QStringLiteral("<row [^>]*>.*?</row>"), QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression height(QStringLiteral("ht=\"([0-9.]+)\" customHeight=\"1\""));
        for (auto it = row.globalMatch(sheet); it.hasNext();) {
            const QString found = it.next().captured(0);
            if (found.contains(QStringLiteral(">%1</t>").arg(text)))
                return height.match(found).hasMatch() ? height.match(found).captured(1).toDouble() : 0.0;
        }
        return -1.0;
    };
    // The time and the course name stand on two lines in one cell, which asks for a row of 30
    // points.
    QCOMPARE(heightOfRowWith(lecturer, QStringLiteral("14:00-15:20\nKalkulus")), 30.0);
    QCOMPARE(heightOfRowWith(course, QStringLiteral(" 1- 14:00-15:20")), 0.0);
    // The teaching list: number, date and meeting number typed, in portrait.
    const QString teaching = zipMember(path, QStringLiteral("xl/worksheets/sheet3.xml"));
    // The teaching list has three rows above its first line, so number 1 stands in A4 and the date
    // of that line in C4.
    QVERIFY(teaching.contains(QRegularExpression(QStringLiteral("<c r=\"A4\" s=\"[0-9]+\"><v>1</v></c>"))));
    QVERIFY(teaching.contains(QRegularExpression(QStringLiteral("<c r=\"C4\" s=\"[0-9]+\"><v>45542</v></c>"))));
    QVERIFY(teaching.contains(QStringLiteral("orientation=\"portrait\"")));

    const QString strings = workbookTexts(path);
    // The text is looked for together with the ends of the tags around it, so a cell must hold
    // exactly this text and not merely contain it.
    for (const char *text : {"Kalkulus", "=1+1", "M A T A  K U L I A H", "D O S E N", "September", " 1- 14:00-15:20",
             "Session -  4", "14:00-15:20\nKalkulus", "Pertemuan ke", "Tahun 2024 Semester GANJIL",
             "09:00 \u2013 11:40", "Jadwal Kuliah \u2014 Tahun 2024 Semester GANJIL",
             "Hari kuliah pertama Sabtu, 7 September 2024, terakhir Minggu, 15 September 2024"})
        QVERIFY2(strings.contains(QStringLiteral(">%1</t>").arg(QString::fromUtf8(text))), text);
    // Bold header rows: the month cell's style uses a bold font.
    const QString styles = zipMember(path, QStringLiteral("xl/styles.xml"));
    QVERIFY(styles.contains(QStringLiteral("<b/>")));
}

void TestOutputDocuments::timetablePdfPages_data()
{
    QTest::addColumn<bool>("lecturerView");
    QTest::newRow("course") << false;
    QTest::newRow("lecturer") << true;
}

void TestOutputDocuments::timetablePdfPages()
{
    QFETCH(bool, lecturerView);
    TempDatabase db;
    // Twenty weekends give 40 dates, too many for the width of one page.
    twoLecturers(db, 20);
    // Enough courses and lecturers that rows go on over more than one page, each
    // with one meeting on the first Saturday.
    for (int i = 0; i < 24; ++i) {
        // Courses 500 to 523 and lecturers 10 to 33 stay clear of the numbers twoLecturers() uses.
        // Each course has a lecturer of its own, so both views grow longer.
        const QString mk = QString::number(500 + i);
        const QString dn = QString::number(10 + i);
        db.addCourse(mk, QStringLiteral("Mata Kuliah %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("2"),
            QStringLiteral("5"));
        db.addLecturer(dn, QStringLiteral("Dosen %1").arg(i, 2, 10, QLatin1Char('0')));
        db.addOffer(mk, QStringLiteral("2024"), QStringLiteral("0"), dn, 10);
        // Session 6 on the first Saturday falls on a date that exists already, so these meetings
        // add rows but no date columns.
        addMeeting(db, mk + QStringLiteral("20240"), QStringLiteral("2024-09-07"), 6, 1);
    }
    const TimetableDocument doc = lecturerView
        ? lecturerDocument(db.db(), Term {QStringLiteral("2024"), QStringLiteral("0")})
        : courseDocument(db.db(), QStringLiteral("2024"), QStringLiteral("0"));
    const auto pages = layoutFor<TimetablePages>(timetablePageLayout(), doc);
    QVERIFY(pages.pageCount() > 2);

    // Every page repeats the month and day rows and the label columns; every row
    // and date is on some page; a pair or block never ends a page half-way.
    const int group = lecturerView ? 8 : 2;
    // The columns before it are labels: two in the lecturer view, so dates start at column 3, and
    // three in the course view, so they start at column 4.
    const int firstDate = doc.firstDateColumn();
    QSet<int> rowsSeen, datesSeen;
    bool twoBands = false, twoRowPages = false;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QVector<int> rows = pages.rowsOf(i);
        const QVector<int> columns = pages.columnsOf(i);
        // Grid rows 1 and 2 are the month and the day row; the body starts at row 3.
        QCOMPARE(rows.mid(0, 2), (QVector<int> {1, 2}));
        QCOMPARE(columns.mid(0, firstDate - 1), lecturerView ? (QVector<int> {1, 2}) : (QVector<int> {1, 2, 3}));
        const QVector<int> body = rows.mid(2);
        QVERIFY(!body.isEmpty());
        // Groups begin at row 3 and then every 2 or 8 rows. In the course view a page may start at
        // row 3, 5 or 7, but not at 4.
        QCOMPARE((body.first() - 3) % group, 0);
        // A group ends where the row less 2 is a multiple of its size: rows 3 to 10 make one
        // lecturer block, and 10 - 2 is 8. The last page may end at the last used row instead.
        QVERIFY(body.last() == doc.lastUsedRow() || (body.last() - 2) % group == 0);
        for (int r : body)
            rowsSeen.insert(r);
        for (int c : columns.mid(firstDate - 1))
            datesSeen.insert(c);
        // Some page must end at another date than the first page does, and some page at another
        // row. This shows that the table is split both ways.
        twoBands = twoBands || columns.last() != pages.columnsOf(0).last();
        twoRowPages = twoRowPages || body.last() != pages.rowsOf(0).last();
    }
    // Guards the test data: if all fitted in one direction, the checks on repeated labels and
    // headers would prove little.
    QVERIFY(twoBands && twoRowPages);
    // Rows 3 to the last used one make that row number less 2. Together with the check on the
    // dates it shows that no page break loses a row or a column.
    QCOMPARE(rowsSeen.size(), doc.lastUsedRow() - 2);
    // Twenty Saturdays and twenty Sundays.
    QCOMPARE(datesSeen.size(), 40);

    // The PDF itself, as poppler reads it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jadwal.pdf"));
    saveDocument(path, [&doc](QIODevice &out) { writeTimetablePdf(doc, kPrinted, out); });
    const QStringList texts = pdfPages(path);
    // The file must have the pages worked out above, which ties the checks on rows and columns to
    // the real PDF.
    QCOMPARE(texts.size(), pages.pageCount());
    for (int i = 0; i < texts.size(); ++i) {
        const QString &t = texts[i];
        QVERIFY2(
            t.contains(lecturerView ? QStringLiteral("Jadwal Dosen") : QStringLiteral("Jadwal Kuliah")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Tahun 2024 Semester GANJIL")));
        // The twentieth Saturday is 19 weeks after 7 September, on 18 January 2025, so the last
        // day of teaching is the Sunday after it.
        QVERIFY(t.contains(
            QStringLiteral("Hari kuliah pertama Sabtu, 7 September 2024, terakhir Minggu, 19 Januari 2025")));
        // Pages count from 1 over the whole timetable, in contrast to the teaching list, which
        // counts for each lecturer.
        QVERIFY(t.contains(QStringLiteral("Halaman %1 dari %2").arg(i + 1).arg(texts.size())));
        // This is kPrinted written out; the current date would make the result change from day to
        // day.
        QVERIFY(t.contains(QStringLiteral("Dicetak 20 Desember 2026")));
        // The month row of every page, in Indonesian.
        QVERIFY2(t.contains(QRegularExpression(QStringLiteral("September|Oktober|November|Desember|Januari"))),
            qPrintable(t));
        if (!lecturerView)
            QVERIFY(t.contains(QStringLiteral("SEMESTER")));
    }
    // Text extraction folds runs of blanks into one.
    QVERIFY(texts.first().contains(
        QRegularExpression(lecturerView ? QStringLiteral("Session -\\s+4") : QStringLiteral("Kalkulus"))));
    if (!lecturerView) {
        // The lecturer's name under the course name: the next line that holds a name.
        const QStringList lines = texts.first().split(QLatin1Char('\n'));
        const int at = int(lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Kalkulus\\b.*"))));
        QVERIFY(at >= 0);
        int next = at + 1;
        // Skips lines that do not begin with a letter, such as those with only times. If none
        // follows, value() gives an empty text and the check fails with a message instead of
        // reading past the end.
        while (next < lines.size() && !lines[next].contains(QRegularExpression(QStringLiteral("^\\s*[A-Za-z]"))))
            ++next;
        QVERIFY2(lines.value(next).trimmed().startsWith(QStringLiteral("Ani")), qPrintable(lines.value(next)));
    }
    // The last page must reach the last dates, which lie in January.
    QVERIFY(texts.last().contains(QStringLiteral("Januari")));
}

void TestOutputDocuments::pagesWithoutMeetingsLeftOut_data()
{
    QTest::addColumn<QString>("lastDay");
    QTest::addColumn<bool>("leftOut");
    // The meetings run until 19 January 2025. A last day of 28 June 2025 lies after them and keeps
    // all pages; 5 October 2024 lies before most of them, so pages without meetings go.
    QTest::newRow("a timetable within its term: every page") << "2025-06-28" << false;
    QTest::newRow("a timetable past its last day: pages with meetings") << "2024-10-05" << true;
}

// Two courses meet every weekend; 24 more once, on the first Saturday, so that the
// later dates of their rows hold nothing.
void TestOutputDocuments::pagesWithoutMeetingsLeftOut()
{
    QFETCH(QString, lastDay);
    QFETCH(bool, leftOut);
    TempDatabase db;
    twoLecturers(db, 20);
    for (int i = 0; i < 24; ++i) {
        const QString mk = QString::number(500 + i);
        // The two-digit number keeps one name from being the start of another: "Mata Kuliah 01" is
        // not part of "Mata Kuliah 10". The check of names on each page at the end relies on that.
        db.addCourse(mk, QStringLiteral("Mata Kuliah %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("2"),
            QStringLiteral("5"));
        // All of them belong to lecturer 1; the course view needs no more lecturers to grow long.
        db.addOffer(mk, QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"), 10);
        addMeeting(db, mk + QStringLiteral("20240"), QStringLiteral("2024-09-07"), 6, 1);
    }
    // The record of the run gives the term's first and last day, and the last day comes from the
    // data row. The document is then expected to set leaveOutEmptyPages from it.
    db.exec(QStringLiteral("INSERT INTO PROSES_JADUAL (TAHUN, SEMESTER, AWAL_KULIAH, AKHIR_KULIAH, WAKTU_PROSES) "
                           "VALUES ('2024', '0', '2024-09-07', ?, '2024-09-01 08:00:00')"),
        {lastDay});
    const TimetableDocument doc = courseDocument(db.db(), QStringLiteral("2024"), QStringLiteral("0"));
    QCOMPARE(doc.leaveOutEmptyPages, leftOut);
    const auto pages = layoutFor<TimetablePages>(timetablePageLayout(), doc);

    // Every meeting is on a page; a page without one is there only when nothing is left out.
    QSet<quint64> meetings, shown;
    // Collects the filled cells below the headers and right of the labels. Row and column are
    // packed into one number, with the row in the upper 32 bits, so that sets of cells can be
    // compared.
    doc.grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r >= doc.firstBodyRow() && c >= doc.firstDateColumn() && !text.isEmpty())
            meetings.insert((quint64(r) << 32) | quint32(c));
    });
    int empty = 0;
    for (int i = 0; i < pages.pageCount(); ++i) {
        bool any = false;
        for (int r : pages.rowsOf(i))
            for (int c : pages.columnsOf(i))
                if (meetings.contains((quint64(r) << 32) | quint32(c))) {
                    shown.insert((quint64(r) << 32) | quint32(c));
                    any = true;
                }
        // Counts the pages on which no cell holds a meeting.
        empty += any ? 0 : 1;
    }
    // Holds in both cases: leaving pages out must not lose a meeting.
    QCOMPARE(shown, meetings);
    // When all pages are kept, there must be empty ones, since 24 courses have nothing after the
    // first Saturday. Otherwise the data would not test the leaving out.
    if (leftOut)
        QCOMPARE(empty, 0);
    else
        QVERIFY(empty > 0);
    // Left out, a page of later dates lists only the courses that meet on them: no
    // course pair without a meeting on the page's dates.
    int idlePairs = 0, laterPages = 0;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QVector<int> columns = pages.columnsOf(i);
        const QVector<int> rows = pages.rowsOf(i);
        // A page without the first date column shows later dates only.
        laterPages += columns.contains(doc.firstDateColumn()) ? 0 : 1;
        for (int r : rows) {
            // Visits the first row of each course pair; the second is looked at together with it.
            if (r < doc.firstBodyRow() || (r - doc.firstBodyRow()) % 2 != 0)
                continue;
            // A pair meets on the page if either of its two rows has a meeting on one of the
            // page's dates.
            bool meets = false;
            for (int c : columns)
                meets = meets || meetings.contains((quint64(r) << 32) | quint32(c))
                    || meetings.contains((quint64(r + 1) << 32) | quint32(c));
            idlePairs += meets ? 0 : 1;
        }
    }
    // Without pages of later dates, a count of zero idle pairs would say nothing.
    QVERIFY(laterPages > 0);
    if (leftOut)
        QCOMPARE(idlePairs, 0);
    else
        QVERIFY(idlePairs > 0);

    // The PDF has the pages laid out, and they count themselves.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jadwal.pdf"));
    saveDocument(path, [&doc](QIODevice &out) { writeTimetablePdf(doc, kPrinted, out); });
    const QStringList texts = pdfPages(path);
    QCOMPARE(texts.size(), pages.pageCount());
    // The same number replaces both marks, so the last page must read as n of n.
    QVERIFY2(
        texts.last().contains(QStringLiteral("Halaman %1 dari %1").arg(pages.pageCount())), qPrintable(texts.last()));
    // Each page names the courses of its rows, and only those.
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QVector<int> rows = pages.rowsOf(i);
        for (int r = doc.firstBodyRow(); r <= doc.lastUsedRow(); r += 2) {
            const QString name = doc.grid.text(r, 1);
            QVERIFY(!name.isEmpty());
            // Compares both ways: a name must be there when its row is on the page, and must be
            // missing when it is not.
            QVERIFY2(texts[i].contains(name) == rows.contains(r),
                qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(name)));
        }
    }
}

void TestOutputDocuments::teachingListPdfOneLecturerPerPage()
{
    TempDatabase db;
    twoLecturers(db, 3);
    const QVector<TeachingList> lists = queryTeachingLists(db.db());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daftar.pdf"));
    saveDocument(path, [&lists](QIODevice &out) { writeTeachingListPdf(lists, kPrinted, out); });
    const QStringList texts = pdfPages(path);
    QCOMPARE(texts.size(), 2);
    // Ani's page must not name Budi, and Budi's page must not name Ani's course, so no line strays
    // to the other page.
    QVERIFY(texts[0].contains(QStringLiteral("Ani")) && !texts[0].contains(QStringLiteral("Budi")));
    QVERIFY(texts[1].contains(QStringLiteral("Budi")) && !texts[1].contains(QStringLiteral("Kalkulus")));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(texts[i].contains(QStringLiteral("Daftar Mengajar")));
        QVERIFY(texts[i].contains(QStringLiteral("Tahun 2024 Semester GANJIL")));
        QVERIFY(texts[i].contains(QStringLiteral("Pertemuan ke")));
        // Each lecturer's pages are counted on their own.
        QVERIFY(texts[i].contains(QStringLiteral("Halaman 1 dari 1")));
    }
    // The third line of Ani's list: running number 3, the date of the third Saturday, semester 1
    // and meeting 3. The blanks between columns vary with the layout, so any number of them is
    // accepted.
    QVERIFY(texts[0].contains(QRegularExpression(
        QStringLiteral("3\\s+Sabtu\\s+Sabtu, 21 September 2024\\s+14:00 \u2013 17:00\\s+Kalkulus\\s+1\\s+3"))));

    // A list longer than a page goes on, with its column titles, on the next page.
    for (int i = 4; i <= 60; ++i)
        addMeeting(db, QStringLiteral("10120240"), QDate(2024, 9, 7).addDays(7 * (i - 1)).toString(Qt::ISODate), 4, i);
    // Ani now has 60 meetings and Budi still three, so only her part grows beyond one page.
    const QVector<TeachingList> longer = queryTeachingLists(db.db());
    const auto pages = layoutFor<TeachingListPages>(teachingListPageLayout(), longer);
    // More than two pages means that Ani has at least two, since Budi starts on a page of his own.
    QVERIFY(pages.pageCount() > 2);
    saveDocument(path, [&longer](QIODevice &out) { writeTeachingListPdf(longer, kPrinted, out); });
    const QStringList more = pdfPages(path);
    QCOMPARE(more.size(), pages.pageCount());
    // The name on a continued page carries this addition, and the column titles are repeated.
    QVERIFY(more[1].contains(QStringLiteral("Ani (lanjutan)")));
    QVERIFY(more[1].contains(QStringLiteral("Pertemuan ke")));
    QVERIFY(more.last().contains(QStringLiteral("Budi")));
    // Budi has the last page alone, so all the others are Ani's and are counted up to this number.
    const int aniPages = int(more.size()) - 1;
    for (int i = 0; i < aniPages; ++i)
        QVERIFY2(more[i].contains(QStringLiteral("Halaman %1 dari %2").arg(i + 1).arg(aniPages)), qPrintable(more[i]));
    QVERIFY(more.last().contains(QStringLiteral("Halaman 1 dari 1")));
}

void TestOutputDocuments::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder is a file") << QStringLiteral("not a folder");
    QTest::newRow("writer fails half-way") << QStringLiteral("half-way");
    // The row is added only for ordinary users, because the permissions would not stop the
    // superuser and the save would succeed.
    if (geteuid() != 0) // the superuser writes into read-only folders
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
}

void TestOutputDocuments::failedWriteLeavesNothing()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // An older file of the same name must survive a failed save.
    const QString old = QDir(folder).filePath(QStringLiteral("jadwal.pdf"));
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QString target = old;
    // The usual writer succeeds by itself; in two of the three cases the failure has to come from
    // the target.
    DocumentWriter write = [](QIODevice &out) { writeAll(out, QByteArray(5000, 'x')); };
    if (how == QLatin1String("not a folder")) {
        // Treats the existing file as a folder, so the target cannot be created.
        target = old + QStringLiteral("/jadwal.pdf");
    } else if (how == QLatin1String("half-way")) {
        write = [](QIODevice &out) {
            // Some data is written before the exception, so a save that wrote straight into the
            // target would have spoiled the older file by then.
            writeAll(out, QByteArray(5000, 'x'));
            throw OutputError(QStringLiteral("disk full"));
        };
    } else {
        // Reading and entering the folder stay allowed, but no file can be created in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    QString message;
    // A save that does not throw leaves the message empty, and the check of its beginning then
    // fails.
    try {
        saveDocument(target, write);
    } catch (const OutputError &e) {
        message = e.text();
    }
    // Write permission is given back before the checks, because a failing check leaves the
    // function at once and the temporary folder could not be removed.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(message.startsWith(QStringLiteral("File tidak dapat disimpan:")), qPrintable(message));
    // The message names the file as the platform writes paths.
    QVERIFY(message.contains(QDir::toNativeSeparators(target)));
    // Hidden files are listed too, so a temporary file left behind by the failed save would show.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("jadwal.pdf")});
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The older content must still be there, neither emptied nor replaced in part.
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void TestOutputDocuments::toolWritesEveryFormat_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("expect");
    // The course view is told its year and semester, while the lecturer view goes without them.
    const QStringList course {"--view", "course", "--year", "2024", "--semester", "GANJIL"};
    const QStringList lecturer {"--view", "lecturer"};
    QTest::newRow("course pdf") << course + QStringList {"--format", "pdf"} << "jadwal.pdf"
                                << "Jadwal Kuliah";
    QTest::newRow("lecturer pdf") << lecturer + QStringList {"--format", "pdf"} << "jadwal.pdf"
                                  << "Jadwal Dosen";
    QTest::newRow("course xlsx") << course + QStringList {"--format", "xlsx"} << "jadwal.xlsx"
                                 << "Jadwal Kuliah";
    // The workbook holds the same sheets for either view, so the course sheet is looked for here
    // too.
    QTest::newRow("lecturer xlsx") << lecturer + QStringList {"--format", "xlsx"} << "jadwal.xlsx"
                                   << "Jadwal Kuliah";
    QTest::newRow("course csv") << course + QStringList {"--format", "csv"} << "jadwal.csv"
                                << "Kalkulus";
    QTest::newRow("teaching pdf") << QStringList {"--view", "teaching", "--format", "pdf"} << "daftar.pdf"
                                  << "Daftar Mengajar";
    // Calendars are one file per lecturer, so the output is a folder, and the text expected is the
    // list of its files.
    QTest::newRow("teaching ics") << QStringList {"--view", "teaching", "--format", "ics"} << "kalender"
                                  << "1-Ani.ics|2-Budi.ics";
}

void TestOutputDocuments::toolWritesEveryFormat()
{
    QFETCH(QStringList, options);
    QFETCH(QString, output);
    QFETCH(QString, expect);
    TempDatabase db;
    twoLecturers(db, 2);
    const QString path = QDir(db.folder()).filePath(output);
    // A failed run marks the test as failed with the tool's error output. It cannot leave this
    // function, though, so the checks below still run on whatever is there.
    runProgram(QStringLiteral(ROSTELA_DB_TOOL),
        QStringList {QStringLiteral("export"), db.target()} + options + QStringList {QStringLiteral("--output"), path});
    // The ending of the output name decides how the result is read back; a name without one is the
    // folder of calendars.
    if (output.endsWith(QLatin1String(".pdf"))) {
        const QStringList pages = pdfPages(path);
        QVERIFY(!pages.isEmpty());
        QVERIFY2(pages.first().contains(expect), qPrintable(pages.first()));
        // A teaching list counts the pages of its lecturer, the timetable those of the whole.
        const int count = expect == QLatin1String("Daftar Mengajar") ? 1 : int(pages.size());
        QVERIFY(pages.first().contains(QStringLiteral("Halaman 1 dari %1").arg(count)));
    } else if (output.endsWith(QLatin1String(".xlsx"))) {
        // The lecturer view's workbook finds the course sheet's term in the stored timetable.
        const QString workbook = zipMember(path, QStringLiteral("xl/workbook.xml"));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"%1\"").arg(expect)));
        QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Daftar Mengajar\"")));
    } else if (output.endsWith(QLatin1String(".csv"))) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(expect.toUtf8()));
    } else {
        // The list must match as a whole, so a further file in the folder would fail the test.
        QCOMPARE(QDir(path).entryList(QDir::Files).join(QLatin1Char('|')), expect);
        QFile f(QDir(path).filePath(QStringLiteral("1-Ani.ics")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Two weekends give Ani two meetings and so two events.
        QCOMPARE(f.readAll().count("BEGIN:VEVENT"), 2);
    }
}

void TestOutputDocuments::workbookPrintsInLibreOffice()
{
    TempDatabase db;
    // Twelve weekends make 24 dates, from 7 September to 24 November, which need more than one
    // page across.
    twoLecturers(db, 12);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jadwal.xlsx"));
    const TimetableWorkbook book = loadTimetableWorkbook(db.db(), Term {QStringLiteral("2024"), QStringLiteral("0")});
    saveDocument(path, [&book](QIODevice &out) { writeTimetableWorkbook(book, out); });
    // The office's spreadsheet prints it, with a profile of its own.
    runProgram(QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
            QStringLiteral("-env:UserInstallation=")
                + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
            QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), path});
    // LibreOffice keeps the base name and changes the ending, so jadwal.xlsx becomes jadwal.pdf in
    // the folder given.
    const QStringList pages = pdfPages(dir.filePath(QStringLiteral("jadwal.pdf")));
    // Three pages for the course sheet and at least one for the sheets after it.
    QVERIFY(pages.size() >= 4);
    // The course sheet: its 24 dates over three pages across, each with the title rows,
    // the column titles, the course and its lecturer, and the days in Indonesian.
    for (int i = 0; i < 3; ++i) {
        const QString &page = pages[i];
        for (const char *text : {"Jadwal Kuliah \u2014 Tahun 2024 Semester GANJIL", "K U L I A H", "D O S E N",
                 "Kalkulus", "Ani", "Basis Data", "Budi"})
            // Letter-spaced titles come back without their blanks.
            QVERIFY2(QString(page).remove(QLatin1Char(' ')).contains(QString::fromUtf8(text).remove(QLatin1Char(' '))),
                qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(text)));
    }
    // Dates carry Indonesian day names: 7 September is a Saturday (Sab) and the 8th a Sunday
    // (Min).
    QVERIFY2(pages[0].contains(QStringLiteral("Sab 07")) && pages[0].contains(QStringLiteral("Min 08")),
        qPrintable(pages[0]));
    // The only Saturday that falls on a 23rd is the one in November, in the last weekend, so it
    // must not be on the first page. The Sunday after it has to be on the third.
    QVERIFY(!pages[0].contains(QStringLiteral("Sab 23 ")));
    QVERIFY(pages[2].contains(QStringLiteral("Min 24")));
    QVERIFY(pages[0].contains(QStringLiteral(" 1- 14:00-15:20")));
}

void TestOutputDocuments::semesterTimetableHoldsItsSemester_data()
{
    QTest::addColumn<QString>("semester");
    QTest::addColumn<QStringList>("courses");
    QTest::newRow("semester 1") << "1" << QStringList {"Kalkulus"};
    QTest::newRow("semester 3") << "3" << QStringList {"Basis Data", "Jaringan Komputer"};
    // No course belongs to semester 5, so the grid must show its message for an empty timetable.
    QTest::newRow("no course") << "5" << QStringList {};
}

void TestOutputDocuments::semesterTimetableHoldsItsSemester()
{
    QFETCH(QString, semester);
    QFETCH(QStringList, courses);
    TempDatabase db;
    threeCourses(db, 3);
    const Term term {QStringLiteral("2024"), QStringLiteral("0")};
    // Only semesters with courses offered in the term are listed, each once, although semester 3
    // has two courses.
    QCOMPARE(curriculumSemesters(db.db(), term.year, term.semester), (QStringList {"1", "3"}));
    // The C locale makes the day names English, so the check does not depend on the machine's
    // language.
    const TimetableGrid grid = loadSemesterGrid(db.db(), term.year, term.semester, semester, QLocale::c());
    QCOMPARE(grid.showsEmptyMessage(), courses.isEmpty());

    // One column per course of the semester, from column 3, its lecturer under it.
    QStringList shown;
    // Row 1 holds the course names. Empty ones are passed over, so the list compared has only real
    // courses.
    for (int c = 3; c < grid.columnCount(); ++c)
        if (!grid.text(1, c).isEmpty())
            shown << grid.text(1, c);
    QCOMPARE(shown, courses);

    // Every meeting of the semester in its course's column on its date's row, with the
    // clock times of its whole session pair; nothing else.
    const QStringList stored = db.rows(
        QStringLiteral("SELECT MATA_KULIAH.NAMA_MK, J.TANGGAL, J.PERTEMUAN_KE, MIN(S.MULAI), MAX(S.SELESAI)"
                       " FROM JADUAL_MK AS J JOIN DITAWAR_MK USING (KODE_TAWAR) JOIN MATA_KULIAH USING (KODE_MK)"
                       " JOIN SESSION_KULIAH AS S ON S.SESSION_KE = J.SESSION_KE WHERE MATA_KULIAH.SEMESTER_MK = ?"
                       " GROUP BY 1, 2, 3 ORDER BY 2, 1"),
        {semester});
    // The rows come ordered by date, so the place of a date in this list is also its place among
    // the grid's rows.
    QStringList dates;
    for (const QString &row : stored)
        if (!dates.contains(row.section(QLatin1Char('|'), 1, 1)))
            dates << row.section(QLatin1Char('|'), 1, 1);
    int entries = 0;
    for (int r = 3; r < grid.rowCount(); ++r)
        for (int c = 3; c < grid.columnCount(); ++c)
            entries += grid.text(r, c).isEmpty() ? 0 : 1;
    // The same number of filled cells as stored meetings, together with the check of each meeting
    // below, leaves no room for an extra entry.
    QCOMPARE(entries, stored.size());
    for (const QString &row : stored) {
        const QStringList f = row.split(QLatin1Char('|'));
        // Rows and columns of the body both begin at 3. In semester 3 the first Saturday is the
        // first date and Jaringan Komputer the second course, so its first meeting is at row 3,
        // column 4.
        const int r = 3 + int(dates.indexOf(f[1]));
        const int c = 3 + int(courses.indexOf(f[0]));
        // Columns stand for courses here, so none of them has a date.
        QCOMPARE(grid.columnDate(c), QDate());
        QCOMPARE(
            grid.text(r, 2), QLocale::c().toString(QDate::fromString(f[1], Qt::ISODate), QStringLiteral("ddd dd")));
        // An entry is a blank, the meeting number, "- ", and the start and end of the session pair
        // joined by a hyphen.
        QCOMPARE(grid.text(r, c), QLatin1Char(' ') + f[2] + QStringLiteral("- ") + f[3] + QLatin1Char('-') + f[4]);
    }
    // Jaringan Komputer is in column 4, and the row under the names holds the lecturer.
    if (semester == QLatin1String("3"))
        QCOMPARE(grid.text(2, 4), QStringLiteral("Ani"));

    // The calendar holds the same meetings.
    QByteArray ics;
    QBuffer buffer(&ics);
    buffer.open(QIODevice::WriteOnly);
    writeSemesterCalendar(querySemesterTimetable(db.db(), term.year, term.semester, semester),
        QStringLiteral("Tahun 2024 Semester GANJIL"), QDateTime(QDate(2024, 8, 1), QTime(8, 0), Qt::UTC), buffer);
    const QStringList summaries = valuesOf(unfolded(ics), QStringLiteral("SUMMARY"));
    // One event per meeting. The names are then checked to be courses of this semester only.
    QCOMPARE(summaries.size(), stored.size());
    for (const QString &summary : summaries)
        QVERIFY(courses.contains(summary));
}

void TestOutputDocuments::toolWritesEverySemester()
{
    TempDatabase db;
    threeCourses(db, 2);
    const QString folder = db.folder();
    // Runs the tool for one semester or for all. Without an output name the option is left out,
    // and the document comes back as the standard output returned here.
    auto exportSemester = [&](const QString &semester, const QString &format, const QString &output) {
        QStringList args {QStringLiteral("export"), db.target(), QStringLiteral("--view"), QStringLiteral("semester"),
            QStringLiteral("--semester-mk"), semester, QStringLiteral("--format"), format};
        if (!output.isEmpty())
            args << QStringLiteral("--output") << QDir(folder).filePath(output);
        return runProgram(QStringLiteral(ROSTELA_DB_TOOL), args);
    };

    // Every semester of the term on a page of its own, in one file.
    exportSemester(QStringLiteral("all"), QStringLiteral("pdf"), QStringLiteral("semester.pdf"));
    const QStringList pages = pdfPages(QDir(folder).filePath(QStringLiteral("semester.pdf")));
    // Two semesters have courses, so there are two pages.
    QCOMPARE(pages.size(), 2);
    QVERIFY(
        pages[0].contains(QStringLiteral("Jadwal Kuliah Semester 1")) && pages[0].contains(QStringLiteral("Kalkulus")));
    QVERIFY(!pages[0].contains(QStringLiteral("Basis Data")));
    QVERIFY(pages[1].contains(QStringLiteral("Jadwal Kuliah Semester 3"))
        && pages[1].contains(QStringLiteral("Basis Data")));
    // Semester 3 has a course on Saturdays and one on Sundays, so its page needs both days.
    QVERIFY(pages[1].contains(QStringLiteral("Sab 07")) && pages[1].contains(QStringLiteral("Min 08")));
    QVERIFY(!pages[1].contains(QStringLiteral("Kalkulus")));

    // A sheet for each, and nothing else.
    exportSemester(QStringLiteral("all"), QStringLiteral("xlsx"), QStringLiteral("semester.xlsx"));
    const QString workbook
        = zipMember(QDir(folder).filePath(QStringLiteral("semester.xlsx")), QStringLiteral("xl/workbook.xml"));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Semester 1\"")));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"Semester 3\"")));
    QVERIFY(!workbook.contains(QStringLiteral("Daftar Mengajar")));

    // One semester's calendar, and its CSV on standard output.
    exportSemester(QStringLiteral("3"), QStringLiteral("ics"), QStringLiteral("semester-3.ics"));
    QFile ics(QDir(folder).filePath(QStringLiteral("semester-3.ics")));
    QVERIFY(ics.open(QIODevice::ReadOnly));
    const QStringList summaries = valuesOf(unfolded(ics.readAll()), QStringLiteral("SUMMARY"));
    // Two courses over two weekends make four events, half of them for Basis Data.
    QCOMPARE(summaries.size(), 4);
    QCOMPARE(summaries.count(QStringLiteral("Basis Data")), 2);
    const QByteArray csv = exportSemester(QStringLiteral("3"), QStringLiteral("csv"), QString());
    // The course from semester 1 must be absent, which shows that the choice of semester also
    // applies to the output without a file.
    QVERIFY(csv.contains("Jaringan Komputer") && !csv.contains("Kalkulus"));

    // Each semester's CSV in a folder.
    exportSemester(QStringLiteral("all"), QStringLiteral("csv"), QStringLiteral("csv"));
    // With all semesters the output name is taken as a folder, and each file is named after its
    // semester, the year and the term in small letters.
    QCOMPARE(QDir(QDir(folder).filePath(QStringLiteral("csv"))).entryList(QDir::Files),
        (QStringList {"jadwal-semester-1-2024-ganjil.csv", "jadwal-semester-3-2024-ganjil.csv"}));
}

void TestOutputDocuments::lecturerPdfNamesTheCourse()
{
    TempDatabase db;
    threeCourses(db, 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dosen.pdf"));
    const TimetableDocument doc = lecturerDocument(db.db(), Term {QStringLiteral("2024"), QStringLiteral("0")});
    saveDocument(path, [&doc](QIODevice &out) { writeTimetablePdf(doc, kPrinted, out); });
    // value() gives an empty text when there is no page, so the checks below fail with a message
    // instead of a crash.
    const QString page = pdfPages(path).value(0);
    // Ani's Saturday: Kalkulus in sessions 4-5, Jaringan Komputer in 6-7, each under its clock times.
    for (const char *text : {"Ani", "14:00-15:20", "Kalkulus", "17:00-18:20", "Jaringan", "Komputer", "Basis Data"})
        QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    QVERIFY(page.contains(QStringLiteral("Sab 07")));
}

void TestOutputDocuments::pdfCellsHoldTheirWholeText_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("course") << "course";
    QTest::newRow("lecturer") << "lecturer";
    QTest::newRow("semester") << "semester";
    QTest::newRow("room") << "room"; // its cells are the names: no word cut inside
}

void TestOutputDocuments::pdfCellsHoldTheirWholeText()
{
    QFETCH(QString, view);
    TempDatabase db;
    // Two-digit meeting numbers and a name longer than any column.
    const QString longName = QStringLiteral("Pertanggungjawaban Objek Terdistribusi II");
    db.addCourse(QStringLiteral("101"), longName, QStringLiteral("4"), QStringLiteral("1"));
    db.addCourse(QStringLiteral("102"), QStringLiteral("Kalkulus"), QStringLiteral("3"), QStringLiteral("1"));
    db.addLecturer(QStringLiteral("1"), QStringLiteral("Prof. Dr. Ir. Ani Kusumawardhani Wicaksono, S.Kom., M.Sc."));
    db.addLecturer(QStringLiteral("2"), QStringLiteral("Budi"));
    db.addOffer(QStringLiteral("101"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("1"));
    db.addOffer(QStringLiteral("102"), QStringLiteral("2024"), QStringLiteral("0"), QStringLiteral("2"));
    QDate saturday(2024, 9, 7);
    // Sixteen weekends take the meeting numbers to 16, which makes the entries wider than those
    // with one digit.
    for (int i = 1; i <= 16; ++i, saturday = saturday.addDays(7)) {
        addMeeting(db, QStringLiteral("10120240"), saturday.toString(Qt::ISODate), 4, i);
        addMeeting(db, QStringLiteral("10220240"), saturday.addDays(1).toString(Qt::ISODate), 1, i);
    }
    const Term term {QStringLiteral("2024"), QStringLiteral("0")};
    db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R1', 'Aula', 60)"));
    // Every stored session goes to the same room. The two courses meet on different days, so they
    // never need it at the same time.
    db.exec(QStringLiteral("INSERT INTO JADUAL_RUANG SELECT KODE_TAWAR, TANGGAL, SESSION_KE, 'R1' FROM JADUAL_MK"));
    const TimetableDocument doc = view == QLatin1String("course") ? courseDocument(db.db(), term.year, term.semester)
        : view == QLatin1String("lecturer")                       ? lecturerDocument(db.db(), term)
        : view == QLatin1String("room")                           ? roomDocument(db.db(), term)
                                                                  : semesterDocument(db.db(), term, QStringLiteral("1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jadwal.pdf"));
    saveDocument(path, [&doc](QIODevice &out) { writeTimetablePdf(doc, kPrinted, out); });
    // Worked out apart from the file, so the cell areas below fit the PDF only if both are laid
    // out alike; the page count is compared first.
    const auto pages = layoutFor<TimetablePages>(timetablePageLayout(), doc);
    const QVector<QVector<PdfWord>> words = pdfWords(path);
    QCOMPARE(words.size(), pages.pageCount());
    // The printable area starts at the 10 mm margins.
    const QPointF corner(10 / 25.4 * 72, 10 / 25.4 * 72);
    const QVector<GridSpan> spans = doc.grid.spans();

    // Every word of every text cell is drawn inside its cell (a merged range's whole area).
    int checked = 0;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QVector<int> rows = pages.rowsOf(i);
        const QVector<int> columns = pages.columnsOf(i);
        for (int r : rows)
            for (int c : columns) {
                // The text as it is put on paper is compared, which need not be the same as the
                // text in the grid.
                const QString text = pages.paperText(r, c);
                if (text.isEmpty() || r == 1)
                    continue; // the month row spans many dates
                QRectF cell = pages.cellRect(i, r, c);
                bool covered = false;
                for (const GridSpan &s : spans) {
                    if (r >= s.row && r < s.row + s.rowSpan && c >= s.column && c < s.column + s.columnSpan) {
                        // Only the top left cell of a merged range carries its text; the others
                        // are covered and skipped.
                        covered = r != s.row || c != s.column;
                        // Adds the areas of all the range's rows in this column, so that a text
                        // centred over a course pair or a lecturer block counts as inside.
                        for (int rr = s.row; rr < s.row + s.rowSpan; ++rr)
                            cell |= pages.cellRect(i, rr, c);
                    }
                }
                if (covered)
                    continue;
                cell.translate(corner);
                for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                    // The word must match exactly and lie within the cell, with half a point
                    // allowed on each side for rounding. The same word drawn in another cell does
                    // not count.
                    const auto found = std::find_if(words[i].cbegin(), words[i].cend(), [&](const PdfWord &pw) {
                        return pw.text == w && cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(pw.box);
                    });
                    QVERIFY2(found != words[i].cend(),
                        qPrintable(
                            QStringLiteral("page %1 cell %2,%3: \"%4\" not inside").arg(i + 1).arg(r).arg(c).arg(w)));
                    ++checked;
                }
            }
    }
    // Guards against a loop that skips nearly every cell and so passes without having checked
    // much.
    QVERIFY(checked > 50);
    // Nothing shortened with an ellipsis.
    for (const QVector<PdfWord> &page : words)
        for (const PdfWord &w : page)
            QVERIFY2(!w.text.contains(QChar(0x2026)), qPrintable(w.text));
}

void TestOutputDocuments::toolReportsAFailedWrite()
{
    TempDatabase db;
    twoLecturers(db, 1);
    // An ordinary file takes the place where the output path below needs a folder, so the write
    // has to fail for any user.
    QFile blocker(QDir(db.folder()).filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Listed with hidden files before the run, so that anything the tool leaves behind shows in
    // the comparison at the end.
    const QStringList before = QDir(db.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Started directly and not through runProgram(), which treats an exit code other than 0 as a
    // failure of the test.
    QProcess p;
    p.start(QStringLiteral(ROSTELA_DB_TOOL),
        {QStringLiteral("export"), db.target(), QStringLiteral("--view"), QStringLiteral("lecturer"),
            QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--output"),
            QDir(db.folder()).filePath(QStringLiteral("file/jadwal.pdf"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // The message has to name the full path asked for, so a user can tell which file was not
    // written.
    QVERIFY2(
        err.contains(
            QStringLiteral("could not write %1: ").arg(QDir(db.folder()).filePath(QStringLiteral("file/jadwal.pdf")))),
        qPrintable(err));
    QCOMPARE(QDir(db.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// Measuring and painting text needs a GUI application object, which QTEST_MAIN makes when the Qt
// GUI or widgets module is in use.
QTEST_MAIN(TestOutputDocuments)
#include "test_output_documents.moc"
