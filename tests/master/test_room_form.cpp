// The room form and its picker: the record-form pattern over RUANG, the room's
// unavailable dates, and the refusals every master form gives.
#include "master_fixture.h"

#include "data/database.h"
#include "generate/generation_run.h"
#include "master/form_ruang.h"
#include "master/frm_browse_rg.h"
#include "views/frm_report.h"
#include "views/frm_report_dn.h"
#include "views/frm_report_rg.h"
#include "views/frozen_grid_view.h"

#include <QDateEdit>
#include <QListWidget>
#include <QPointer>
#include <QSqlQueryModel>
#include <QTableView>

// Drives the room form as a user would, through buttons, typed keys and menu actions, then checks
// the result in the shown fields, the recorded message boxes and the RUANG tables. Each test
// builds its own RoomFixture, and each row of a data-driven test gets a fresh one, so no rows,
// forms or boxes carry over. Rooms, and where needed a generated timetable, are stored before the
// form opens. Later steps inside a test often rely on the record and mode that earlier ones left
// behind.
class TestRoomForm : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheDataMenu();
    void addsAndEditsARoom();
    void refusals_data();
    void refusals();
    void unavailableDatesOfTheShownRoom();
    void pickerFindsAndShowsARoom();
    void roomInUseIsNotDeleted();
    void changedCodeGoesWithTheRoom();
    void roomTimetableFromTheJadwalMenu();
};

namespace {
// form is null until open() runs or a test sets it, and box() searches beneath it, so fields can
// be reached only after that. The fixture looks the form up in the registry and does not delete
// it.
struct RoomFixture : MasterFixture {
    Form_Ruang *form = nullptr;
    // R101 comes first in code order but is the larger room. The first record and the smallest
    // room that fits are therefore different rooms, which the generation tests depend on.
    void twoRooms()
    {
        db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R101', 'Aula Utama', 120)"));
        db.exec(QStringLiteral("INSERT INTO RUANG VALUES ('R202', 'Lab Komputer', 30)"));
    }
    // Runs the command directly on the main window; opensFromTheDataMenu() covers the menu entry
    // itself.
    void open()
    {
        main->runCommand(MainCommand::Ruang);
        form = FormRegistry::find<Form_Ruang>();
    }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(form, name); }
    // A term generated with its 25 students in R202, the smallest room that holds them.
    void generated()
    {
        twoRooms();
        db.addCourse(QStringLiteral("204"), QStringLiteral("Basis Data"), QStringLiteral("1"), QStringLiteral("3"));
        db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
        // 25 students fit both rooms, 30 and 120 seats, so the choice of R202 checked below comes
        // from size and not from being the only room possible.
        db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 25);
        QVERIFY(runGeneration(rostela::Conn_DB(),
            rostela::RunRequest {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)})
                    .done);
        QCOMPARE(db.rows(QStringLiteral("SELECT DISTINCT KODE_RUANG FROM JADUAL_RUANG")), QStringList {"R202"});
    }
};
} // namespace

void TestRoomForm::opensFromTheDataMenu()
{
    RoomFixture f;
    f.twoRooms();
    QAction *menu = f.main->findChild<QAction *>(QStringLiteral("mnuRuang"));
    QVERIFY(menu);
    QCOMPARE(menu->text(), QStringLiteral("&Ruang"));
    menu->trigger();
    f.form = FormRegistry::find<Form_Ruang>();
    QVERIFY(f.form);
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Data Ruang"));
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("R101"));
    QCOMPARE(text(f.form, "txt_nama_ruang"), QStringLiteral("Aula Utama"));
    QCOMPARE(text(f.form, "txt_kapasitas"), QStringLiteral("120"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 1 dari 2"));
}

void TestRoomForm::addsAndEditsARoom()
{
    RoomFixture f;
    f.twoRooms();
    f.open();
    QVERIFY(click(f.form, "cmd_tambah"));
    // Letters go in as capitals; the capacity takes digits only.
    QTest::keyClicks(f.box("txt_kode_ruang"), QStringLiteral("r-3.01"));
    // Input is sent as key clicks because setText() on a QLineEdit does not go through a
    // validator, so it would not show what typing lets in.
    QTest::keyClicks(f.box("txt_nama_ruang"), QStringLiteral("Ruang Seminar"));
    QTest::keyClicks(f.box("txt_kapasitas"), QStringLiteral("4x0"));
    // "r-3.01" loses its hyphen and dot and turns to capitals, giving R301; "4x0" loses the x and
    // gives 40.
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("R301"));
    QCOMPARE(text(f.form, "txt_kapasitas"), QStringLiteral("40"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Ruang telah tersimpan"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG WHERE KODE_RUANG = 'R301'")),
        QStringList {"R301|Ruang Seminar|40"});
    // The row compared above is text, where 40 reads the same whether stored as a number or a
    // string. Asking the database for the column's type tells them apart.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT %1 FROM RUANG WHERE KODE_RUANG = 'R301'")
                             .arg(f.db.typeOf(QStringLiteral("KAPASITAS"))))
                 .toString(),
        QStringLiteral("integer"));

    // Relies on the form still showing R301 after the save; the query at the end would find 40 if
    // another room were edited.
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kapasitas")->setText(QStringLiteral("45"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT KAPASITAS FROM RUANG WHERE KODE_RUANG = 'R301'")).toInt(), 45);
}

// Qt Test pairs this with refusals() by name and runs that test once for each row. Only the
// beginning of each box is given, since the rest of the text is not compared.
void TestRoomForm::refusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("capacity");
    QTest::addColumn<QString>("shown"); // how the box begins
    // R101 is already stored by twoRooms(), and 20 is an ordinary capacity, so the code is what
    // clashes.
    QTest::newRow("code taken") << "R101"
                                << "20"
                                << " Kode ruang sudah ada!!!";
    // R9 is free, so this row and the next get past the duplicate code; an empty capacity and a
    // zero are tried apart.
    QTest::newRow("no capacity") << "R9"
                                 << ""
                                 << "nomor ado error : ";
    QTest::newRow("capacity 0") << "R9"
                                << "0"
                                << "nomor ado error : ";
}

// A refused room keeps the form in "Add" with what was typed, and stores nothing.
void TestRoomForm::refusals()
{
    QFETCH(QString, code);
    QFETCH(QString, capacity);
    QFETCH(QString, shown);
    RoomFixture f;
    f.twoRooms();
    f.open();
    QVERIFY(click(f.form, "cmd_tambah"));
    QTest::keyClicks(f.box("txt_kode_ruang"), code);
    QTest::keyClicks(f.box("txt_kapasitas"), capacity);
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.count(), 1);
    QVERIFY2(f.boxes.last().text.startsWith(shown), qPrintable(f.boxes.last().text));
    QCOMPARE(f.form->mode(), QStringLiteral("Add"));
    QCOMPARE(text(f.form, "txt_kode_ruang"), code);
    // Two is the count from twoRooms(): the refused room was not added and the stored ones are
    // still there.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM RUANG")).toInt(), 2);
}

void TestRoomForm::unavailableDatesOfTheShownRoom()
{
    RoomFixture f;
    f.twoRooms();
    f.open();
    // The later date goes in first, so finding 4 September at the top of the list shows that it is
    // ordered by date and not by entry.
    f.form->dtp_Off->setDate(QDate(2004, 9, 11));
    QVERIFY(click(f.form, "cmd_TambahOff"));
    f.form->dtp_Off->setDate(QDate(2004, 9, 4));
    QVERIFY(click(f.form, "cmd_TambahOff"));
    QVERIFY(click(f.form, "cmd_TambahOff")); // the same date once only
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG_OFF ORDER BY TANGGAL_OFF")),
        (QStringList {"R101|2004-09-04", "R101|2004-09-11"}));
    QCOMPARE(f.form->lst_Off->count(), 2);
    // The item carries the date itself under Qt::UserRole, so the check does not depend on how the
    // date is displayed.
    QCOMPARE(f.form->lst_Off->item(0)->data(Qt::UserRole).toDate(), QDate(2004, 9, 4));

    // The next room has none; back on the first, one is removed.
    QVERIFY(click(f.form, "cmdNext"));
    QCOMPARE(f.form->lst_Off->count(), 0);
    QVERIFY(click(f.form, "cmdFirst"));
    // Row 1 is 11 September, the later of the two, so 4 September must be the one left.
    f.form->lst_Off->setCurrentRow(1);
    QVERIFY(click(f.form, "cmd_HapusOff"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG_OFF")), QStringList {"R101|2004-09-04"});

    // While a room is typed in, its dates wait for it to be stored.
    QVERIFY(click(f.form, "cmd_tambah"));
    QVERIFY(!f.form->cmd_TambahOff->isEnabled());
    QCOMPARE(f.form->lst_Off->count(), 0);
    QVERIFY(click(f.form, "cmd_batal"));

    // A deleted room takes its dates with it.
    f.boxes.answerYes();
    // The answer is set before the click because the question comes up while the click is being
    // handled.
    QVERIFY(click(f.form, "cmd_hapus"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Anda yakin ingin meng-HAPUS ruang R101 Aula Utama ?"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_RUANG FROM RUANG")), QStringList {"R202"});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG_OFF")), QStringList());
}

void TestRoomForm::pickerFindsAndShowsARoom()
{
    RoomFixture f;
    f.twoRooms();
    f.open();
    QVERIFY(click(f.form, "cmd_browse"));
    // QPointer turns null when the picker is destroyed, which lets the test wait for that below
    // without touching a dead object.
    QPointer<Frm_Browse_RG> picker = FormRegistry::find<Frm_Browse_RG>();
    QVERIFY(picker);
    QCOMPARE(picker->Adodc_ku->rowCount(), 2);
    // "Kom" finds the start of a later word of the name.
    QTest::keyClicks(picker->txt_cari, QStringLiteral("kom"));
    // Typed in small letters, "kom" still matches "Lab Komputer" and leaves out "Aula Utama".
    QCOMPARE(picker->Adodc_ku->rowCount(), 1);
    QCOMPARE(picker->Adodc_ku->index(0, 2).data().toInt(), 30);
    picker->DataGrid1->selectRow(0);
    picker->DataGrid1_DblClick();
    // Keeps the event loop running until the picker is gone, since its deletion need not happen
    // within the handler call.
    QTRY_VERIFY(picker.isNull());
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("R202"));
    QCOMPARE(StatusLine::text(), QStringLiteral("Record : 2 dari 2"));
}

void TestRoomForm::roomInUseIsNotDeleted()
{
    RoomFixture f;
    f.generated();
    f.open();
    QVERIFY(click(f.form, "cmdLast"));
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("R202"));
    f.boxes.answerYes();
    // Yes is already prepared, so if the question were asked the deletion would go ahead; a single
    // box, the refusal, shows that it was not.
    QVERIFY(click(f.form, "cmd_hapus"));
    // Refused before the question, as the course and lecturer forms refuse.
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().text,
        QStringLiteral("Ruang ini masih dipakai jadwal kuliah pada 2004 GANJIL (8 sesi). Data ini tidak dihapus."));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_RUANG FROM RUANG ORDER BY KODE_RUANG")),
        (QStringList {"R101", "R202"}));
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("R202"));
    QCOMPARE(f.form->mode(), QStringLiteral("View"));
}

void TestRoomForm::changedCodeGoesWithTheRoom()
{
    RoomFixture f;
    f.generated();
    // This date lies after the term's last day, 26 June, so it does not touch the generated
    // sessions and only tests that the row follows the new code.
    f.db.exec(QStringLiteral("INSERT INTO RUANG_OFF VALUES ('R202', '2004-09-04')"));
    // The open timetables name the room: they show the new code once it is saved.
    rostela::session().lastRun = rostela::Term {QStringLiteral("2004"), QStringLiteral("0")};
    f.main->mnuBuka->trigger();
    f.main->mnuCetak->trigger();
    f.main->mnuJadwalRuang->trigger();
    const QList<FrozenGridView *> views {f.main->findChild<Frm_Report *>()->MSFlexGrid1,
        f.main->findChild<Frm_Report_DN *>()->MSFlexGrid1, f.main->findChild<Frm_Report_RG *>()->MSFlexGrid1};
    // Gives one count per view, in the order of the list above. A cell counts once however often
    // it names the code, and grid() is asked for again on each call so that a refreshed view is
    // read as it now stands.
    auto cellsNaming = [&](const QString &code) {
        QList<int> counts;
        for (const FrozenGridView *view : views) {
            int n = 0;
            view->grid().forEachCell([&](int, int, const QString &text, Qt::Alignment) {
                n += text.contains(code) ? 1 : 0;
            });
            counts << n;
        }
        return counts;
    };
    QCOMPARE(cellsNaming(QStringLiteral("LAB2")), (QList<int> {0, 0, 0}));
    const QList<int> before = cellsNaming(QStringLiteral("R202"));
    // Each view must name the room at least once, or the comparison after the rename would prove
    // nothing for it.
    QVERIFY(!before.contains(0));
    f.open();
    QVERIFY(click(f.form, "cmdLast"));
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kode_ruang")->setText(QStringLiteral("LAB2"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QCOMPARE(f.boxes.last().text, QStringLiteral("Informasi Ruang telah tersimpan"));
    // Equal counts under the new code, and none under the old, show that every cell naming the
    // room changed.
    QCOMPARE(cellsNaming(QStringLiteral("LAB2")), before);
    QCOMPARE(cellsNaming(QStringLiteral("R202")), (QList<int> {0, 0, 0}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_RUANG, COUNT(*) FROM JADUAL_RUANG GROUP BY KODE_RUANG")),
        QStringList {"LAB2|8"});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG_OFF")), QStringList {"LAB2|2004-09-04"});
    QCOMPARE(f.form->lst_Off->count(), 1);

    // A code another room holds: refused, and nothing carried stays written.
    QVERIFY(click(f.form, "cmd_edit"));
    f.box("txt_kode_ruang")->setText(QStringLiteral("R101"));
    QVERIFY(click(f.form, "cmd_simpan"));
    QVERIFY2(f.boxes.last().text.startsWith(QStringLiteral(" Kode ruang sudah ada!!!")), qPrintable(f.boxes.last().text));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_RUANG, COUNT(*) FROM JADUAL_RUANG GROUP BY KODE_RUANG")),
        QStringList {"LAB2|8"});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM RUANG_OFF")), QStringList {"LAB2|2004-09-04"});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT KODE_RUANG FROM RUANG ORDER BY KODE_RUANG")),
        (QStringList {"LAB2", "R101"}));

    // A date the room is closed on shows in the open room view at once, and goes again.
    QVERIFY(click(f.form, "cmd_batal"));
    // Cancelling drops the typed R101 and returns to the stored room, which the dates below are
    // added to.
    QCOMPARE(text(f.form, "txt_kode_ruang"), QStringLiteral("LAB2"));
    // The day of the earliest session is chosen so that the closed date falls on a column where
    // the room also has lectures.
    const QDate firstDay
        = QDate::fromString(f.db.scalar(QStringLiteral("SELECT min(TANGGAL) FROM JADUAL_RUANG")).toString(), Qt::ISODate);
    f.form->dtp_Off->setDate(firstDay);
    QVERIFY(click(f.form, "cmd_TambahOff"));
    // The room has seven cells on that day; two hold the course, so 7 - 2 = 5 are marked, and the
    // other two views show no mark.
    QCOMPARE(cellsNaming(QStringLiteral("tidak tersedia")), (QList<int> {0, 0, 5})); // its 7 sessions, 2 held
    QCOMPARE(f.form->lst_Off->item(0)->data(Qt::UserRole).toDate(), firstDay);
    // The first session's day comes before 4 September, so it is row 0; row 1 is the date that
    // must stay.
    f.form->lst_Off->setCurrentRow(0);
    QVERIFY(click(f.form, "cmd_HapusOff"));
    QCOMPARE(cellsNaming(QStringLiteral("tidak tersedia")), (QList<int> {0, 0, 0}));
}

// The room timetable of the last run: the room's rows, the course in its sessions.
void TestRoomForm::roomTimetableFromTheJadwalMenu()
{
    RoomFixture f;
    f.twoRooms();
    f.db.addCourse(QStringLiteral("204"), QStringLiteral("Basis Data"), QStringLiteral("1"), QStringLiteral("3"));
    f.db.addLecturer(QStringLiteral("11"), QStringLiteral("Budi"));
    f.db.addOffer(QStringLiteral("204"), QStringLiteral("2004"), QStringLiteral("0"), QStringLiteral("11"), 25);
    QVERIFY(runGeneration(rostela::Conn_DB(),
        rostela::RunRequest {QStringLiteral("2004"), QStringLiteral("0"), QDate(2004, 3, 6), QDate(2004, 6, 26)})
                .done);
    // The timetable view shows the last run, so the session has to name the term before the menu
    // is triggered.
    rostela::session().lastRun = rostela::Term {QStringLiteral("2004"), QStringLiteral("0")};
    QAction *menu = f.main->findChild<QAction *>(QStringLiteral("mnuJadwalRuang"));
    QVERIFY(menu);
    menu->trigger();
    auto *view = f.main->findChild<Frm_Report_RG *>();
    QVERIFY(view);
    QCOMPARE(view->windowTitle().left(12), QStringLiteral("Jadwal Ruang"));
    // A reference into the view, not a copy, so the view is closed only after the last check.
    const rostela::TimetableGrid &grid = view->MSFlexGrid1->grid();
    // R202 (30 seats) is the smallest that holds 25: its rows follow R101's seven.
    QCOMPARE(grid.text(10, 1), QStringLiteral("R202 Lab Komputer (30)"));
    // Counts from row 10 down, where R202 begins, and only in columns that have a date, so labels
    // and R101's rows are left out.
    int entries = 0;
    grid.forEachCell([&](int r, int c, const QString &text, Qt::Alignment) {
        if (r >= 10 && grid.columnDate(c).isValid() && text == QLatin1String("Basis Data"))
            ++entries;
    });
    QCOMPARE(entries, 8);
    view->close();
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRoomForm)
#include "test_room_form.moc"
