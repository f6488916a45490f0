/*
 * Turns an .xlsx file into sheet names or into a grid of typed cell values. Each public call opens
 * its own Archive, which turns away unsuitable files, and readBook then maps the sheets to their
 * parts inside the zip. For a sheet, readSheet loads the shared strings and the date styles before
 * the cells, because cells refer to both by index. The parts parsed as XML go through Xml, whose
 * depth counter lets nested loops stop at the right end tag. Archive adds up the bytes of all its
 * reads, so the total limit covers the whole call.
 */
#include "import/xlsx_reader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace rostela {

namespace {

const QString kNotWorkbook = QStringLiteral("Berkas ini bukan buku kerja .xlsx yang dapat dibaca.");
const QString kTooLarge = QStringLiteral(
    "Buku kerja ini terlalu besar setelah dibuka (lebih dari %1 MB); berkas itu rusak atau bukan daftar biasa.");

// The archive is opened read-only, so it is discarded on release and nothing is ever written back
// to the user's file.
struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// An encrypted workbook, like an old .xls, is an OLE compound file instead of a zip archive.
bool isCompoundFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.read(8) == magic;
}

// Searches the raw bytes for the stream's name instead of walking the directory of the compound
// file. It only picks the message to show, since the caller refuses the file either way.
bool compoundFileIsEncrypted(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The stream that holds the encrypted package, as a directory entry names it (UTF-16).
    static const QByteArray name = QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 32);
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray chunk = carry + f.read(1 << 20);
        if (chunk.contains(name))
            return true;
        // The tail is carried into the next chunk, so a name that straddles the 1 MiB boundary is
        // still found.
        carry = chunk.right(name.size());
    }
    return false;
}

// Owns the open zip and enforces the limits on it. A constructed Archive has a bounded number of
// entries, none of them marked as encrypted.
class Archive {
public:
    Archive(const QString &path, const XlsxLimits &limits) : m_limits(limits)
    {
        // This comes before zip_open, which would only report that the file is no zip archive;
        // here the user learns whether to remove a password or to convert an old format.
        if (isCompoundFile(path)) {
            if (compoundFileIsEncrypted(path))
                throw ImportError(QStringLiteral("Buku kerja ini dilindungi kata sandi. Simpan tanpa kata sandi "
                                                 "(sebagai .xlsx), lalu impor lagi."));
            throw ImportError(QStringLiteral("Berkas ini buku kerja .xls lama. Simpan sebagai .xlsx atau .csv, "
                                             "lalu impor lagi."));
        }
        int error = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
        if (!m_zip) {
            // These codes mean that the file could not be reached or read, so the path is shown.
            // Other failures concern the content and get the general message.
            if (error == ZIP_ER_OPEN || error == ZIP_ER_NOENT || error == ZIP_ER_READ)
                throw ImportError(QStringLiteral("Berkas tidak dapat dibuka: ") + path);
            throw ImportError(kNotWorkbook);
        }
        const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
        if (count < 0 || count > m_limits.maxEntries)
            throw ImportError(kNotWorkbook);
        // All entries are examined up front, so an encrypted part is refused even if no later step
        // would read it.
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(m_zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0)
                throw ImportError(kNotWorkbook);
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
                throw ImportError(QStringLiteral("Buku kerja ini dilindungi kata sandi. Simpan tanpa kata sandi "
                                                 "(sebagai .xlsx), lalu impor lagi."));
            // Names are stored in lower case to match has(), and read() opens with ZIP_FL_NOCASE,
            // so a part is found even when its name is written in another case.
            if (st.valid & ZIP_STAT_NAME)
                m_names.insert(QString::fromUtf8(st.name).toLower());
        }
    }

    bool has(const QString &name) const { return m_names.contains(name.toLower()); }

    // The part unpacked, read no further than the bounds allow whatever its header claims.
    QByteArray read(const QString &name)
    {
        // The unique_ptr closes the entry on the throwing paths below as well.
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE));
        if (!file)
            throw ImportError(kNotWorkbook);
        QByteArray data;
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
            if (n < 0)
                throw ImportError(kNotWorkbook);
            if (n == 0)
                break;
            m_total += n;
            // Checked before the append, so data never grows past the part limit. The size in the
            // zip header plays no role; only bytes really unpacked count.
            if (data.size() + n > m_limits.maxPartBytes || m_total > m_limits.maxTotalBytes)
                throw ImportError(kTooLarge.arg(std::max(m_limits.maxPartBytes, m_limits.maxTotalBytes) >> 20));
            data.append(buffer, static_cast<int>(n));
        }
        return data;
    }

private:
    XlsxLimits m_limits;
    std::unique_ptr<zip_t, ZipCloser> m_zip;
    QSet<QString> m_names;
    // Bytes unpacked by all read() calls on this archive; it is never reset, so reading a part
    // twice counts twice.
    qint64 m_total = 0;
};

// A reader that refuses every DTD, so no entity can be declared, let alone expanded.
class Xml {
public:
    explicit Xml(const QByteArray &data) : m_reader(data) { }

    // The next start element, or false at the end of the document.
    bool next() { return nextWithin(0); }
    // Moves on to the next start element within the current element's end, false there.
    bool nextWithin(int depth)
    {
        while (!m_reader.atEnd()) {
            const QXmlStreamReader::TokenType t = readToken();
            if (t == QXmlStreamReader::StartElement) {
                ++m_depth;
                return true;
            }
            if (t == QXmlStreamReader::EndElement && --m_depth < depth)
                return false;
        }
        // A parse error also ends text() and skip(), which do not report it themselves; the next
        // call here does.
        if (m_reader.hasError())
            throw ImportError(kNotWorkbook + QStringLiteral(" (") + m_reader.errorString() + QLatin1Char(')'));
        return false;
    }
    // The text of the current element and its children; the reader stands on its end.
    QString text()
    {
        QString out;
        int level = 1;
        while (level > 0 && !m_reader.atEnd()) {
            const QXmlStreamReader::TokenType t = readToken();
            if (t == QXmlStreamReader::StartElement)
                ++level;
            else if (t == QXmlStreamReader::EndElement)
                --level;
            else if (t == QXmlStreamReader::Characters)
                out += m_reader.text();
        }
        // The loop has consumed the element's own end tag, which nextWithin will therefore not
        // see. Without this step the depth would stay one too high and the enclosing loop would
        // run past its parent's end.
        --m_depth;
        return out;
    }
    // Call it while standing on a start element. It consumes everything up to the matching end tag
    // and lowers the depth for the same reason as text().
    void skip()
    {
        m_reader.skipCurrentElement();
        --m_depth;
    }
    int depth() const { return m_depth; }
    QStringView name() const { return m_reader.name(); }
    // Compares the local name and ignores any prefix. A missing attribute gives a null string,
    // which callers then see as empty or, through toInt, as 0.
    QString attribute(QStringView name) const
    {
        for (const QXmlStreamAttribute &a : m_reader.attributes())
            if (a.name() == name)
                return a.value().toString();
        return QString();
    }
    // An attribute of the relationships namespace (r:id), whatever its prefix.
    QString prefixedAttribute(QStringView name) const
    {
        for (const QXmlStreamAttribute &a : m_reader.attributes())
            if (a.name() == name && !a.prefix().isEmpty())
                return a.value().toString();
        return QString();
    }

private:
    QXmlStreamReader::TokenType readToken()
    {
        const QXmlStreamReader::TokenType t = m_reader.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            throw ImportError(QStringLiteral("Buku kerja ini memuat deklarasi DTD atau entitas XML, "
                                             "yang tidak diterima dari berkas luar."));
        return t;
    }

    QXmlStreamReader m_reader;
    // Number of elements currently open. nextWithin, text and skip must all keep it in step with
    // the reader.
    int m_depth = 0;
};

// What the workbook part and its relationships say about the file. sheetNames and sheetParts run
// in parallel, so one index serves both; an empty part name means that the workbook has no such
// part.
struct Book {
    bool date1904 = false;
    QStringList sheetNames;
    QStringList sheetParts;
    QString sharedStringsPart;
    QString stylesPart;
};

// Relationship targets are relative to the xl folder unless they start with a slash.
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes
// "xl/styles.xml", and "../a.xml" becomes "a.xml".
QString resolvePart(const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    QString base = QStringLiteral("xl");
    while (t.startsWith(QLatin1String("../"))) {
        t = t.mid(3);
        base = QString();
    }
    return base.isEmpty() ? t : base + QLatin1Char('/') + t;
}

void refuseMacros(Archive &zip)
{
    bool macros = zip.has(QStringLiteral("xl/vbaProject.bin"));
    // The content types also reveal a macro workbook whose macro project is stored under another
    // name. They are unpacked only if the usual name was not found.
    if (!macros && zip.has(QStringLiteral("[Content_Types].xml")))
        macros = zip.read(QStringLiteral("[Content_Types].xml")).contains("macroEnabled");
    if (macros)
        throw ImportError(QStringLiteral("Buku kerja ini berisi makro. Simpan sebagai buku kerja .xlsx biasa "
                                         "(tanpa makro), lalu impor lagi."));
}

Book readBook(Archive &zip)
{
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        throw ImportError(kNotWorkbook);
    refuseMacros(zip);
    Book book;
    QStringList ids;
    {
        Xml xml(zip.read(QStringLiteral("xl/workbook.xml")));
        while (xml.next()) {
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = xml.attribute(u"date1904");
                book.date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet")) {
                book.sheetNames << xml.attribute(u"name");
                // Ids are collected in sheet order and resolved further down, once the
                // relationships have been read.
                ids << xml.prefixedAttribute(u"id");
            }
        }
    }
    QHash<QString, QString> targets;
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (zip.has(rels)) {
        Xml xml(zip.read(rels));
        while (xml.next()) {
            if (xml.name() != QLatin1String("Relationship"))
                continue;
            const QString type = xml.attribute(u"Type");
            const QString target = resolvePart(xml.attribute(u"Target"));
            targets.insert(xml.attribute(u"Id"), target);
            // Only the last segment is compared, because the transitional and strict forms of the
            // format put different prefixes before it.
            if (type.endsWith(QLatin1String("/sharedStrings")))
                book.sharedStringsPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                book.stylesPart = target;
        }
    }
    // An id without a relationship falls back to the customary name, sheet1.xml for the first
    // sheet. One part is added per sheet, which keeps the two lists equally long.
    for (int i = 0; i < ids.size(); ++i)
        book.sheetParts << targets.value(ids.at(i), QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1));
    if (book.sharedStringsPart.isEmpty() && zip.has(QStringLiteral("xl/sharedStrings.xml")))
        book.sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    if (book.stylesPart.isEmpty() && zip.has(QStringLiteral("xl/styles.xml")))
        book.stylesPart = QStringLiteral("xl/styles.xml");
    if (book.sheetNames.isEmpty())
        throw ImportError(QStringLiteral("Buku kerja ini tidak memuat lembar kerja."));
    return book;
}

// Returns one entry per si element, even an empty one, because cells refer to the strings by
// position. Without the part the list is empty, and readSheet then refuses any cell that points
// into it.
QStringList readSharedStrings(Archive &zip, const Book &book)
{
    QStringList strings;
    if (book.sharedStringsPart.isEmpty() || !zip.has(book.sharedStringsPart))
        return strings;
    Xml xml(zip.read(book.sharedStringsPart));
    while (xml.next()) {
        if (xml.name() != QLatin1String("si"))
            continue;
        // The runs' texts, without the phonetic guides (rPh) some workbooks carry.
        QString value;
        const int depth = xml.depth();
        while (xml.nextWithin(depth)) {
            if (xml.name() == QLatin1String("t"))
                value += xml.text();
            else if (xml.name() == QLatin1String("rPh"))
                xml.skip();
        }
        strings << value;
    }
    return strings;
}

// Decides by the letters left once the decoration is gone. "[Red]0.00" leaves "0.00" and is a
// number, although Red contains a d; "[h]:mm" keeps its bracket, as elapsed time, and counts as a
// date.
bool isDateFormatCode(QString code)
{
    // Quoted texts, escaped characters and colours or conditions in brackets say nothing of dates.
    static const QRegularExpression noise(QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*.|\\[(?![hms]+\\])[^\\]]*\\]"));
    // Removed before the split below, so a semicolon inside quotes does not end the first section.
    code.remove(noise);
    // Only the first section (positive numbers) counts.
    code = code.section(QLatin1Char(';'), 0, 0);
    static const QRegularExpression dateLetters(QStringLiteral("[dmyhs]"), QRegularExpression::CaseInsensitiveOption);
    return dateLetters.match(code).hasMatch();
}

// Fallback for ids that the styles part does not declare itself, so there is no format code to
// examine: 14 gives true, 13 gives false.
bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For every cell style (the s="" index), whether it shows a number as a date.
QList<bool> readDateStyles(Archive &zip, const Book &book)
{
    QList<bool> styles;
    if (book.stylesPart.isEmpty() || !zip.has(book.stylesPart))
        return styles;
    Xml xml(zip.read(book.stylesPart));
    QHash<int, bool> custom;
    while (xml.next()) {
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(xml.attribute(u"numFmtId").toInt(), isDateFormatCode(xml.attribute(u"formatCode")));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            const int depth = xml.depth();
            while (xml.nextWithin(depth)) {
                if (xml.name() != QLatin1String("xf"))
                    continue;
                const int id = xml.attribute(u"numFmtId").toInt();
                // A format declared in the workbook wins over the built-in meaning of its id. The
                // lookup relies on the numFmt elements coming before cellXfs, as the format orders
                // them.
                styles << custom.value(id, isBuiltInDateFormat(id));
                xml.skip();
            }
        }
    }
    return styles;
}

// "BC12" as row 12 (1-based) and column 54 (0-based); false for a reference that names no cell.
bool parseCellRef(const QString &ref, int *row, int *column)
{
    int i = 0;
    qint64 col = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Base 26 with digits 1 to 26: for "BC", B gives 2 and C gives 2 * 26 + 3 = 55, which is
        // column 54 counted from 0. The bound is tested after each letter, so a long run of
        // letters cannot overflow.
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    // Both parts are required: "12" has no column and "BC" has no row.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The outputs are written only after this check, so a refused reference leaves the caller's
    // variables as they were.
    if (!ok || r < 1 || r > 1048576)
        return false;
    *row = r;
    *column = static_cast<int>(col) - 1;
    return true;
}

// Gives a QDate for a whole day, a QDateTime when there is a time of day, and the plain number
// when the serial names no date. In the 1900 system 45000.5 becomes 15 March 2023 at 12:00, while
// 0.5 has no day and stays 0.5.
QVariant dateValue(double serial, bool date1904)
{
    const QDate day = xlsxSerialDate(std::floor(serial), date1904);
    if (!day.isValid())
        return serial;
    const double fraction = serial - std::floor(serial);
    const qint64 ms = std::llround(fraction * 86400000.0);
    if (ms == 0)
        return day;
    // A fraction just below 1 can round up to a full 24 hours, which QTime cannot hold, so it
    // becomes the start of the next day.
    if (ms >= 86400000)
        return day.addDays(1);
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

// The index must be valid for both lists in book. Cells are placed by their row and column
// numbers, not by their order in the file, so gaps become empty rows and null cells.
XlsxSheet readSheet(Archive &zip, const Book &book, int index, const XlsxLimits &limits)
{
    const QStringList strings = readSharedStrings(zip, book);
    const QList<bool> dateStyles = readDateStyles(zip, book);
    const QString part = book.sheetParts.at(index);
    if (!zip.has(part))
        throw ImportError(kNotWorkbook);
    XlsxSheet sheet;
    sheet.name = book.sheetNames.at(index);
    sheet.date1904 = book.date1904;
    const QString tooLarge = QStringLiteral("Lembar kerja \"%1\" terlalu besar: daftar yang dapat diimpor memuat "
                                            "paling banyak %2 baris dan %3 kolom.")
                                 .arg(sheet.name)
                                 .arg(limits.maxRows)
                                 .arg(limits.maxColumns);
    Xml xml(zip.read(part));
    int rowNumber = 0;
    while (xml.next()) {
        if (xml.name() != QLatin1String("row"))
            continue;
        bool ok = false;
        const int r = xml.attribute(u"r").toInt(&ok);
        // The row number is optional in the file; a row without one follows the previous row, so
        // after row 5 it is row 6.
        rowNumber = ok ? r : rowNumber + 1;
        if (rowNumber < 1 || rowNumber > 1048576)
            throw ImportError(kNotWorkbook);
        // Starts before column A, so a first cell without a reference lands in column 0. After a
        // cell in C, one without a reference goes to D.
        int column = -1;
        const int rowDepth = xml.depth();
        while (xml.nextWithin(rowDepth)) {
            if (xml.name() != QLatin1String("c")) {
                xml.skip();
                continue;
            }
            int cellRow = rowNumber;
            const QString ref = xml.attribute(u"r");
            if (ref.isEmpty()) {
                ++column;
            } else if (!parseCellRef(ref, &cellRow, &column) || cellRow != rowNumber) {
                // A reference that cannot be parsed, or that names a row other than the enclosing
                // one, makes the sheet contradictory, so the import stops instead of guessing a
                // place.
                throw ImportError(kNotWorkbook);
            }
            const QString type = xml.attribute(u"t");
            const int style = xml.attribute(u"s").toInt();
            QString raw;
            QString inlineText;
            bool hasValue = false;
            const int cellDepth = xml.depth();
            while (xml.nextWithin(cellDepth)) {
                if (xml.name() == QLatin1String("v")) {
                    raw = xml.text();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    const int isDepth = xml.depth();
                    while (xml.nextWithin(isDepth)) {
                        if (xml.name() == QLatin1String("t"))
                            inlineText += xml.text();
                        else if (xml.name() == QLatin1String("rPh"))
                            xml.skip();
                    }
                    hasValue = true;
                } else {
                    // Formulas end up here: only the result stored in v is used, and nothing is
                    // calculated.
                    xml.skip();
                }
            }
            // A cell that carries only formatting adds nothing, but its column has already been
            // counted, so cells after it keep their places.
            if (!hasValue)
                continue;
            QVariant value;
            if (type == QLatin1String("s")) {
                const int i = raw.trimmed().toInt(&ok);
                // An index outside the shared strings means a damaged workbook; carrying on would
                // drop or misplace text.
                if (!ok || i < 0 || i >= strings.size())
                    throw ImportError(kNotWorkbook);
                value = strings.at(i);
            } else if (type == QLatin1String("inlineStr")) {
                value = inlineText;
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // The text result of a formula, or an error such as "#N/A", which is passed on as
                // ordinary text.
                value = raw;
            } else if (type == QLatin1String("b")) {
                value = raw.trimmed() == QLatin1String("1");
            } else if (type == QLatin1String("d")) {
                const QDateTime t = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
                // Text that is no ISO date stays as it is, and a time of exactly midnight is
                // reduced to the bare date.
                value = !t.isValid() ? QVariant(raw) : t.time() == QTime(0, 0) ? QVariant(t.date()) : QVariant(t);
            } else {
                // Cells of type n or without a type come here. The number is a date only if the
                // cell's style says so; a missing s attribute reads as style 0, and a style
                // outside the list leaves a plain number.
                const double number = raw.trimmed().toDouble(&ok);
                if (!ok)
                    value = raw;
                else if (style >= 0 && style < dateStyles.size() && dateStyles.at(style))
                    value = dateValue(number, book.date1904);
                else
                    value = number;
            }
            // Empty text is treated like a missing value, so it neither adds rows nor counts
            // towards the limits.
            if (value.userType() == QMetaType::QString && value.toString().isEmpty())
                continue;
            // Only cells with a value get this far, so formatting beyond the limits does no harm.
            // The test must precede the padding below, or a single cell in row 1048576 would first
            // create a million rows.
            if (rowNumber > limits.maxRows || column >= limits.maxColumns)
                throw ImportError(tooLarge);
            while (sheet.rows.size() < rowNumber)
                sheet.rows.append(QVariantList());
            // The reference is taken after the rows have been added, since appending to the list
            // could invalidate it. If a cell occurs twice, the later value replaces the earlier
            // one.
            QVariantList &cells = sheet.rows[rowNumber - 1];
            while (cells.size() <= column)
                cells.append(QVariant());
            cells[column] = value;
        }
    }
    return sheet;
}

} // namespace

QDate xlsxSerialDate(double serial, bool date1904)
{
    // Infinity and NaN must be turned away before the cast below, whose result for them would be
    // undefined. A time of day is allowed and dropped by the floor.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 31 December 9999
        return QDate();
    const qint64 days = static_cast<qint64>(std::floor(serial));
    // Day 0 of this system is 1 January 1904 itself, so serial 0 is valid here but not in the 1900
    // system.
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 (serial 60) that never was.
    if (days < 1 || days == 60)
        return QDate();
    // The base moves back one day after the gap: serial 59 is 28 February 1900, counted from 31
    // December 1899, and serial 61 is 1 March 1900, counted from 30 December 1899.
    return days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
}

// No cell is read, but the checks for passwords, macros and old formats apply as they do for a
// full import.
QStringList xlsxSheetNames(const QString &path, const XlsxLimits &limits)
{
    Archive zip(path, limits);
    return readBook(zip).sheetNames;
}

XlsxSheet readXlsxSheet(const QString &path, const QString &sheet, const XlsxLimits &limits)
{
    Archive zip(path, limits);
    const Book book = readBook(zip);
    // The first sheet is there to be used, because readBook throws when the workbook lists none.
    int index = 0;
    if (!sheet.isEmpty()) {
        index = -1;
        // The loop condition ends the search at the first match. Names are compared without regard
        // to case, and a name that is not found is answered with the list of those available.
        for (int i = 0; i < book.sheetNames.size() && index < 0; ++i)
            if (book.sheetNames.at(i).compare(sheet, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            throw ImportError(QStringLiteral("Buku kerja ini tidak memuat lembar kerja \"%1\"; lembar kerjanya: %2.")
                                  .arg(sheet, book.sheetNames.join(QStringLiteral(", "))));
    }
    return readSheet(zip, book, index, limits);
}

} // namespace rostela
