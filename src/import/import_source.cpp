/*
 * Turns a CSV file or .xlsx workbook into headers and rows, pairs those headers with the columns
 * of a chosen list, and reads single cells as text or dates. The table's headers go to
 * matchHeaders for a first map, applyMapText changes that map by hand-written pairs, and
 * missingFields tells what is still lacking. importFields is the common source: matching, error
 * texts and empty templates are all built from it, so a change there reaches each of them. No
 * state is kept between calls, and failures are reported as ImportError.
 */
#include "import/import_source.h"

#include "import/csv_reader.h"
#include "import/xlsx_reader.h"
#include "output/output_file.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>

namespace rostela {

// kindFromName finds a kind by comparing against these texts, so they must stay distinct. The
// empty string after the switch is reached only by a value outside the enumeration.
QString kindName(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Lecturers:
        return QStringLiteral("lecturers");
    case ImportKind::Courses:
        return QStringLiteral("courses");
    case ImportKind::Offers:
        return QStringLiteral("offers");
    case ImportKind::Unavailable:
        return QStringLiteral("unavailable");
    case ImportKind::Holidays:
        return QStringLiteral("holidays");
    case ImportKind::Rooms:
        return QStringLiteral("rooms");
    }
    return QString();
}

std::optional<ImportKind> kindFromName(const QString &name)
{
    // Inverts kindName by trial, so the match is exact and case counts: "rooms" gives Rooms,
    // "Rooms" gives nothing. A new kind is found only once it is also listed in importKinds().
    for (ImportKind k : importKinds())
        if (kindName(k) == name)
            return k;
    return std::nullopt;
}

// The title also becomes the sheet name of an .xlsx template and appears in the error for an
// unknown column.
QString kindTitle(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Lecturers:
        return QStringLiteral("Dosen");
    case ImportKind::Courses:
        return QStringLiteral("Mata Kuliah");
    case ImportKind::Offers:
        return QStringLiteral("Mata Kuliah Ditawarkan");
    case ImportKind::Unavailable:
        return QStringLiteral("Ketersediaan Dosen");
    case ImportKind::Holidays:
        return QStringLiteral("Hari Libur");
    case ImportKind::Rooms:
        return QStringLiteral("Ruang");
    }
    return QString();
}

bool kindNeedsTerm(ImportKind kind)
{
    return kind == ImportKind::Offers || kind == ImportKind::Unavailable;
}

namespace {
// Column names are read as Latin-1, labels and aliases as UTF-8, so accented text is possible in
// the latter two. isDate comes last with a default because few fields are dates.
ImportField field(const char *column, const char *label, bool required, std::initializer_list<const char *> aliases,
    bool isDate = false)
{
    ImportField f;
    f.column = QString::fromLatin1(column);
    f.label = QString::fromUtf8(label);
    f.required = required;
    f.isDate = isDate;
    for (const char *a : aliases)
        f.aliases << QString::fromUtf8(a);
    return f;
}

// Shared by the kinds that hold these codes, so one added spelling works for all of them. With
// auto, the braces make an initializer_list whose array lives as long as this constant, so it can
// be passed to field() again and again.
const auto kLecturerCode = {"Kode Dosen", "Kode DN", "KodeDN", "NIDN", "NIP", "NIK", "ID Dosen", "Kode_Dosen"};
const auto kCourseCode = {"Kode Mata Kuliah", "Kode MK", "Kode Matakuliah", "Kode Makul", "KDMK", "Kode"};
} // namespace

// The order of the fields matters twice: matchHeaders offers a header to them from first to last,
// and a template writes its columns in this order. Labels and aliases are compared through
// normalizedHeader, so variants in case or punctuation need no alias of their own.
QList<ImportField> importFields(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Lecturers:
        return {
            field("KODE_DN", "Kode Dosen", true, kLecturerCode),
            field("NAMA_DN", "Nama Dosen", true, {"Nama", "Nama DN", "Nama Lengkap", "Dosen"}),
            field("ALAMAT_DN", "Alamat", false, {"Alamat DN", "Alamat Dosen", "Alamat Rumah"}),
            field("TEL_DN", "No. Telp", false, {"Telp", "Telepon", "Telpon", "No Telepon", "Tel", "Telephone"}),
            field("MOBILE_DN", "No. Mobile", false, {"Mobile", "HP", "No HP", "No. HP", "Handphone", "Ponsel"}),
            field("EMAIL_DN", "Email", false, {"E-mail", "Surel", "Alamat Email"}),
            field("FOTO_DN", "Foto", false, {"File Foto", "Nama Foto"}),
        };
    case ImportKind::Courses:
        return {
            field("KODE_MK", "Kode Mata Kuliah", true, kCourseCode),
            field("JENIS_MK", "Jenis", false, {"Jenis MK", "Jenis Mata Kuliah", "Sifat"}),
            field("NAMA_MK", "Mata Kuliah", true, {"Nama Mata Kuliah", "Nama MK", "Nama Matakuliah", "Matakuliah",
                                                      "Nama Makul", "Nama"}),
            field("SKS_MK", "Jumlah SKS", true, {"SKS", "SKS MK", "Bobot SKS", "Kredit"}),
            field("SEMESTER_MK", "Distribusi Semester", true, {"Semester", "Semester MK", "Smt", "Sem"}),
            field("PRASYARAT_MK1", "Prasyarat", false, {"Prasyarat MK", "Kode Prasyarat", "Syarat"}),
        };
    case ImportKind::Offers:
        return {
            field("KODE_MK", "Kode Mata Kuliah", true, kCourseCode),
            field("KODE_DN", "Kode Dosen", true, kLecturerCode),
            field("JUMLAH_MHS", "Jumlah Mahasiswa", true,
                {"Jumlah MHS", "Jml Mhs", "Mahasiswa", "Peserta", "Jumlah Peserta"}),
            field("KELAS", "Kelas", false, {"Kelas Paralel", "Kls"}),
        };
    case ImportKind::Unavailable:
        return {
            field("KODE_DN", "Kode Dosen", true, kLecturerCode),
            field("TANGGAL_OFF", "Tanggal Berhalangan", true, {"Tanggal", "Tanggal Off", "Tgl", "Tgl Berhalangan"},
                true),
        };
    case ImportKind::Holidays:
        return {
            field("TANGGAL", "Tanggal Libur", true, {"Tanggal", "Tgl", "Tgl Libur", "Hari Libur"}, true),
            field("TAHUN", "Tahun", false, {"Thn"}),
        };
    case ImportKind::Rooms:
        return {
            field("KODE_RUANG", "Kode Ruang", true, {"Ruang", "Kode Ruangan", "Ruangan", "No Ruang", "Kode"}),
            field("NAMA_RUANG", "Nama Ruang", false, {"Nama Ruangan", "Nama", "Keterangan"}),
            field("KAPASITAS", "Kapasitas", true, {"Daya Tampung", "Jumlah Kursi", "Kursi", "Kapasitas Ruang"}),
        };
    }
    return {};
}

QString normalizedHeader(const QString &header)
{
    // The decomposition splits an accented letter into its base letter and a combining mark; the
    // mark is no letter or number, so the loop drops it. "No. Telp" becomes "notelp" and "É-mail"
    // becomes "email". A header of punctuation alone becomes empty, which matchHeaders and
    // fieldNamed treat as naming nothing.
    const QString decomposed = header.normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

ImportTable readImportFile(const QString &path, const QString &sheet)
{
    QFile probe(path);
    // Opened here first so that an unreadable path gives one message for both formats, before
    // either reader is chosen.
    if (!probe.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Berkas tidak dapat dibuka: ") + path);
    const QByteArray start = probe.read(8);
    probe.close();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The first bytes count as well as the suffix, so a workbook renamed to .csv is still read as
    // a workbook. The two signatures are those of a ZIP container, which .xlsx uses, and of the
    // older compound file of .xls; neither should be split as comma-separated text.
    const bool workbook = start.startsWith("PK\x03\x04") || start.startsWith("\xD0\xCF\x11\xE0")
        || suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") || suffix == QLatin1String("xls");

    ImportTable table;
    QList<QVariantList> rows;
    QList<int> lines;
    if (workbook) {
        table.sheets = xlsxSheetNames(path);
        const XlsxSheet s = readXlsxSheet(path, sheet);
        // Numbers in a date column are serials of the workbook's date system.
        table.date1904 = s.date1904;
        table.format = QStringLiteral("Buku kerja .xlsx, lembar kerja \"%1\"").arg(s.name);
        for (int i = 0; i < s.rows.size(); ++i) {
            rows << s.rows.at(i);
            // Row numbers are taken before blank rows are dropped, so they still point to the
            // place in the sheet.
            lines << i + 1;
        }
    } else {
        // A sheet name given for a CSV file is refused, not ignored, so the user does not believe
        // a particular sheet was read.
        if (!sheet.isEmpty())
            throw ImportError(QStringLiteral("Berkas CSV tidak memiliki lembar kerja."));
        const CsvTable csv = readCsvFile(path);
        table.format = QStringLiteral("CSV, %1, pemisah %2")
                           .arg(csv.encoding,
                               csv.separator == QLatin1Char(';') ? QStringLiteral("titik koma (;)")
                                                                 : QStringLiteral("koma (,)"));
        int line = 0;
        for (const QStringList &r : csv.rows) {
            QVariantList cells;
            for (const QString &c : r)
                cells << c;
            rows << cells;
            lines << ++line;
        }
    }
    // Looks for the first row with any text in it. A row without cells counts as blank, since the
    // flag starts true; a file without rows, or with blank ones only, ends at the error below.
    int header = 0;
    while (header < rows.size()) {
        bool blank = true;
        for (const QVariant &c : rows.at(header))
            blank = blank && cellText(c).isEmpty();
        if (!blank)
            break;
        ++header;
    }
    if (header >= rows.size())
        throw ImportError(QStringLiteral("Berkas ini kosong: tidak ada baris judul kolom."));
    for (const QVariant &c : rows.at(header))
        table.headers << cellText(c);
    // rows and lines must grow together, as lines.at(i) belongs to rows.at(i). With the header in
    // row 2, data in 3 and 5 and row 4 blank, lines becomes 3, 5. Rows are not padded to the
    // number of headers, so check a row's length before indexing it with a mapped column.
    for (int i = header + 1; i < rows.size(); ++i) {
        bool blank = true;
        for (const QVariant &c : rows.at(i))
            blank = blank && cellText(c).isEmpty();
        if (blank)
            continue;
        table.rows << rows.at(i);
        table.lines << lines.at(i);
    }
    return table;
}

namespace {
// The field that a name, label or alias names, or null.
const ImportField *fieldNamed(const QList<ImportField> &fields, const QString &name)
{
    // Names and labels of all fields are tried before any alias, so an alias cannot hide another
    // field's own name. The result points into `fields`, and is valid only while that list lives
    // unchanged.
    const QString n = normalizedHeader(name);
    if (n.isEmpty())
        return nullptr;
    for (const ImportField &f : fields)
        if (normalizedHeader(f.column) == n || normalizedHeader(f.label) == n)
            return &f;
    for (const ImportField &f : fields)
        for (const QString &a : f.aliases)
            if (normalizedHeader(a) == n)
                return &f;
    return nullptr;
}
} // namespace

// Headers are taken from left to right, so the leftmost of two equal ones wins. With the headers
// "Kode" and "Kode Mata Kuliah" for courses, the first pass gives KODE_MK index 1; in the second
// "Kode" matches its alias, but the field is already filled, so that column stays unused.
ColumnMap matchHeaders(ImportKind kind, const QStringList &headers)
{
    const QList<ImportField> fields = importFields(kind);
    ColumnMap map;
    // The -1 entries are needed, not just tidy: map.value() gives 0 for an absent key, which the
    // loop below would take for a field already mapped to the first column.
    for (const ImportField &f : fields)
        map.insert(f.column, -1);
    // A field's own name or label first, so "Kode" does not take a column that "Kode MK" names better.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < headers.size(); ++i) {
            const QString n = normalizedHeader(headers.at(i));
            if (n.isEmpty())
                continue;
            for (const ImportField &f : fields) {
                if (map.value(f.column) >= 0)
                    continue;
                bool match = normalizedHeader(f.column) == n || normalizedHeader(f.label) == n;
                if (pass == 1)
                    for (const QString &a : f.aliases)
                        match = match || normalizedHeader(a) == n;
                // The second pass meets again the headers placed in the first, so a column already
                // in use must be kept from filling another field.
                bool taken = false;
                for (int used : map)
                    taken = taken || used == i;
                if (match && !taken) {
                    map[f.column] = i;
                    break;
                }
            }
        }
    }
    return map;
}

// Pairs are applied from left to right, so a later one can override an earlier one. The map is a
// copy: when a pair throws, the caller's map is as it was. For courses, "KODE_MK=Kode,SKS=-" takes
// the code from the column "Kode" and leaves SKS_MK without a column, "SKS" being an alias of it.
ColumnMap applyMapText(ImportKind kind, const QStringList &headers, ColumnMap map, const QString &text)
{
    const QList<ImportField> fields = importFields(kind);
    for (const QString &pair : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Splitting at the first equals sign lets the header itself contain one.
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            throw ImportError(QStringLiteral("Pemetaan \"%1\" harus berbentuk Kolom=Judul.").arg(pair.trimmed()));
        const QString name = pair.left(eq).trimmed();
        const QString header = pair.mid(eq + 1).trimmed();
        const ImportField *f = fieldNamed(fields, name);
        if (!f)
            throw ImportError(QStringLiteral("Kolom \"%1\" tidak dikenal untuk daftar %2; kolomnya: %3.")
                                  .arg(name, kindTitle(kind), [&] {
                                      QStringList labels;
                                      for (const ImportField &g : fields)
                                          labels << g.label;
                                      return labels.join(QStringLiteral(", "));
                                  }()));
        if (header.isEmpty() || header == QLatin1String("-")) {
            map[f->column] = -1;
            continue;
        }
        // A header spelled as asked, apart from case and outer blanks, is preferred to one that
        // agrees only after normalizing. Asking for "No. HP" thus finds that column even when "No
        // HP" stands before it.
        int found = -1;
        for (int i = 0; i < headers.size() && found < 0; ++i)
            if (headers.at(i).trimmed().compare(header, Qt::CaseInsensitive) == 0)
                found = i;
        for (int i = 0; i < headers.size() && found < 0; ++i)
            if (normalizedHeader(headers.at(i)) == normalizedHeader(header))
                found = i;
        if (found < 0)
            throw ImportError(QStringLiteral("Berkas tidak memiliki kolom berjudul \"%1\".").arg(header));
        // A column goes to one field only.
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it.value() == found)
                it.value() = -1;
        // Must follow the clearing loop, which would otherwise wipe this entry too. A field that
        // loses its column here stays at -1, and missingFields then reports it if it is required.
        map[f->column] = found;
    }
    return map;
}

QStringList missingFields(ImportKind kind, const ColumnMap &map)
{
    QStringList missing;
    // The default of -1 makes a field absent from the map count as missing, the same as one mapped
    // to none.
    for (const ImportField &f : importFields(kind))
        if (f.required && map.value(f.column, -1) < 0)
            missing << f.label;
    return missing;
}

QString cellText(const QVariant &cell)
{
    switch (cell.userType()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        // Whole numbers go through qint64 so that a code stored as 101.0 reads "101" and large
        // ones get no exponent. Below 1e15 a double holds whole numbers exactly and the cast
        // cannot overflow; infinities and NaN are kept out of it.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return cell.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    default:
        // An empty QVariant gives an empty string here, which is how readImportFile recognizes
        // blank cells.
        return cell.toString().trimmed();
    }
}

// The result is a null or invalid QDate when the cell is no date, so callers must test isValid().
// That covers impossible days as well: 31/02/2004 fits a pattern below, but QDate rejects it.
QDate cellDate(const QVariant &cell, bool date1904)
{
    switch (cell.userType()) {
    case QMetaType::QDate:
        return cell.toDate();
    case QMetaType::QDateTime:
        return QDate(); // a time of day makes it no whole day
    case QMetaType::Double:
        // Serials count days and a fraction is a time of day, so 38000.5 is refused just like a
        // date-time cell.
        return cell.toDouble() == std::floor(cell.toDouble()) ? xlsxSerialDate(cell.toDouble(), date1904) : QDate();
    default:
        break;
    }
    const QString text = cell.toString().trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The first number is the day whatever its size: 02/03/2004 is 2 March. 08/17/2004 is not
    // swapped round but gives month 17, hence an invalid date.
    static const QRegularExpression dayFirst(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4})$"));
    if (const QRegularExpressionMatch m = dayFirst.match(text); m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // Blanks or hyphens may separate the parts and a full stop may follow the month, so "17
    // Agustus 2004", "17-Agt-2004" and "17 Agt. 2004" all give 2004-08-17.
    static const QRegularExpression named(QStringLiteral("^(\\d{1,2})[ -]+([A-Za-z]+)\\.?[ -]+(\\d{4})$"));
    if (const QRegularExpressionMatch m = named.match(text); m.hasMatch()) {
        // The position in the table is the month less one, so the rows must stay in calendar
        // order. Words are compared whole and in lower case.
        static const char *const months[12][3] = {{"januari", "january", "jan"}, {"februari", "february", "feb"},
            {"maret", "march", "mar"}, {"april", "april", "apr"}, {"mei", "may", "mei"}, {"juni", "june", "jun"},
            {"juli", "july", "jul"}, {"agustus", "august", "agu"}, {"september", "september", "sep"},
            {"oktober", "october", "okt"}, {"november", "november", "nov"}, {"desember", "december", "des"}};
        static const char *const moreShort[][2] = {{"agt", "8"}, {"ags", "8"}, {"aug", "8"}, {"oct", "10"},
            {"dec", "12"}, {"sept", "9"}, {"may", "5"}};
        const QString word = m.captured(2).toLower();
        int month = 0;
        for (int i = 0; i < 12 && month == 0; ++i)
            for (const char *name : months[i])
                if (word == QLatin1String(name))
                    month = i + 1;
        for (const auto &s : moreShort)
            if (month == 0 && word == QLatin1String(s[0]))
                month = QString::fromLatin1(s[1]).toInt();
        // An unknown month word leaves 0 and falls through to the null date.
        if (month > 0)
            return QDate(m.captured(3).toInt(), month, m.captured(1).toInt());
    }
    return QDate();
}

namespace {
QByteArray csvTemplate(const QList<ImportField> &fields)
{
    // Labels are joined without quoting, which works because none in importFields contains a
    // semicolon, quote or line break. Keep new labels free of these, or quote them here.
    QStringList labels;
    for (const ImportField &f : fields)
        labels << f.label;
    // With its byte order mark, spreadsheet programs read the file as UTF-8.
    return "\xEF\xBB\xBF" + labels.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray xlsxTemplate(ImportKind kind, const QList<ImportField> &fields)
{
    // The library writes to a file name only; the workbook is built aside and read back.
    QTemporaryFile temp;
    if (!temp.open())
        throw ImportError(QStringLiteral("Contoh tidak dapat dibuat: ") + temp.errorString());
    // Opening served to create a unique file name; it is closed so the library can write there
    // itself. The file is removed when `temp` goes out of scope, so its bytes must be read before
    // this function returns.
    temp.close();
    lxw_workbook *book = workbook_new(QFile::encodeName(temp.fileName()).constData());
    if (!book)
        throw ImportError(QStringLiteral("Contoh tidak dapat dibuat."));
    // Excel allows at most 31 characters in a sheet name.
    lxw_worksheet *sheet = workbook_add_worksheet(book, kindTitle(kind).left(31).toUtf8().constData());
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE4E4E4);
    // Codes as text, so that leading zeros survive typing; dates as dates.
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    for (int i = 0; i < fields.size(); ++i) {
        const ImportField &f = fields.at(i);
        const auto col = static_cast<lxw_col_t>(i);
        // The format set on the column applies to the cells still empty below the header, where
        // the user will type. The width is the label plus 4 characters, at least 12: "Kode Mata
        // Kuliah" gives 20, "Foto" gives 12.
        worksheet_set_column(sheet, col, col, std::max(12, int(f.label.size()) + 4), f.isDate ? date : text);
        // The header's own format takes precedence over the column's in this cell.
        worksheet_write_string(sheet, 0, col, f.label.toUtf8().constData(), header);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Closing is what writes the file, and it also frees the workbook with its sheets and formats.
    // None of those pointers may be used after this, and the file cannot be read before it.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw ImportError(QStringLiteral("Contoh tidak dapat dibuat."));
    QFile built(temp.fileName());
    if (!built.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Contoh tidak dapat dibuat: ") + built.errorString());
    return built.readAll();
}
} // namespace

void writeImportTemplate(ImportKind kind, const QString &path)
{
    const QList<ImportField> fields = importFields(kind);
    // Any path that does not end in .csv gets a workbook. The bytes are complete before saving
    // starts, so a failure to build them leaves the target untouched.
    const QByteArray bytes = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? csvTemplate(fields)
                                                                                       : xlsxTemplate(kind, fields);
    try {
        // The documents' own way: beside the file and renamed in, or through a device.
        saveDocument(path, [&](QIODevice &out) { writeAll(out, bytes); });
    } catch (const OutputError &e) {
        // Translated so that callers have ImportError alone to catch, as for the reading
        // functions.
        throw ImportError(e.text());
    }
}

} // namespace rostela
