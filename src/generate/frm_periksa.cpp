/*
 * Shows the findings of one term's timetable check in a sortable grid and lets the user choose
 * another term to check. checkTerm reads the run record and the check input, then hands the result
 * to showFindings, which replaces the term, the findings, the captions and the rows together. Each
 * row carries its finding's position in m_findings, so that findingAt can lead from a grid row,
 * however sorted, back to the finding. Opening a finding and asking for a repair are passed on as
 * signals.
 */
#include "generate/frm_periksa.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/stored_terms.h"
#include "data/term.h"
#include "ui/report_error.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace rostela;

namespace {

// Sort keys are kept apart from the shown text, which would sort dates by the weekday's letters
// and session 10 before session 2.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kFindingRole = Qt::UserRole + 2; // the finding's place in the list shown

// The item has no owner until appendRow hands it to the model.
QStandardItem *cell(const QString &text, const QVariant &sortKey)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey, kSortRole);
    return item;
}

QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Frm_Periksa::Frm_Periksa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Periksa"));
    setWindowTitle(QString::fromUtf8(kCheckTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    lblPilih = new QLabel(QStringLiteral("Tahun && &Semester :"), this);
    lblPilih->setObjectName(QStringLiteral("lblPilih"));
    cboTerm = new QComboBox(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboTerm->setMinimumContentsLength(12);
    lblPilih->setBuddy(cboTerm);
    // activated comes from the user's choice and not from setCurrentIndex, so fillTerms cannot
    // start a check. Choosing the term already shown does nothing.
    connect(cboTerm, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const QStringList term = cboTerm->itemData(index).toStringList();
        if (term.size() == 2 && (term[0] != m_year || term[1] != m_semester))
            checkTerm(term[0], term[1]);
    });
    lblTerm = new QLabel(this);
    lblTerm->setObjectName(QStringLiteral("lblTerm"));
    QFont bold = lblTerm->font();
    bold.setBold(true);
    lblTerm->setFont(bold);
    lblJumlah = new QLabel(this);
    lblJumlah->setObjectName(QStringLiteral("lblJumlah"));
    lblJumlah->setWordWrap(true);

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Jenis"), QStringLiteral("Mata Kuliah"), QStringLiteral("Dosen"),
        QStringLiteral("Hari, Tanggal"), QStringLiteral("Sesi"), QStringLiteral("Keterangan")});
    m_model->setSortRole(kSortRole);
    grdTemuan = new QTableView(this);
    grdTemuan->setObjectName(QStringLiteral("grdTemuan"));
    grdTemuan->setModel(m_model);
    grdTemuan->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTemuan->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTemuan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTemuan->setWordWrap(true); // the text column wraps; the others are short
    grdTemuan->setTextElideMode(Qt::ElideRight);
    grdTemuan->setAlternatingRowColors(true);
    grdTemuan->verticalHeader()->hide();
    grdTemuan->horizontalHeader()->setStretchLastSection(true);
    grdTemuan->horizontalHeader()->setSortIndicatorShown(true);
    grdTemuan->setSortingEnabled(true);
    grdTemuan->setToolTip(QStringLiteral("Klik ganda (atau Enter) untuk melihat temuan di jadwal kuliah"));
    // A double-click or Enter on a finding shows it where it is.
    connect(grdTemuan, &QTableView::activated, this, [this](const QModelIndex &index) {
        // The row is that of the grid as it is sorted now; findingAt turns it into the finding.
        if (const std::optional<Finding> f = findingAt(index.row()))
            emit findingActivated(m_year, m_semester, *f);
    });

    cmd_Tutup = new QPushButton(QStringLiteral("&Tutup"), this);
    cmd_Tutup->setObjectName(QStringLiteral("cmd_Tutup"));
    // In a dialog an auto-default button could take Enter as its own click, while in the grid
    // Enter has to open the finding.
    cmd_Tutup->setAutoDefault(false);
    connect(cmd_Tutup, &QPushButton::clicked, this, &QDialog::close);
    cmd_Perbaiki = new QPushButton(QStringLiteral("Pe&rbaiki Jadwal"), this);
    cmd_Perbaiki->setObjectName(QStringLiteral("cmd_Perbaiki"));
    cmd_Perbaiki->setAutoDefault(false);
    cmd_Perbaiki->setEnabled(false);
    connect(cmd_Perbaiki, &QPushButton::clicked, this, [this] { emit repairRequested(m_year, m_semester); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblJumlah, 1);
    bottom->addWidget(cmd_Perbaiki, 0, Qt::AlignBottom);
    bottom->addWidget(cmd_Tutup, 0, Qt::AlignBottom);
    auto *top = new QHBoxLayout;
    top->addWidget(lblPilih);
    top->addWidget(cboTerm);
    top->addSpacing(12);
    top->addWidget(lblTerm, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdTemuan, 1);
    layout->addLayout(bottom);
    resize(1120, 440);
}

// The order matters: m_year and m_semester are set before fillTerms, which selects that term in
// cboTerm, and m_findings must be the very list the rows are built from, since they store
// positions in it. An empty list leaves an empty grid and the repair button off.
void Frm_Periksa::showFindings(const QString &year, const QString &semesterDigit, const std::optional<StoredRun> &run,
    const QList<Finding> &findings)
{
    QString term = QStringLiteral("Tahun %1, Semester %2").arg(year, semesterWord(semesterDigit));
    if (run && run->firstDay.isValid())
        term += QStringLiteral(", perkuliahan %1 s.d. %2").arg(shownDate(run->firstDay), shownDate(run->lastDay));
    else
        term += QStringLiteral(" (awal dan akhir perkuliahan tidak tersimpan)");
    lblTerm->setText(term);
    m_year = year;
    m_semester = semesterDigit;
    m_findings = findings;
    fillTerms();
    // A repair needs the term's days of lectures, which only a stored run gives.
    cmd_Perbaiki->setEnabled(!findings.isEmpty() && run && run->firstDay.isValid());
    lblJumlah->setText(findings.isEmpty() ? QStringLiteral("Tidak ada temuan.")
                                          : QStringLiteral("%1 temuan. %2")
                                                .arg(findings.size())
                                                .arg(countLines(findings).join(QStringLiteral("; "))));

    // Off while the rows are replaced, so that the grid is sorted once, when all of them are in.
    grdTemuan->setSortingEnabled(false);
    m_model->removeRows(0, m_model->rowCount());
    int order = 0;
    for (const Finding &f : findings) {
        const QString day
            = f.tanggal.isValid() ? weekdayName(f.tanggal) + QStringLiteral(", ") + shownDate(f.tanggal) : QString();
        // Within a kind, the order of the check (the order the rows were written).
        const QList<QStandardItem *> row {
            cell(findingKindText(f.kind), int(f.kind) * 1000000 + order),
            cell(f.namaMk, f.namaMk.toLower()),
            cell(f.namaDn, f.namaDn.toLower()),
            cell(day, f.tanggal.isValid() ? f.tanggal.toJulianDay() : qint64(-1)),
            cell(f.sessions, f.sessions.section(QRegularExpression(QStringLiteral("[-, ]")), 0, 0).toInt()),
            cell(f.text, f.text),
        };
        row.at(Keterangan)->setToolTip(f.text);
        // Stored in the Jenis column alone, where findingAt reads it; sorting moves whole rows, so
        // it stays with its finding.
        row.at(Jenis)->setData(order, kFindingRole);
        m_model->appendRow(row);
        ++order;
    }
    grdTemuan->resizeColumnsToContents();
    // The widest each column may get. A Mata Kuliah column that needs 300 pixels asks for 308 and
    // is held to 260, which leaves room for the last column, the one that stretches.
    static const int widest[Keterangan] = {170, 260, 300, 150, 50};
    for (int c = 0; c < Keterangan; ++c)
        grdTemuan->setColumnWidth(c, qMin(grdTemuan->columnWidth(c) + 8, widest[c]));
    // After the widths are final, because the height of wrapped text follows from them.
    grdTemuan->resizeRowsToContents();
    // With sorting off this only places the arrow; setSortingEnabled(true) then sorts by it. A new
    // list thus starts ordered by kind, whatever column the user had sorted by.
    grdTemuan->horizontalHeader()->setSortIndicator(Jenis, Qt::AscendingOrder);
    grdTemuan->setSortingEnabled(true);
}

// Both reads and the check run inside one trap, and the window is changed only after they succeed.
// On an error it goes on showing the earlier term with its findings.
bool Frm_Periksa::checkTerm(const QString &year, const QString &semesterDigit)
{
    QList<Finding> findings;
    std::optional<StoredRun> run;
    if (!withErrorTrap([&] {
            run = loadRunRecord(Conn_DB(), year, semesterDigit);
            findings = checkTimetable(loadCheckInput(Conn_DB(), year, semesterDigit));
        }))
        return false;
    showFindings(year, semesterDigit, run, findings);
    return true;
}

std::optional<Finding> Frm_Periksa::findingAt(int row) const
{
    // A row outside the grid, such as -1, has no item.
    const QStandardItem *item = m_model->item(row, Jenis);
    if (!item)
        return std::nullopt;
    const int index = item->data(kFindingRole).toInt();
    if (index < 0 || index >= m_findings.size())
        return std::nullopt;
    return m_findings.at(index);
}

void Frm_Periksa::fillTerms()
{
    QList<StoredTerm> terms;
    try {
        terms = storedTimetableTerms(Conn_DB());
    } catch (const DbError &) {
        // The list stays as it was; the findings shown are still right.
        return;
    }
    // Clearing and refilling change the current index several times; listeners of the box are
    // spared these steps.
    const QSignalBlocker quiet(cboTerm);
    cboTerm->clear();
    for (const StoredTerm &t : terms)
        cboTerm->addItem(termText(t.term), QStringList {t.term.year, t.term.semester});
    // findData gives -1 for a term that is not in the list, and the box then shows no choice.
    cboTerm->setCurrentIndex(cboTerm->findData(QStringList {m_year, m_semester}));
    cboTerm->setEnabled(cboTerm->count() > 0);
}

// The zero timer fires once control is back in the event loop, when the layout has resized the
// grid. With the grid as its context it lapses if the grid is destroyed first.
void Frm_Periksa::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Rows grow to the wrapped text once the text column has its new width.
    QTimer::singleShot(0, grdTemuan, [grid = grdTemuan] { grid->resizeRowsToContents(); });
}

// Tries the right of `other`, then its left, then the right edge of the screen. With a screen 1920
// wide, `other` from 100 to 899 and this window 1120 wide, x = 900 would end at 2020 and the left
// gives -1020, so x becomes 1920 - 1120 = 800 and the windows overlap. QRect::right() is the last
// column inside, hence the + 1.
void Frm_Periksa::placeBeside(const QWidget *other)
{
    const QRect frame = other->frameGeometry();
    const QScreen *screen = other->screen() ? other->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int width = frameGeometry().width();
    int x = frame.right() + 1;
    if (x + width > room.right() + 1)
        x = frame.left() - width; // the left side, when the right has no room
    if (x < room.left())
        x = qMax(room.left(), room.right() + 1 - width);
    // The inner qMax keeps the upper bound from falling below the lower one when the window is
    // taller than the screen; the top edge then stays at the top of the screen.
    move(x, qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frameGeometry().height())));
}
