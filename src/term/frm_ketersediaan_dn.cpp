/*
 * Records the dates on which one lecturer cannot teach. The lecturer is chosen in Frm_Browse_DN,
 * and this window reloads its grid each time it becomes the active child. Loading, checking and
 * adding use the code in the hidden Lbl_KodeDN, while deleting uses the values stored in the
 * chosen row. Changes to the year or semester fields move the calendar, and cmd_Lanjut_Click()
 * passes the term on to Frm_Proses.
 */
#include "term/frm_ketersediaan_dn.h"

#include "data/database.h"
#include "data/session.h"
#include "term/flex_grid.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/child_window.h"
#include "ui/form_registry.h"
#include "ui/message_service.h"
#include "ui/report_error.h"

#include "generate/frm_proses.h"
#include "master/frm_browse_dn.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace rostela;

namespace {

const QString kTitle = QStringLiteral("Ketersediaan Dosen");

// Returns the widget with its own type, so creating, naming and assigning fit in one statement.
// FormRegistry::control() looks controls up by such names.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The activation callback runs Isi_Grid(), which dereferences the grid and Lbl_KodeDN, so it must
// not fire before buildControls() has finished. The signals are connected before loadOpening().
Frm_Ketersediaan_DN::Frm_Ketersediaan_DN(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Ketersediaan_DN"));
    setWindowTitle(QStringLiteral("Jadual Ketersediaan Dosen"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Becoming the active child shows the lecturer a picker has just chosen.
    rostela::onChildActivated(this, [this] { Isi_Grid(); });

    buildControls();
    buildLayout();
    connectSignals();
    loadOpening();

    resize(twips(6840), twips(5085));
}

void Frm_Ketersediaan_DN::buildControls()
{
    frame_tahun = named(new QGroupBox(QStringLiteral("Input Tanggal Dosen Berhalangan"), this), "frame_tahun");
    frame_tahun->setStyleSheet(QStringLiteral("QGroupBox#frame_tahun::title { color: red; }"));
    // Child widgets inherit the frame's font, so the plain font is saved here and given back to
    // them at the end. A child created after that final loop would come out bold.
    const QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    frame_tahun->setFont(bold);
    Label2 = named(new QLabel(QStringLiteral("Tahun      :"), frame_tahun), "Label2");
    txt_tahun = named(new QLineEdit(frame_tahun), "txt_tahun");
    txt_tahun->setReadOnly(true);
    txt_tahun->setFixedWidth(60);
    // Hidden, but in use: its text selects the month the calendar opens at and the semester passed
    // to Frm_Proses.
    txt_semester = named(new QLineEdit(frame_tahun), "txt_semester");
    txt_semester->setReadOnly(true);
    txt_semester->hide();
    // Its text is what addUnavailableDate() receives as the semester, so it has to agree with
    // txt_semester.
    Lbl_Sems = named(new QLabel(frame_tahun), "Lbl_Sems");
    Lbl_Sems->hide();
    Label5 = named(new QLabel(QStringLiteral("Dosen     :"), frame_tahun), "Label5");
    txt_DN = named(new PickerBox(frame_tahun), "txt_DN");
    setBackground(txt_DN, 255, 255, 128);
    Label5->setBuddy(txt_DN);
    Lbl_KodeDN = named(new QLabel(frame_tahun), "Lbl_KodeDN");
    Lbl_KodeDN->hide();
    cmd_Lanjut = named(new QPushButton(QStringLiteral("&Lanjutkan"), frame_tahun), "cmd_Lanjut");
    cmd_batal = named(new QPushButton(QStringLiteral("&Batalkan"), frame_tahun), "cmd_batal");
    Label1 = named(
        new QLabel(QStringLiteral("Tanggal Berhalangan :  (Doubel Klik pada kotak kalender untuk input)"), frame_tahun),
        "Label1");
    Label1->setWordWrap(true);
    MonthView1 = named(new QCalendarWidget(frame_tahun), "MonthView1");
    MonthView1->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MSHFlexGrid1 = named(new FlexGrid(frame_tahun), "MSHFlexGrid1");
    // Column 3 is TANGGAL_OFF in the select list of unavailableDates(); reordering that list means
    // changing this number too.
    MSHFlexGrid1->setDateColumn(3);
    MSHFlexGrid1->setMinimumWidth(twips(1400) + 24);
    MSHFlexGrid1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    MSHFlexGrid1->setToolTip(QStringLiteral("Doubel Klik untuk MENGHAPUS"));

    // Only the frame's caption is bold.
    for (QWidget *child : frame_tahun->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setFont(plain);
}

void Frm_Ketersediaan_DN::buildLayout()
{
    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(txt_tahun);
    yearRow->addStretch();
    fields->addLayout(yearRow, 0, 1);
    fields->addWidget(Label5, 1, 0);
    fields->addWidget(txt_DN, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmd_Lanjut);
    buttons->addWidget(cmd_batal);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addSpacing(8);
    top->addLayout(buttons);
    auto *lists = new QHBoxLayout;
    lists->addWidget(MonthView1, 1);
    lists->addWidget(MSHFlexGrid1);
    auto *frameLayout = new QVBoxLayout(frame_tahun);
    frameLayout->setSpacing(4);
    frameLayout->addLayout(top);
    frameLayout->addWidget(Label1);
    frameLayout->addLayout(lists, 1);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(frame_tahun);
}

void Frm_Ketersediaan_DN::connectSignals()
{
    connect(txt_DN, &PickerBox::pickRequested, this, &Frm_Ketersediaan_DN::txt_DN_DblClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &Frm_Ketersediaan_DN::MonthView1_DateDblClick);
    connect(MSHFlexGrid1, &FlexGrid::rowDoubleClicked, this, &Frm_Ketersediaan_DN::MSHFlexGrid1_DblClick);
    connect(cmd_Lanjut, &QPushButton::clicked, this, &Frm_Ketersediaan_DN::cmd_Lanjut_Click);
    connect(cmd_batal, &QPushButton::clicked, this, [this] { close(); });
    // The term handed over decides the earliest date too.
    connect(txt_tahun, &QLineEdit::textChanged, this, &Frm_Ketersediaan_DN::limitCalendarTo);
    // The signal carries the semester text, so the year is fetched from its own field. Whichever
    // of the two fields is filled first, the second change recomputes the calendar from both.
    connect(txt_semester, &QLineEdit::textChanged, this, [this] { limitCalendarTo(txt_tahun->text()); });
}

void Frm_Ketersediaan_DN::loadOpening()
{
    // Opening: the (still empty) list, then the calendar from 1 January of the
    // year the offered-courses window shows.
    Isi_Grid();
    // Without the offered-courses window there is no year to take over, and the calendar goes by
    // the session's current date instead.
    if (QLabel *year = FormRegistry::control<QLabel>(QStringLiteral("Frm_Ditawar_MK"), QStringLiteral("lblYear"))) {
        // Until the term is handed over, the offered-courses window's semester is the one at hand.
        auto *even = FormRegistry::control<QRadioButton>(QStringLiteral("Frm_Ditawar_MK"), QStringLiteral("Opt_Genap"));
        // Has to be set before limitCalendarTo(), which falls back on it while txt_semester is
        // empty. A missing Opt_Genap counts as unchecked and gives "0".
        m_openingDigit = even && even->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        limitCalendarTo(year->text());
    } else {
        showTodayOrEarliest(MonthView1, rostela::session().currentDate());
    }
}

void Frm_Ketersediaan_DN::limitCalendarTo(const QString &yearText)
{
    bool ok = false;
    const int year = yearText.trimmed().toInt(&ok);
    // A year that is empty, not a number or outside 2000 to 2050 leaves the calendar as it was,
    // for instance while the field is still blank.
    if (!ok || year < 2000 || year > 2050)
        return;
    // The year is at most 2050 and the latest date stays at the end of 2050, so the range cannot
    // be inverted whichever way the year moves.
    MonthView1->setMinimumDate(QDate(year, 1, 1));
    MonthView1->setMaximumDate(QDate(2050, 12, 31));
    // The calendar opens at the term at hand, where the dates to mark are.
    const QString digit = txt_semester->text().isEmpty() ? m_openingDigit : semesterDigit(txt_semester->text());
    showMonthOf(MonthView1, termOpeningDate(year, digit));
}

void Frm_Ketersediaan_DN::Isi_Grid()
{
    withErrorTrap([&] {
        // Only the date column has a width. The others stay loaded because MSHFlexGrid1_DblClick()
        // reads the lecturer code, year and semester from columns 0 to 2 to find the row to
        // delete.
        MSHFlexGrid1->load(unavailableDates(Conn_DB(), Lbl_KodeDN->text()),
            QStringLiteral(" Col0 | Col1 | Col2 | TANGGAL OFF | Col4 "), {0, 0, 0, 1400, 0});
    });
}

void Frm_Ketersediaan_DN::txt_DN_DblClick()
{
    // The mode sits in the shared session, so it is written before the window opens and is already
    // in place when Frm_Browse_DN reads it.
    rostela::session().Browse_Mode = rostela::BrowseMode::Ketersediaan;
    FormRegistry::open<Frm_Browse_DN>();
}

void Frm_Ketersediaan_DN::MonthView1_DateDblClick(const QDate &date)
{
    // The test is on the visible name, but the queries below use Lbl_KodeDN, so both must be
    // filled together.
    if (txt_DN->text().isEmpty()) {
        Msg::inform(QStringLiteral("Tentukan dahulu data Dosennya."), kTitle);
        txt_DN->setFocus();
        return;
    }
    // The check covers the lecturer and the date in any term, so a date marked in one semester is
    // reported here as well. A failed check ends the handler without asking.
    bool marked = false;
    if (!withErrorTrap([&] { marked = isUnavailable(Conn_DB(), Lbl_KodeDN->text(), date); }))
        return;
    if (marked) {
        Msg::inform(QStringLiteral("Tanggal ") + dayMonthYear(date)
                + QStringLiteral(" sudah tercatat berhalangan untuk Dosen ") + txt_DN->text() + QStringLiteral("."),
            kTitle);
        return;
    }
    if (!Msg::ask(QStringLiteral("Masukkan berhalangan pada tanggal ") + dayMonthYear(date)
                + QStringLiteral("\r\nUntuk Dosen ") + txt_DN->text() + QStringLiteral("?"),
            kTitle))
        return;
    // Year and semester come from the form's fields, not from the date that was clicked.
    withErrorTrap(
        [&] { addUnavailableDate(Conn_DB(), Lbl_KodeDN->text(), txt_tahun->text(), Lbl_Sems->text(), date); });
    Isi_Grid();
}

void Frm_Ketersediaan_DN::MSHFlexGrid1_DblClick()
{
    if (MSHFlexGrid1->rowCount() == 0)
        return;
    const int row = qMax(0, MSHFlexGrid1->currentRow());
    const QString stored = MSHFlexGrid1->stored(row, 3);
    // An ISO text such as 2024-03-05 is shown in the question as day, month name and year; a text
    // that does not parse falls back on what the grid displays. The deletion gets the stored text
    // untouched, since it must equal the column.
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    const QString shown = date.isValid() ? dayMonthYear(date) : MSHFlexGrid1->shown(row, 3);
    if (Msg::ask(QStringLiteral("Hapus tanggal ") + shown + QStringLiteral(" dari jadwal ketersediaan?"), kTitle))
        withErrorTrap([&] {
            deleteUnavailableDate(Conn_DB(), MSHFlexGrid1->stored(row, 0), MSHFlexGrid1->stored(row, 1),
                MSHFlexGrid1->stored(row, 2), stored);
        });
    Isi_Grid();
}

// Passes the semester through its digit to the word that lockTerm() takes. A year that is not a
// number is handed on as 0. This window closes only after the next one has been opened and locked
// to the term.
void Frm_Ketersediaan_DN::cmd_Lanjut_Click()
{
    const QString word = semesterWord(semesterDigit(txt_semester->text()));
    Frm_Proses *next = FormRegistry::open<Frm_Proses>();
    next->lockTerm(txt_tahun->text().trimmed().toInt(), word);
    close();
}

void Frm_Ketersediaan_DN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The same figures as in the constructor's resize(); change them together.
    rostela::fixChildFrame(this, 6840, 5085);
}
