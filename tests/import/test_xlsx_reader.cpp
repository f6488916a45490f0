// The workbook reader against workbooks made by LibreOffice and by libxlsxwriter,
// and against hostile archives built here.
#include "import/xlsx_reader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

using namespace rostela;

namespace {

// A cell as "type:value", so that the text "101" and the number 101 differ.
QString typed(const QVariant &v)
{
    // The stored type picks the prefix, so a reader that turned the text 0012 into a number would
    // give n:12 and fail against s:0012. An invalid QVariant, which stands for an empty cell,
    // gives a bare "-". A type outside this list gets "?:", which matches no expected cell.
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("-");
    case QMetaType::QString:
        return QStringLiteral("s:") + v.toString();
    case QMetaType::Double:
        // Fifteen significant digits print 2.5 as 2.5 and 101 as 101, without the noise a double
        // shows at seventeen.
        return QStringLiteral("n:") + QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("b:1") : QStringLiteral("b:0");
    case QMetaType::QDate:
        return QStringLiteral("d:") + v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // A date that came back with a time part would read t:2004-08-17 00:00 here and so fail
        // against d:2004-08-17.
        return QStringLiteral("t:") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        return QStringLiteral("?:") + v.toString();
    }
}

// Gives one string per row, its cells joined by "|". The number of cells shows too: the third row
// of kExpected has five, so a reader that padded it to six would add "|-" and fail.
QStringList typedRows(const XlsxSheet &sheet)
{
    QStringList out;
    for (const QVariantList &row : sheet.rows) {
        QStringList cells;
        for (const QVariant &c : row)
            cells << typed(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// What both makers are asked to write, and what must come back.
const QStringList kExpected = {
    QStringLiteral("s:Kode Dosen|s:Nama Dosen|s:SKS|s:Aktif|s:Tanggal|s:Catatan"),
    QStringLiteral("s:0012|s:Ñoño Äbel|n:3|b:1|d:2004-08-17|s:Kode"),
    QStringLiteral("n:101|s:Kode|n:2.5|b:0|d:1999-12-31"),
    QStringLiteral("-|-|-|-|-|s:jauh & <dekat>"),
};

// Turns one cell of kExpected into the XML of a flat OpenDocument cell. For "s:0012" the kind is
// "s" and the value 0012, what follows the colon. A kind that matches none of the tests below is
// written as a date.
QString fodsCell(const QString &cell)
{
    const QString kind = cell.left(1);
    // The expected texts hold markup characters: "jauh & <dekat>" must become "jauh &amp;
    // &lt;dekat&gt;" or the document would not parse. For the bare "-" there is nothing past the
    // first character and the value is empty.
    const QString value = cell.mid(2).toHtmlEscaped();
    if (cell == QLatin1String("-"))
        return QStringLiteral("<table:table-cell/>");
    if (kind == QLatin1String("s"))
        return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
            .arg(value);
    if (kind == QLatin1String("n"))
        return QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p>"
                              "</table:table-cell>")
            .arg(value);
    // The visible text is x for both values, so a right answer has to come from
    // office:boolean-value. Style ce2 carries the boolean format, which is how a spreadsheet tells
    // true from the number 1.
    if (kind == QLatin1String("b"))
        return QStringLiteral("<table:table-cell table:style-name=\"ce2\" office:value-type=\"boolean\" "
                              "office:boolean-value=\"%1\">"
                              "<text:p>x</text:p></table:table-cell>")
            .arg(value == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false"));
    // A date is written with style ce1, which shows day, month and year. In the converted workbook
    // a date is a plain serial number, and its cell format is what marks it as a date.
    return QStringLiteral("<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
                          "office:date-value=\"%1\"><text:p>%1</text:p></table:table-cell>")
        .arg(value);
}

// A flat OpenDocument spreadsheet of kExpected on the sheet "Dosen", a second sheet "Lain".
QByteArray fods(bool date1904)
{
    QString rows;
    for (const QString &row : kExpected) {
        rows += QStringLiteral("<table:table-row>");
        // Cells are split at "|", so no text in kExpected may contain that character.
        for (const QString &cell : row.split(QLatin1Char('|')))
            rows += fodsCell(cell);
        rows += QStringLiteral("</table:table-row>");
    }
    // Asks for day counting from 1904 by naming the null date. Otherwise the element is left out
    // and the default of the format applies.
    const QString nullDate = date1904
        ? QStringLiteral("<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
                         "</table:calculation-settings>")
        : QString();
    // The three values go in with one call of arg(), which fills the places in one pass, so a
    // percent sign and digit inside a cell text would not be taken for a place. "Lain" is put
    // first on purpose: a read that ignored the sheet name would return its single cell and not
    // the table in "Dosen".
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:automatic-styles><number:date-style style:name=\"N1\"><number:day number:style=\"long\"/>"
        "<number:text>/</number:text><number:month number:style=\"long\"/><number:text>/</number:text>"
        "<number:year number:style=\"long\"/></number:date-style>"
        "<number:boolean-style style:name=\"N2\"><number:boolean/></number:boolean-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet>%1"
        "<table:table table:name=\"Lain\"><table:table-row>%3</table:table-row></table:table>"
        "<table:table table:name=\"Dosen\">%2</table:table>"
        "</office:spreadsheet></office:body></office:document>")
        .arg(nullDate, rows, fodsCell(QStringLiteral("s:bukan ini")))
        .toUtf8();
}

// True when the file could be opened and the write took the full length. The file is closed as the
// function returns, so the next step can open it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The workbooks LibreOffice makes of `sources` (names without .fods), as LibreOffice saves them.
QString convertWithLibreOffice(const QString &folder, const QStringList &sources)
{
    // An empty result means success; otherwise it is the reason, ready to be shown by the tests
    // that need these workbooks.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return QStringLiteral("soffice not found: install libreoffice-calc (make deps)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args {QStringLiteral("-env:UserInstallation=file://") + folder + QStringLiteral("/profile"),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
        QStringLiteral("xlsx"), QStringLiteral("--outdir"), folder};
    for (const QString &s : sources)
        args << folder + QLatin1Char('/') + s + QStringLiteral(".fods");
    p.start(soffice, args);
    // Waits up to three minutes, since a first start has to build the new profile. Both output
    // channels are merged, so the message also holds what was written to the error channel.
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return QStringLiteral("LibreOffice failed: ") + QString::fromLocal8Bit(p.readAll());
    // A zero exit code does not prove that a file was written, so the result is looked for by
    // name.
    for (const QString &s : sources)
        if (!QFile::exists(folder + QLatin1Char('/') + s + QStringLiteral(".xlsx")))
            return QStringLiteral("LibreOffice wrote no workbook: ") + QString::fromLocal8Bit(p.readAll());
    return QString();
}

// Writes the same two sheets with libxlsxwriter. With constantMemory the library puts strings
// inline in the sheet instead of in the shared table, which gives the reader a second way of
// storing text to cope with.
bool writeWithLibxlsxwriter(const QString &path, bool constantMemory)
{
    lxw_workbook_options options {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    // The sheet order is the same as in fods(), because the tests compare the list of names and
    // read the first sheet by default.
    lxw_worksheet *other = workbook_add_worksheet(book, "Lain");
    worksheet_write_string(other, 0, 0, "bukan ini", nullptr);
    lxw_worksheet *ws = workbook_add_worksheet(book, "Dosen");
    lxw_format *date = workbook_add_format(book);
    // Without a date format the cell would be a plain number and would come back as n:38216.
    format_set_num_format(date, "dd/mm/yyyy");
    // Rows are written from top to bottom, which constant memory mode requires: it flushes a row
    // once a later one begins. A "-" cell matches none of the branches and is not written, so the
    // last row holds a single cell in its sixth column and the reader has to supply the five
    // blanks before it.
    for (int r = 0; r < kExpected.size(); ++r) {
        const QStringList cells = kExpected.at(r).split(QLatin1Char('|'));
        for (int c = 0; c < cells.size(); ++c) {
            const QString cell = cells.at(c);
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            const QString value = cell.mid(2);
            if (cell.startsWith(QLatin1String("s:"))) {
                worksheet_write_string(ws, row, col, value.toUtf8().constData(), nullptr);
            } else if (cell.startsWith(QLatin1String("n:"))) {
                worksheet_write_number(ws, row, col, value.toDouble(), nullptr);
            } else if (cell.startsWith(QLatin1String("b:"))) {
                worksheet_write_boolean(ws, row, col, value == QLatin1String("1"), nullptr);
            } else if (cell.startsWith(QLatin1String("d:"))) {
                const QDate d = QDate::fromString(value, Qt::ISODate);
                // The time fields stay zero, so the serial is a whole number and the reader can
                // return a date without a time.
                lxw_datetime dt {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, row, col, &dt, date);
            }
        }
    }
    // Closing is what assembles the file, and it frees the workbook with its sheets and formats,
    // so none of the pointers above may be used afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The parts of a small workbook, with `sheet` as its one sheet's XML.
QList<QPair<QString, QByteArray>> workbookParts(const QByteArray &sheet)
{
    // The order is relied on: hostileFilesRefused() changes the workbook part as parts[1] and the
    // sheet as parts[3]. There is no shared strings part; a test that needs one appends it.
    return {
        {QStringLiteral("[Content_Types].xml"),
            "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
            "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
    };
}

// Wraps `inside` in the XML declaration and the worksheet root. It is pasted in as it is, so the
// caller gives finished markup.
QByteArray sheetXml(const QByteArray &inside)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        + inside + "</worksheet>";
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    int error = 0;
    // Truncation makes an existing file of that name start empty, so no part from an earlier
    // archive stays in it.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto &part : parts) {
        // The last argument, 0, leaves the buffer with the caller: libzip neither frees it nor
        // reads it before the archive is closed.
        zip_source_t *src = zip_source_buffer(z, part.second.constData(), static_cast<zip_uint64_t>(part.second.size()), 0);
        // A source belongs to the archive once it has been added. When adding fails it is still
        // ours and has to be freed, and the archive is then dropped without writing a file.
        if (!src || zip_file_add(z, part.first.toUtf8().constData(), src, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    // The buffers are read here, while `parts` still holds them.
    return zip_close(z) == 0;
}

// Gives the message of the ImportError that reading raises. When the file is read after all, the
// sentence returned contains none of the expected fragments, so the comparison fails and shows
// what happened. Any other exception passes through.
QString refusal(const QString &path)
{
    try {
        readXlsxSheet(path);
    } catch (const ImportError &e) {
        return e.text();
    }
    return QStringLiteral("(read without complaint)");
}

} // namespace

// initTestCase() builds the makers' workbooks once, and the tests then read them from the shared
// folder. The tests on hostile archives write their own files there under other names.
class TestXlsxReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void makersReadAlike_data();
    void makersReadAlike();
    void date1904FromLibreOffice();
    void serialDates_data();
    void serialDates();
    void hostileFilesRefused_data();
    void hostileFilesRefused();
    void claimedDimensionAloneIsHarmless();

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Empty when both conversions worked. The reason is kept and not raised in initTestCase(),
    // because a failure there would stop the whole run, including the tests that need no
    // LibreOffice.
    QString m_libreOfficeProblem;
};

void TestXlsxReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("lo1900.fods")), fods(false)));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("lo1904.fods")), fods(true)));
    // One start of LibreOffice for both.
    m_libreOfficeProblem = convertWithLibreOffice(m_dir.path(), {QStringLiteral("lo1900"), QStringLiteral("lo1904")});
    // The same content twice, with strings in the shared table and then inline.
    QVERIFY(writeWithLibxlsxwriter(m_dir.filePath(QStringLiteral("lxw.xlsx")), false));
    QVERIFY(writeWithLibxlsxwriter(m_dir.filePath(QStringLiteral("lxw_inline.xlsx")), true));
}

void TestXlsxReader::makersReadAlike_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("LibreOffice") << "lo1900.xlsx";
    QTest::newRow("libxlsxwriter, shared strings") << "lxw.xlsx";
    QTest::newRow("libxlsxwriter, inline strings") << "lxw_inline.xlsx";
}

// Codes that are text keep their zeros, numbers stay numbers, dates come back as dates,
// and the named sheet is the one read, whoever wrote the workbook.
void TestXlsxReader::makersReadAlike()
{
    QFETCH(QString, file);
    // The prefix "lo" marks the LibreOffice file; "lxw" does not match it, so the other two rows
    // still run where LibreOffice is missing.
    if (file.startsWith(QLatin1String("lo")) && !m_libreOfficeProblem.isEmpty())
        QFAIL(qPrintable(m_libreOfficeProblem));
    const QString path = m_dir.filePath(file);
    QCOMPARE(xlsxSheetNames(path), (QStringList {QStringLiteral("Lain"), QStringLiteral("Dosen")}));
    // Asked for in lower case: the sheet is found whatever the case, and the name that comes back
    // is the one in the workbook.
    const XlsxSheet sheet = readXlsxSheet(path, QStringLiteral("dosen"));
    QCOMPARE(sheet.name, QStringLiteral("Dosen"));
    QCOMPARE(typedRows(sheet), kExpected);
    QVERIFY(!sheet.date1904);
    // With no name given the first sheet is read, here "Lain" with its one cell.
    QCOMPARE(typedRows(readXlsxSheet(path)), QStringList {QStringLiteral("s:bukan ini")});
    try {
        readXlsxSheet(path, QStringLiteral("Jadwal"));
        QFAIL("a sheet the workbook lacks was read");
    } catch (const ImportError &e) {
        // The refusal has to name the sheet asked for and list the ones there are, so that the
        // user can pick the right one.
        QVERIFY2(e.text().contains(QStringLiteral("\"Jadwal\"")) && e.text().contains(QStringLiteral("Lain, Dosen")),
            qPrintable(e.text()));
    }
}

// A workbook that counts from 1904 stores other serials for the same dates.
void TestXlsxReader::date1904FromLibreOffice()
{
    if (!m_libreOfficeProblem.isEmpty())
        QFAIL(qPrintable(m_libreOfficeProblem));
    const XlsxSheet sheet = readXlsxSheet(m_dir.filePath(QStringLiteral("lo1904.xlsx")), QStringLiteral("Dosen"));
    QVERIFY(sheet.date1904);
    // The same dates as from the 1900 workbook, although the stored serials are 1462 lower: 17
    // August 2004 is 38216 there and 36754 here. Reading without the flag would be four years out.
    QCOMPARE(typedRows(sheet), kExpected);
}

void TestXlsxReader::serialDates_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QDate>("date");
    // Counting from 1900 includes a 29 February that the calendar does not have. Serial 59 is 28
    // February and 61 is 1 March, so the offset to real dates changes by one day at 60, which
    // stands for no date.
    QTest::newRow("1900: the first day") << 1.0 << false << QDate(1900, 1, 1);
    QTest::newRow("1900: the day before the day that never was") << 59.0 << false << QDate(1900, 2, 28);
    QTest::newRow("1900: 29 February 1900 never was") << 60.0 << false << QDate();
    QTest::newRow("1900: the day after") << 61.0 << false << QDate(1900, 3, 1);
    QTest::newRow("1900: a holiday") << 38216.0 << false << QDate(2004, 8, 17);
    QTest::newRow("1900: zero is no day") << 0.0 << false << QDate();
    // Counting from 1904 starts at zero, so 0 is a real day here while it is none in the 1900
    // system.
    QTest::newRow("1904: the first day") << 0.0 << true << QDate(1904, 1, 1);
    QTest::newRow("1904: the same holiday") << 36754.0 << true << QDate(2004, 8, 17);
    QTest::newRow("negative") << -3.0 << true << QDate();
}

void TestXlsxReader::serialDates()
{
    QFETCH(double, serial);
    QFETCH(bool, date1904);
    QFETCH(QDate, date);
    // A serial without a day gives an invalid QDate, which compares equal to the QDate() in the
    // table.
    QCOMPARE(xlsxSerialDate(serial, date1904), date);
}

void TestXlsxReader::hostileFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a zip bomb: a sheet far larger unpacked than any list") << "bomb" << "terlalu besar";
    QTest::newRow("entity expansion in the shared strings") << "laughs" << "DTD";
    QTest::newRow("a DTD in the workbook part") << "dtd" << "DTD";
    QTest::newRow("a cell at the sheet's far corner") << "corner" << "terlalu besar";
    QTest::newRow("a workbook with macros") << "macro" << "makro";
    QTest::newRow("a workbook under a password") << "encrypted" << "kata sandi";
    QTest::newRow("an old .xls workbook") << "xls" << ".xls lama";
    QTest::newRow("a text file named .xlsx") << "text" << "bukan buku kerja";
    QTest::newRow("a shared string that is not there") << "badindex" << "bukan buku kerja";
}

// Starts from a sound workbook with an empty sheet and spoils one thing by `kind`, so the refusal
// can be put down to that one change. `expected` is a fragment of the message, compared without
// regard to case.
void TestXlsxReader::hostileFilesRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    // Even the old .xls case is saved with the ending .xlsx, so the reader has to tell by content.
    const QString path = m_dir.filePath(kind + QStringLiteral(".xlsx"));
    QList<QPair<QString, QByteArray>> parts = workbookParts(sheetXml("<sheetData/>"));
    if (kind == QLatin1String("bomb")) {
        // 40 MB of blanks pack into a few dozen kB.
        parts[3].second = sheetXml("<sheetData>" + QByteArray(40 * 1024 * 1024, ' ') + "</sheetData>");
    } else if (kind == QLatin1String("laughs")) {
        // Each entity holds ten references to the one below. From "ha" in a0, a9 would grow to a
        // thousand million copies, about two thousand million characters, out of a file of under a
        // kilobyte.
        QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a0 \"ha\">";
        for (int i = 1; i < 10; ++i)
            dtd += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">")
                       .arg(i)
                       .arg(i - 1)
                       .toLatin1();
        dtd += "]><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&a9;</t></si></sst>";
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), dtd);
        parts[3].second = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
    } else if (kind == QLatin1String("dtd")) {
        // The DOCTYPE goes after the XML declaration, which must stay first in the document for it
        // to be well formed.
        parts[1].second.replace("<?xml version=\"1.0\"?>",
            "<?xml version=\"1.0\"?><!DOCTYPE workbook SYSTEM \"file:///etc/passwd\">");
    } else if (kind == QLatin1String("corner")) {
        // One value in the last cell of the sheet. Rows padded up to it would make 1048576 times
        // 16384 cells, about 17 thousand million.
        parts[3].second = sheetXml("<sheetData><row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row></sheetData>");
    } else if (kind == QLatin1String("macro")) {
        parts << qMakePair(QStringLiteral("xl/vbaProject.bin"), QByteArray("\xD0\xCF\x11\xE0", 4));
    } else if (kind == QLatin1String("badindex")) {
        // Index 7 points into a shared strings table, and this workbook has none.
        parts[3].second = sheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData>");
    }
    if (kind == QLatin1String("encrypted") || kind == QLatin1String("xls")) {
        QByteArray cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        cfb += QByteArray(504, '\0');
        // The two kinds differ in these 32 bytes alone: the sixteen UTF-16 characters of the name,
        // without a terminator. They start at offset 512, after the 8 and 504 bytes above.
        if (kind == QLatin1String("encrypted"))
            cfb += QByteArray(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
        cfb += QByteArray(1024, '\0');
        QVERIFY(writeFile(path, cfb));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(writeFile(path, "Kode Dosen;Nama Dosen\n101;Budi\n"));
    } else {
        QVERIFY(writeZip(path, parts));
    }
    const QString text = refusal(path);
    QVERIFY2(text.contains(expected, Qt::CaseInsensitive), qPrintable(text));
}

// A workbook may claim the whole sheet in its dimension; only cells with values count.
void TestXlsxReader::claimedDimensionAloneIsHarmless()
{
    const QString path = m_dir.filePath(QStringLiteral("claimed.xlsx"));
    QVERIFY(writeZip(path,
        workbookParts(sheetXml("<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                               "<is><t>Kode</t></is></c><c r=\"XFD1\" s=\"0\"/></row><row r=\"1048576\"/></sheetData>"))));
    // One row of one cell: the styled but empty XFD1 does not widen row 1, and the empty row
    // 1048576 does not lengthen the list.
    QCOMPARE(typedRows(readXlsxSheet(path)), QStringList {QStringLiteral("s:Kode")});
}

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "test_xlsx_reader.moc"
