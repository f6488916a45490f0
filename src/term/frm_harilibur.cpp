/*
 * Keeps the list of holiday dates for one year at a time: activating a calendar date adds it,
 * double-clicking a grid row deletes it, and the grid is read again after either. The spin box
 * drives the year, but the queries and calendar limits take it from the label through shownYear().
 * The label therefore has to be rewritten before anything else reacts to a new year. Database
 * calls run inside withErrorTrap.
 */
#include "term/frm_harilibur.h"

#include "data/database.h"
#include "data/session.h"
#include "term/flex_grid.h"
#include "term/term_store.h"
#include "term/term_widgets.h"
#include "ui/child_window.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/year_arrows.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace rostela;

namespace {
const QString kTitle = QStringLiteral("Hari Libur");
}

// The order matters: the layout and the connections use the controls, and loadOpening() fills
// them. The fixed size is taken last, when the layout can report what the finished contents need.
Frm_HariLibur::Frm_HariLibur(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_HariLibur"));
    setWindowTitle(kTitle);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    buildControls();
    buildLayout();
    connectSignals();
    loadOpening();

    setFixedSize(sizeHint());
}

void Frm_HariLibur::buildControls()
{
    frame_tahun = new QGroupBox(QStringLiteral("Input Tanggal Hari Libur"), this);
    frame_tahun->setObjectName(QStringLiteral("frame_tahun"));
    Label2 = new QLabel(QStringLiteral("Tahun      :"), frame_tahun);
    Label2->setObjectName(QStringLiteral("Label2"));
    // A clock outside the supported years is clamped, so 2051 opens as 2050. The same limits bound
    // the calendar's date range below.
    const int thisYear = qBound(2000, rostela::session().currentDate().year(), 2050);
    const rostela::YearArrows year = rostela::makeYearArrows(frame_tahun, 2000, 2050, thisYear);
    lblYear = year.label;
    lblYear->setObjectName(QStringLiteral("lblYear"));
    updYear = year.arrows;
    updYear->setObjectName(QStringLiteral("updYear"));
    Label2->setBuddy(updYear);
    Label1
        = new QLabel(QStringLiteral("Tanggal Hari Libur : (Doubel Klik pada kotak kalender untuk input)"), frame_tahun);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    MonthView1 = new QCalendarWidget(frame_tahun);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setDateRange(QDate(2000, 1, 1), QDate(2050, 12, 31));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MSHFlexGrid1 = new FlexGrid(frame_tahun);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setToolTip(QStringLiteral("Doubel Klik untuk MENGHAPUS"));
    // Column 1 is TANGGAL in the rows that holidays() returns; column 0 is the year.
    MSHFlexGrid1->setDateColumn(1);
    MSHFlexGrid1->setMinimumWidth(twips(1400) + 24);
    MSHFlexGrid1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    cmd_OK = new QPushButton(QStringLiteral("&OK"), this);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_OK->setDefault(true);
}

void Frm_HariLibur::buildLayout()
{
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(Label2);
    yearRow->addWidget(lblYear);
    yearRow->addWidget(updYear);
    yearRow->setSpacing(2);
    yearRow->addStretch();
    auto *frameLayout = new QGridLayout(frame_tahun);
    frameLayout->addLayout(yearRow, 0, 0, 1, 2);
    frameLayout->addWidget(Label1, 1, 0, 1, 2);
    frameLayout->addWidget(MonthView1, 2, 0);
    frameLayout->addWidget(MSHFlexGrid1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    auto *main = new QVBoxLayout(this);
    main->addWidget(frame_tahun);
    main->addLayout(buttons);
}

void Frm_HariLibur::connectSignals()
{
    connect(cmd_OK, &QPushButton::clicked, this, [this] { close(); });
    connect(MonthView1, &QCalendarWidget::activated, this, &Frm_HariLibur::MonthView1_DateDblClick);
    connect(MSHFlexGrid1, &FlexGrid::rowDoubleClicked, this, &Frm_HariLibur::MSHFlexGrid1_DblClick);
    // One signal serves both directions, so the new value is compared with the previous one: 2025
    // after 2024 counts as up. The label is rewritten first because both click handlers read the
    // year from it.
    connect(updYear, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        updYear_Change();
        const bool up = value > m_lastYear;
        m_lastYear = value;
        if (up)
            updYear_UpClick();
        else
            updYear_DownClick();
    });
}

void Frm_HariLibur::loadOpening()
{
    // Opening: the current year, the calendar from 1 January of it, its holidays.
    m_lastYear = updYear->value();
    // Building the spin box did not run the handler, which was not connected yet, so the label is
    // filled here before Isi_Grid() reads it.
    updYear_Change();
    MonthView1->setMinimumDate(QDate(m_lastYear, 1, 1));
    showTodayOrEarliest(MonthView1, rostela::session().currentDate());
    Isi_Grid();
}

QString Frm_HariLibur::shownYear() const
{
    // The label text, not the spin box, is the year used for loading, adding and deleting.
    return lblYear->text().trimmed();
}

void Frm_HariLibur::Isi_Grid()
{
    withErrorTrap([&] {
        // The year column gets width 0 and the date column 1400. If the query throws, load() is
        // not reached and the grid keeps its former rows.
        MSHFlexGrid1->load(holidays(Conn_DB(), shownYear()), QStringLiteral(" Col0 | TANGGAL LIBUR "), {0, 1400});
    });
}

void Frm_HariLibur::updYear_Change()
{
    lblYear->setText(yearLabelText(updYear->value()));
}

void Frm_HariLibur::updYear_UpClick()
{
    // Latest first, so the range is never inverted on the way up.
    const int year = shownYear().toInt();
    MonthView1->setMaximumDate(QDate(year, 12, 31));
    MonthView1->setMinimumDate(QDate(year, 1, 1));
    Isi_Grid();
}

void Frm_HariLibur::updYear_DownClick()
{
    const int year = shownYear().toInt();
    // Going down, the earliest date moves first: from 2025 to 2024, a maximum of 31 December 2024
    // set first would lie before the minimum of 1 January 2025.
    MonthView1->setMinimumDate(QDate(year, 1, 1));
    MonthView1->setMaximumDate(QDate(year, 12, 31));
    Isi_Grid();
}

void Frm_HariLibur::MonthView1_DateDblClick(const QDate &date)
{
    // The lookup goes by date alone, whatever year the entry is filed under, which is why the
    // message names that year. If the lookup fails, the handler stops before asking, so no date is
    // added unchecked.
    std::optional<QString> filedUnder;
    if (!withErrorTrap([&] { filedUnder = holidayYear(Conn_DB(), date); }))
        return;
    if (filedUnder) {
        Msg::inform(QStringLiteral("Tanggal ") + dayMonthYear(date)
                + QStringLiteral(" sudah tercatat sebagai hari LIBUR tahun ") + *filedUnder + QStringLiteral("."),
            kTitle);
        return;
    }
    if (!Msg::ask(
            QStringLiteral("Masukkan sebagai hari LIBUR tanggal ") + dayMonthYear(date) + QStringLiteral("?"), kTitle))
        return;
    // The entry is filed under the year on the label, not under one derived from the date.
    withErrorTrap([&] { addHoliday(Conn_DB(), shownYear(), date); });
    Isi_Grid();
}

void Frm_HariLibur::MSHFlexGrid1_DblClick()
{
    if (MSHFlexGrid1->rowCount() == 0)
        return;
    // Without a current row the index is negative, and the first row is taken instead.
    const int row = qMax(0, MSHFlexGrid1->currentRow());
    // The question uses the displayed text, while the deletion needs the stored text, because
    // deleteHoliday() compares it with the column as it is.
    const QString shown = MSHFlexGrid1->shown(row, 1);
    const QString stored = MSHFlexGrid1->stored(row, 1);
    if (Msg::ask(QStringLiteral("HAPUS : ") + shown + QStringLiteral("\r\nDARI DAFTAR HARI LIBUR ?"), kTitle))
        withErrorTrap([&] { deleteHoliday(Conn_DB(), shownYear(), stored); });
    // Reloads even after a refusal or an error, so a row that has since been removed elsewhere
    // disappears from the list.
    Isi_Grid();
}

void Frm_HariLibur::keyPressEvent(QKeyEvent *event)
{
    // The default-button behaviour belongs to QDialog, and this is a plain QWidget, so Return has
    // to be turned into a click on OK here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        cmd_OK->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Frm_HariLibur::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    rostela::fixChildFrame(this);
}
