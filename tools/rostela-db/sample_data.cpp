/*
 * Creates a new store and fills it with an invented study programme, then draws portrait files for
 * its lecturers. The rows stand in constant tables that refer to each other by code, so a code
 * used in an offer or a day off must also stand in the lecturer or course table.
 * createSampleDatabase hands createStore a callback that inserts the rows first and draws the
 * photos last. The names of the files written are shared between the two steps, so that a failure
 * can remove these files, and the folder too if this run made it.
 */
#include "sample_data.h"
#include "sample_photos.h"

#include "data/database.h"
#include "data/date_text.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "term/term_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// An invented weekend study programme (Sistem Informasi, kelas karyawan). Every
// person, address, number and e-mail address here is made up. The odd term of
// 2004 is filled so that a timetable from Saturday 4 September 2004 to
// Sunday 9 January 2005 (19 weekends) can be generated straight away, every
// meeting inside the term and no lecturer or semester booked twice. A longer
// term widens the spacing of the short courses and can push their last
// meeting past its end.

namespace rostela {

namespace {

// One row of kLecturers. The tables are filled by position, so a field added or moved here has to
// be added or moved in each row as well. All fields but `female` are stored in DOSEN.
struct Lecturer {
    const char *code;
    const char *name;
    // Not stored in the database; it is only passed to drawPortrait.
    bool female;
    // Several lines in one string, parted by \n: street, district and town.
    const char *address;
    const char *tel;
    const char *mobile;
    const char *email;
    // A bare file name without a folder, stored as it stands. writePhotos joins it to the photo
    // folder, and the ending .gif changes how the portrait is drawn.
    const char *photo;
};

// dn1017.jpg is named but never drawn: the lecturer form has to cope with a
// photo missing from the folder.
const char *const kMissingPhoto = "dn1017.jpg";

// The order of the rows matters: writePhotos numbers the portraits by position, starting at 1. A
// row put in the middle shifts the variant of every lecturer after it, so new rows are better
// added at the end. Offers and days off refer to the codes, so a code cannot be changed here
// alone.
const Lecturer kLecturers[] = {
    {"1001", "Dr. Ir. Hendra Wibisana, M.Sc.", false,
        "Jl. Cempaka Putih No. 14\nKel. Sukaluyu, Kec. Cibeunying Kaler\nBandung 40123", "(022) 2504417",
        "0812-2210-4471", "hendra.wibisana@example.ac.id", "dn1001.jpg"},
    {"1002", "Dra. Sri Wahyuningsih, M.M.", true,
        "Perum Griya Asri Blok C-7\nKel. Cipadung, Kec. Cibiru\nBandung 40614", "(022) 7800512", "0813-2004-5518",
        "sri.wahyu@example.ac.id", "dn1002.jpg"},
    {"1003", "Agus Prasetyo Nugroho, S.Kom., M.T.", false,
        "Jl. Sekeloa Tengah No. 3\nKel. Lebakgede, Kec. Coblong\nBandung 40132", "(022) 2531906", "0817-6230-1190",
        "agus.prasetyo@example.ac.id", "dn1003.bmp"},
    {"1004", "Ratna Kusumawardani, S.E., M.Si.", true,
        "Jl. Kebon Kawung No. 21A\nKel. Pasirkaliki, Kec. Cicendo\nBandung 40171", "(022) 4237718", "0812-1408-3320",
        "ratna.kusuma@example.ac.id", "dn1004.gif"},
    {"1005", "Ir. Bonifasius Simanjorang, M.T.", false,
        "Komp. Margahayu Raya Blok F No. 9\nKel. Sekejati, Kec. Buahbatu\nBandung 40286", "(022) 7562093",
        "0811-220-9934", "boni.simanjorang@example.ac.id", "dn1005.jpg"},
    {"1006", "Dewi Anggraeni Putri, S.T., M.Kom.", true,
        "Jl. Tubagus Ismail Dalam No. 17\nKel. Sekeloa, Kec. Coblong\nBandung 40134", "(022) 2508841", "0856-2437-0081",
        "dewi.anggraeni@example.ac.id", "dn1006.jpg"},
    {"1007", "Drs. Muhammad Fachrurrozi, M.Pd.", false,
        "Jl. Pesantren No. 44\nKel. Cibabat, Kec. Cimahi Utara\nCimahi 40513", "(022) 6650127", "0813-2155-7702",
        "m.fachrurrozi@example.ac.id", "dn1007.jpg"},
    {"1008", "Yohana Sekar Arum, S.Si., M.Stat.", true,
        "Jl. Sukajadi Gg. Mawar No. 5\nKel. Sukawarna, Kec. Sukajadi\nBandung 40164", "(022) 2036654", "0815-7300-4412",
        "yohana.sekar@example.ac.id", "dn1008.bmp"},
    {"1009", "Teguh Santoso Halim, S.Kom., M.Cs.", false,
        "Jl. Sudirman No. 188\nKel. Cibadak, Kec. Astanaanyar\nBandung 40241", "(022) 6034415", "0812-2088-6613",
        "teguh.halim@example.ac.id", "dn1009.jpg"},
    {"1010", "Nyoman Adi Wirawan, S.T., M.Eng.", false,
        "Jl. Gegerkalong Hilir No. 62\nKel. Sukarasa, Kec. Sukasari\nBandung 40152", "(022) 2012238", "0818-0920-3345",
        "nyoman.wirawan@example.ac.id", "dn1010.gif"},
    {"1011", "Lestari Handayani, S.H., M.H.", true,
        "Jl. Terusan Jakarta No. 95\nKel. Antapani Tengah, Kec. Antapani\nBandung 40291", "(022) 7275519",
        "0852-2011-4876", "lestari.handayani@example.ac.id", "dn1011.jpg"},
    {"1012", "Fransiska Maria Lumbantobing, S.S., M.A.", true,
        "Jl. Dago Pojok No. 8\nKel. Dago, Kec. Coblong\nBandung 40135", "(022) 2500973", "0813-9460-2218",
        "fransiska.tobing@example.ac.id", "dn1012.jpg"},
    {"1013", "Rizal Firmansyah, S.Kom., M.M.S.I.", false,
        "Jl. Cigadung Raya Timur No. 30\nKel. Cigadung, Kec. Cibeunying Kaler\nBandung 40191", "(022) 2533380",
        "0857-2200-1865", "rizal.firmansyah@example.ac.id", "dn1013.bmp"},
    {"1014", "Siti Khodijah Rahmawati, S.Pd., M.Kom.", true,
        "Jl. Cibaduyut Lama No. 12\nKel. Cibaduyut, Kec. Bojongloa Kidul\nBandung 40236", "(022) 5403126",
        "0812-2486-9950", "siti.khodijah@example.ac.id", "dn1014.jpg"},
    {"1015", "Andreas Gunawan Tjahjono, Ph.D.", false,
        "Jl. Setiabudhi No. 229\nKel. Isola, Kec. Sukasari\nBandung 40154", "(022) 2014902", "0811-241-7761",
        "andreas.tjahjono@example.ac.id", "dn1015.jpg"},
    {"1016", "Wulan Cahyaningrum, S.Kom., M.Kom.", true,
        "Jl. Kopo Permai II Blok 4B No. 6\nKel. Sukamenak, Kec. Margahayu\nKab. Bandung 40227", "(022) 5410887",
        "0856-5931-2204", "wulan.cahya@example.ac.id", "dn1016.gif"},
    {"1017", "Hasanuddin Lubis, S.E., Ak., M.Ak.", false,
        "Jl. Ciumbuleuit No. 77\nKel. Hegarmanah, Kec. Cidadap\nBandung 40131", "(022) 2032271", "0813-2071-5583",
        "hasanuddin.lubis@example.ac.id", kMissingPhoto},
    {"1018", "Made Sukarsa Yasa, S.T., M.T.", false,
        "Jl. Antapani Lama No. 19\nKel. Antapani Kulon, Kec. Antapani\nBandung 40291", "(022) 7206634",
        "0817-0244-8812", "made.sukarsa@example.ac.id", "dn1018.bmp"},
    {"1019", "Indah Permatasari, S.Psi., M.Psi.", true,
        "Jl. Buah Batu No. 240\nKel. Cijagra, Kec. Lengkong\nBandung 40265", "(022) 7318045", "0812-2399-0416",
        "indah.permatasari@example.ac.id", "dn1019.gif"},
    {"1020", "Yusuf Kurniawan Saputra, S.Kom., M.T.I.", false,
        "Jl. Pasirkoja No. 53\nKel. Babakan Tarogong, Kec. Bojongloa Kaler\nBandung 40232", "(022) 6021159",
        "0858-6020-7349", "yusuf.kurniawan@example.ac.id", "dn1020.jpg"},
};

// One row of the curriculum, stored in MATA_KULIAH.
struct Course {
    const char *code;
    const char *kind; // W wajib (required), P pilihan (elective)
    const char *name;
    // A number here, but insertRows converts it and the semester to text before binding them.
    int sks;
    // Has to agree with the first digit of the code: course 301 has semester 3.
    int semester;
    // The code of one other course, or nullptr, which is stored as NULL. Each prerequisite in the
    // table belongs to an earlier semester and stands above the course that needs it, so it is
    // inserted first: 102 comes before 201, and 201 before 301.
    const char *prerequisite;
};

// The first digit of a code is the curriculum semester of the course.
const Course kCourses[] = {
    {"101", "W", "Pengantar Teknologi Informasi", 3, 1, nullptr},
    {"102", "W", "Algoritma dan Pemrograman I", 4, 1, nullptr},
    {"103", "W", "Matematika Diskrit", 3, 1, nullptr},
    {"104", "W", "Bahasa Inggris I", 2, 1, nullptr},
    {"105", "W", "Pendidikan Pancasila", 2, 1, nullptr},
    {"201", "W", "Algoritma dan Pemrograman II", 4, 2, "102"},
    {"202", "W", "Kalkulus", 3, 2, nullptr},
    {"203", "W", "Sistem Basis Data I", 3, 2, nullptr},
    {"204", "W", "Bahasa Inggris II", 2, 2, "104"},
    {"205", "W", "Pendidikan Kewarganegaraan", 2, 2, nullptr},
    {"301", "W", "Struktur Data", 4, 3, "201"},
    {"302", "W", "Sistem Basis Data II", 3, 3, "203"},
    {"303", "W", "Statistika dan Probabilitas", 3, 3, "202"},
    {"304", "W", "Sistem Operasi", 3, 3, nullptr},
    {"305", "W", "Pengantar Akuntansi", 2, 3, nullptr},
    {"401", "W", "Pemrograman Berorientasi Objek", 4, 4, "301"},
    {"402", "W", "Jaringan Komputer", 3, 4, "304"},
    {"403", "W", "Analisis dan Perancangan Sistem Informasi", 3, 4, "302"},
    {"404", "W", "Interaksi Manusia dan Komputer", 2, 4, nullptr},
    {"405", "W", "Riset Operasi", 3, 4, "303"},
    {"501", "W", "Rekayasa Perangkat Lunak", 3, 5, "403"},
    {"502", "W", "Pemrograman Web", 3, 5, "401"},
    {"503", "W", "Sistem Informasi Manajemen", 3, 5, nullptr},
    {"504", "P", "Kecerdasan Buatan", 3, 5, "301"},
    {"505", "W", "Etika Profesi", 1, 5, nullptr},
    {"601", "W", "Manajemen Proyek Sistem Informasi", 3, 6, "501"},
    {"602", "W", "Keamanan Sistem Informasi", 3, 6, "402"},
    {"603", "P", "Data Mining", 3, 6, "303"},
    {"604", "P", "Pemrograman Perangkat Bergerak", 3, 6, "502"},
    {"605", "W", "Metodologi Penelitian", 2, 6, nullptr},
    {"701", "W", "Kerja Praktek", 2, 7, nullptr},
    {"702", "W", "Audit Sistem Informasi", 3, 7, "602"},
    {"703", "P", "E-Business", 3, 7, "503"},
    {"704", "P", "Sistem Pendukung Keputusan", 3, 7, "503"},
    {"705", "W", "Kewirausahaan", 2, 7, nullptr},
    {"801", "W", "Tugas Akhir", 4, 8, "605"},
    {"802", "P", "Topik Khusus Sistem Informasi", 2, 8, nullptr},
    {"803", "P", "Tata Kelola Teknologi Informasi", 3, 8, "702"},
    {"804", "W", "Seminar", 1, 8, "605"},
    {"805", "W", "Komputer dan Masyarakat", 2, 8, nullptr},
};

// One course given by one lecturer. The term is not part of the row: it comes from the year and
// digit passed to insertOffers, so the same type serves both lists.
struct Offer {
    const char *course;
    const char *lecturer;
    int students;
    // Left out for a course with a single class, which is then stored with NULL. Course 101 has
    // two rows, A with 24 students and B with 22.
    const char *kelas = nullptr; // one of two parallel classes
};

// GANJIL: the odd semesters, one course repeated for those who failed it, and
// an elective open to final-year students.
const Offer kOddTerm[] = {
    {"101", "1003", 24, "A"},
    {"101", "1012", 22, "B"},
    {"102", "1009", 46},
    {"103", "1008", 45},
    {"104", "1012", 44},
    {"105", "1007", 46},
    {"203", "1006", 12},
    {"301", "1009", 38},
    {"302", "1006", 37},
    {"303", "1008", 38},
    {"304", "1003", 36},
    {"305", "1017", 35},
    {"501", "1001", 31},
    {"502", "1020", 32},
    {"503", "1002", 30},
    {"504", "1015", 18},
    {"505", "1011", 32},
    {"701", "1001", 26},
    {"702", "1013", 25},
    {"703", "1004", 14},
    {"704", "1016", 11},
    {"705", "1004", 26},
    {"802", "1010", 9},
};

// The courses of the even semesters, so each code starts with an even digit. Course 203 stands in
// both lists: 44 students here in its regular term, and 12 who repeat it in the odd one.
const Offer kEvenTerm[] = {
    {"201", "1009", 43},
    {"202", "1005", 44},
    {"203", "1006", 44},
    {"204", "1012", 42},
    {"205", "1011", 44},
    {"401", "1020", 35},
    {"402", "1018", 36},
    {"403", "1001", 35},
    {"404", "1019", 34},
    {"601", "1002", 28},
    {"602", "1010", 29},
    {"603", "1015", 15},
    {"605", "1014", 29},
    {"801", "1001", 22},
};

// A day without teaching. The year is stored in a column of its own beside the date, and in this
// table the two agree: 1 January 2005 is filed under 2005.
struct Holiday {
    int year; // the year the holiday is filed under
    QDate date;
};

// Between 4 September 2004 and 9 January 2005 five of these fall on a weekend: 12 September, 13
// and 14 November, 25 December and 1 January. 15 November is a Monday. Of the 38 days in 19
// weekends, 33 are thus left, so another holiday on a weekend makes the sample term tighter.
const Holiday kHolidays[] = {
    {2004, QDate(2004, 1, 1)},
    {2004, QDate(2004, 1, 22)},
    {2004, QDate(2004, 3, 22)},
    {2004, QDate(2004, 5, 2)},
    {2004, QDate(2004, 8, 17)},
    {2004, QDate(2004, 9, 12)},
    {2004, QDate(2004, 11, 13)},
    {2004, QDate(2004, 11, 14)},
    {2004, QDate(2004, 11, 15)},
    {2004, QDate(2004, 12, 25)},
    {2005, QDate(2005, 1, 1)},
};

// A date on which one lecturer cannot teach. The term is not in the row; insertRows files all of
// them under the odd term of 2004. Each date in the table is a Saturday or Sunday within that
// term, since a weekday would not touch a weekend programme.
struct Unavailable {
    const char *lecturer;
    QDate date;
};

// Days off entered while preparing the odd term of 2004.
const Unavailable kUnavailable[] = {
    {"1009", QDate(2004, 10, 10)},
    {"1009", QDate(2004, 10, 17)},
    {"1006", QDate(2004, 9, 25)},
    {"1003", QDate(2004, 10, 16)},
    {"1008", QDate(2004, 10, 23)},
    {"1001", QDate(2004, 12, 11)},
    {"1001", QDate(2004, 12, 12)},
    {"1015", QDate(2004, 11, 6)},
    {"1004", QDate(2004, 10, 31)},
};

// Turns a table string into a value to bind. nullptr becomes an invalid QVariant, which is stored
// as NULL, so a course without a prerequisite does not get an empty string. The text is read as
// UTF-8.
QVariant text(const char *value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QVariant();
}

// Inserts `count` offers of one term, one statement for each. `digit` is the stored form of the
// semester, "0" for the odd term and "1" for the even one. The array comes as a pointer, so the
// caller has to pass its true length.
void insertOffers(const QSqlDatabase &db, const Offer *offers, int count, int year, const QString &digit)
{
    const QString tahun = QString::number(year);
    for (int i = 0; i < count; ++i) {
        const QString kodeMk = QString::fromLatin1(offers[i].course);
        // An empty string stands for a single class in the call of newOfferCode; the KELAS column
        // gets NULL instead.
        const QString kelas = offers[i].kelas ? QString::fromLatin1(offers[i].kelas) : QString();
        // The offer code is asked for inside the loop, when the earlier offers are already
        // inserted, and not for all rows in advance. The two rows of course 101 differ in this
        // call only by their class, so the class has to be passed along.
        runSql(db,
            QStringLiteral("INSERT INTO DITAWAR_MK (KODE_TAWAR, TAHUN, SEMESTER, KODE_MK, KODE_DN, JUMLAH_MHS, KELAS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {newOfferCode(db, kodeMk, kelas, tahun, digit), tahun, digit, kodeMk, text(offers[i].lecturer),
                offers[i].students, kelas.isEmpty() ? QVariant() : QVariant(kelas)});
    }
}

// One room, stored in RUANG.
struct SampleRoom {
    const char *code;
    const char *name;
    // The sizes are chosen against the offers: the largest class of the odd term has 46 students,
    // which is within the 50 places of R101 but above the 40 of LAB1 and the 30 of the seminar
    // rooms.
    int capacity;
};

// The lecture rooms of the programme, of mixed sizes.
const SampleRoom kRooms[] = {
    {"R101", "Ruang Kuliah 101", 50},
    {"R102", "Ruang Kuliah 102", 50},
    {"R103", "Ruang Kuliah 103", 50},
    {"R201", "Ruang Seminar 201", 30},
    {"R202", "Ruang Seminar 202", 30},
    {"LAB1", "Laboratorium Komputer", 40},
    {"AULA", "Aula", 120},
};

// Inserts all tables through the given connection. Rows that are referred to come first: lecturers
// and courses before the offers, rooms before the day a room is closed, lecturers before their
// days off. Keep that order when adding a table. A failing statement is not caught here, so it
// ends the callback before any photo is drawn.
void insertRows(const QSqlDatabase &db)
{
    // The bound values follow the order of the column list, not that of the struct, which also
    // holds `female`.
    for (const Lecturer &l : kLecturers)
        runSql(db,
            QStringLiteral("INSERT INTO DOSEN (KODE_DN, NAMA_DN, ALAMAT_DN, TEL_DN, MOBILE_DN, EMAIL_DN, FOTO_DN) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {text(l.code), text(l.name), text(l.address), text(l.tel), text(l.mobile), text(l.email), text(l.photo)});
    // Only the first prerequisite column, PRASYARAT_MK1, is filled.
    for (const Course &c : kCourses)
        runSql(db,
            QStringLiteral("INSERT INTO MATA_KULIAH (KODE_MK, JENIS_MK, NAMA_MK, SKS_MK, SEMESTER_MK, PRASYARAT_MK1) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {text(c.code), text(c.kind), text(c.name), QString::number(c.sks), QString::number(c.semester),
                text(c.prerequisite)});
    // Both terms are filed under 2004; only the digit tells them apart. std::size works here
    // because the arrays are still visible as arrays, which they no longer are inside
    // insertOffers.
    insertOffers(db, kOddTerm, int(std::size(kOddTerm)), 2004, QStringLiteral("0"));
    insertOffers(db, kEvenTerm, int(std::size(kEvenTerm)), 2004, QStringLiteral("1"));
    for (const Holiday &h : kHolidays)
        runSql(db, QStringLiteral("INSERT INTO HARI_LIBUR (TAHUN, TANGGAL) VALUES (?, ?)"),
            {QString::number(h.year), dateValue(h.date)});
    for (const SampleRoom &r : kRooms)
        runSql(db, QStringLiteral("INSERT INTO RUANG (KODE_RUANG, NAMA_RUANG, KAPASITAS) VALUES (?, ?, ?)"),
            {text(r.code), text(r.name), r.capacity});
    // The computer lab is booked for an examination one Saturday.
    runSql(db, QStringLiteral("INSERT INTO RUANG_OFF (KODE_RUANG, TANGGAL_OFF) VALUES (?, ?)"),
        {QStringLiteral("LAB1"), dateValue(QDate(2004, 10, 9))});
    // Year "2004" and digit "0" are the same pair that the odd offers were stored with, so these
    // days off belong to that term.
    for (const Unavailable &u : kUnavailable)
        runSql(db,
            QStringLiteral("INSERT INTO JADUAL_DN (KODE_DN, TAHUN, SEMESTER, TANGGAL_OFF, SESSION_KE) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {text(u.lecturer), QStringLiteral("2004"), QStringLiteral("0"), dateValue(u.date), QStringLiteral("0")});
}

// Draws the photos into `folder`. A file already there is the user's and is
// left alone; the files written are recorded so that a failure can take them back.
void writePhotos(const QString &folder, QStringList &written)
{
    // Raised for each lecturer before any of the skips below, so a portrait does not depend on
    // which files exist already: the third lecturer gets variant 3 even if the first two photos
    // are skipped.
    int variant = 0;
    for (const Lecturer &l : kLecturers) {
        ++variant;
        // Compares the characters and not the pointers, so the photo is also skipped if a row
        // spells the name out.
        if (qstrcmp(l.photo, kMissingPhoto) == 0)
            continue;
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(l.photo);
        // Skipping before anything is recorded also keeps a user's file out of `written`, and so
        // out of the removal after a failure.
        if (QFileInfo::exists(file))
            continue;
        // Tells drawPortrait that the picture is meant for a GIF file.
        const bool gif = file.endsWith(QLatin1String(".gif"));
        const bool saved = savePhoto(drawPortrait(variant, l.female, gif), file);
        // Looks at the disk and not at `saved`, because a failed write may leave part of a file
        // behind. It has to come before the throw below, or that remainder would not be removed.
        if (QFileInfo::exists(file))
            written << file;
        if (!saved)
            throw AppError(75, QStringLiteral("Cannot write the photo %1").arg(QDir::toNativeSeparators(file)));
    }
}

} // namespace

// Creates the store, its rows and the photos. On a failure it takes back the photo files and the
// folder it made, then passes the same exception on to the caller, where main prints it.
void createSampleDatabase(const StoreLocation &store, const QString &photoFolder)
{
    // Only a file can be tested by its path, so a server is left out. The test stands before the
    // try block: a refusal here touches neither the existing file nor any photo.
    if (!store.isServer() && QFileInfo::exists(store.path))
        throw AppError(58, QStringLiteral("File already exists: %1").arg(store.path));
    const QString folder = photoFolder;
    // These two record what this run put on disk. They live outside the try block so that the
    // handler can read them.
    bool madeFolder = false;
    QStringList written;
    try {
        // The callback captures the variables here by reference, so what it records before an
        // exception is still known in the handler.
        createStore(store, [&](const QSqlDatabase &db) {
            // Rows go in before the photos, so a failing insert leaves no file or folder to clean
            // up.
            insertRows(db);
            // An existing folder is used as it is, and madeFolder stays false, so a failure does
            // not remove it. The flag is set only after mkpath has succeeded.
            if (!QFileInfo(folder).isDir()) {
                if (!QDir().mkpath(folder))
                    throw AppError(
                        75, QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
                madeFolder = true;
            }
            writePhotos(folder, written);
        });
    } catch (...) {
        // Files go first because rmdir removes only an empty folder. If something else has been
        // put into the folder meanwhile, it stays.
        for (const QString &file : written)
            QFile::remove(file);
        if (madeFolder)
            QDir().rmdir(folder);
        // Throws the same exception again with its type kept, so main can still choose the handler
        // that fits.
        throw;
    }
}

} // namespace rostela
