/*
 * Plans a repair of one term's stored timetable, shows the meetings it would move and stores it
 * once the user agrees. planTerm does the planning and fills the window; it hands planRepair
 * solveAside as its solver, which runs the search on a worker thread while event loops here keep
 * the window painting. The plan stays in m_plan and store writes that same plan, so planTerm has
 * to come first. A cancel flag local to planTerm links Batal in the progress window with the
 * search.
 */
#include "views/frm_perbaiki.h"

#include "data/database.h"
#include "data/stored_terms.h"
#include "generate/fit_run.h"
#include "output/indonesian_dates.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/status_line.h"
#include "ui/tree_fit.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

using namespace rostela;

namespace {

// Without a date: the meeting is new (before) or taken away (after), as on the change list.
QString slotText(const QDate &date, int session, const char *none)
{
    if (!date.isValid())
        return QString::fromUtf8(none);
    // `session` is the first of the pair: 3 gives "sesi 3-4".
    return indonesianLongDate(date) + QStringLiteral(", sesi %1-%2").arg(session).arg(session + 1);
}

// The fitting model's search in a worker, so that the window keeps painting; after a
// moment it says what it waits for, with Batal, which stops the search at its best so far.
FitResult solveAside(QWidget *parent, const FitRequest &request, std::atomic_bool &cancel)
{
    FitResult result;
    const std::unique_ptr<QThread> worker(QThread::create([&result, &request] { result = fitTimetable(request); }));
    {
        QEventLoop moment;
        // Connected before start(), so that a search that ends at once still ends this loop. It
        // runs until the search is done or 400 ms have passed, so a quick repair shows no progress
        // window.
        QObject::connect(worker.get(), &QThread::finished, &moment, &QEventLoop::quit);
        QTimer::singleShot(400, &moment, &QEventLoop::quit);
        worker->start();
        // No dialog blocks the window yet, so clicks and keys are held back: otherwise the user
        // could start something else in the middle of planTerm.
        moment.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!worker->isFinished()) {
        // Rounded up to whole seconds: 1500 ms gives 2499 / 1000 = 2.
        const int seconds = (request.timeLimitMs + 999) / 1000;
        QProgressDialog progress(
            QStringLiteral("Mencari perbaikan yang memindah paling sedikit pertemuan (paling lama %1 detik)...")
                .arg(seconds),
            QStringLiteral("&Batal"), 0, 0, parent);
        progress.setObjectName(QStringLiteral("Frm_PerbaikiMencari"));
        progress.setWindowTitle(QString::fromUtf8(kRepairLabel));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        // Batal only raises the flag; the loop below goes on until the worker has really ended.
        QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
        QEventLoop rest;
        QObject::connect(worker.get(), &QThread::finished, &rest, &QEventLoop::quit);
        // planTerm has set the wait cursor. It is lifted while Batal can be clicked and set again
        // after the loop, so that planTerm's own restore still has one to take off.
        QApplication::restoreOverrideCursor();
        progress.show();
        // The worker may have ended before the connect above, and its signal would then never
        // reach this loop; hence the second look after connecting.
        if (!worker->isFinished())
            rest.exec();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Joins the thread, so that result is fully written before it is returned and the QThread is
    // not destroyed while it runs.
    worker->wait();
    return result;
}

} // namespace

Frm_Perbaiki::Frm_Perbaiki(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Perbaiki"));
    setWindowTitle(QString::fromUtf8(kRepairLabel));
    setSizeGripEnabled(true);
    lblTerm = new QLabel(this);
    lblTerm->setObjectName(QStringLiteral("lblTerm"));
    QFont bold = lblTerm->font();
    bold.setBold(true);
    lblTerm->setFont(bold);
    lblJumlah = new QLabel(this);
    lblJumlah->setObjectName(QStringLiteral("lblJumlah"));
    lblJumlah->setWordWrap(true);

    lstPindah = new QTreeWidget(this);
    lstPindah->setObjectName(QStringLiteral("lstPindah"));
    lstPindah->setColumnCount(ColumnCount);
    lstPindah->setHeaderLabels({QStringLiteral("Mata Kuliah"), QStringLiteral("Pertemuan"),
        QStringLiteral("Jadwal Lama"), QStringLiteral("Jadwal Baru"), QStringLiteral("Ruang"),
        QStringLiteral("Alasan")});
    lstPindah->setRootIsDecorated(true);
    lstPindah->setAlternatingRowColors(true);
    lstPindah->setSelectionMode(QAbstractItemView::SingleSelection);

    cmd_Simpan = new QPushButton(QStringLiteral("&Simpan"), this);
    cmd_Simpan->setObjectName(QStringLiteral("cmd_Simpan"));
    cmd_Batal = new QPushButton(QStringLiteral("&Batal"), this);
    cmd_Batal->setObjectName(QStringLiteral("cmd_Batal"));
    cmd_Batal->setAutoDefault(false);
    cmd_Simpan->setDefault(true);
    connect(cmd_Simpan, &QPushButton::clicked, this, &Frm_Perbaiki::store);
    connect(cmd_Batal, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblJumlah, 1);
    bottom->addWidget(cmd_Simpan, 0, Qt::AlignBottom);
    bottom->addWidget(cmd_Batal, 0, Qt::AlignBottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTerm);
    layout->addWidget(lstPindah, 1);
    layout->addLayout(bottom);
    resize(1000, 460);
}

// Plans under the error trap, leaves early with a message for a refusal or a plan with no work,
// and otherwise fills the list. m_plan is replaced before those checks, so plan() can also return
// a refused or empty plan.
bool Frm_Perbaiki::planTerm(const Term &term)
{
    bool read = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::atomic_bool cancel {false};
    RepairOptions options;
    options.cancel = &cancel;
    options.solve = [this, &cancel](const FitRequest &request) { return solveAside(this, request, cancel); };
    read = withErrorTrap([&] { m_plan = planRepair(Conn_DB(), term, options); });
    QApplication::restoreOverrideCursor();
    if (!read)
        return false;
    const QString title = QString::fromUtf8(kRepairLabel);
    if (!m_plan.possible) {
        const QString kept = QString::fromUtf8(kMsgTimetableKept);
        Msg::inform(m_plan.refusal.contains(kept) ? m_plan.refusal : m_plan.refusal + QStringLiteral("\n\n") + kept,
            title, Msg::Icon::Warning);
        return false;
    }
    if (m_plan.nothingToDo()) {
        Msg::inform(QString::fromUtf8(kMsgNothingToRepair), title, Msg::Icon::Information);
        return false;
    }
    lblTerm->setText(termText(term.year, term.semester));
    lstPindah->clear();
    QTreeWidgetItem *group = nullptr;
    QSet<QString> lecturers;
    bool withRooms = false;
    for (const RepairMove &m : m_plan.moves) {
        // A heading starts whenever the name differs from the one before, so the moves have to
        // come grouped by lecturer: A, A, B gives two headings, A, B, A would give three.
        if (!group || group->text(MataKuliah) != m.namaDn) {
            group = new QTreeWidgetItem(lstPindah, {m.namaDn});
            QFont f = group->font(MataKuliah);
            f.setBold(true);
            group->setFont(MataKuliah, f);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
            lecturers.insert(m.namaDn);
        }
        // The date and sessions stay, so the new slot reads "(tetap)" and the Ruang column tells
        // the move.
        const bool roomOnly = m.kind == RepairMove::Kind::Room;
        const QString rooms = repairRoomText(m);
        withRooms = withRooms || !rooms.isEmpty();
        auto *item = new QTreeWidgetItem(group, {m.namaMk, QString::number(m.pertemuan),
            slotText(m.oldDate, m.oldSession, "— (pertemuan baru)"),
            roomOnly ? QStringLiteral("(tetap)") : slotText(m.newDate, m.newSession, "— (dibatalkan)"),
            rooms, m.reason});
        item->setTextAlignment(Pertemuan, Qt::AlignCenter);
    }
    lstPindah->setColumnHidden(Ruang, !withRooms);
    fitTreeToTexts(lstPindah, this);
    const QStringList lines = repairLines(m_plan);
    lblJumlah->setText(lines.isEmpty() ? QString() : lines.last());
    return true;
}

// Stores the plan that was shown. A trapped error leaves the dialog open with the plan in it, a
// refusal closes it with reject, and success tells the listeners and closes it with accept.
void Frm_Perbaiki::store()
{
    EditOutcome outcome;
    if (!withErrorTrap([&] { outcome = storeRepair(Conn_DB(), m_plan); }))
        return;
    if (!outcome.done) {
        Msg::inform(outcome.refusal, QString::fromUtf8(kRepairLabel), Msg::Icon::Warning);
        reject();
        return;
    }
    // Said where the user looks after the window closes, with the way back.
    const QStringList lines = repairLines(m_plan);
    // Keeps the text before the first full stop, to fit into the sentence below: "A. B." gives
    // "A".
    const QString count = lines.isEmpty() ? QString() : lines.last().section(QLatin1Char('.'), 0, 0);
    StatusLine::set(
        QStringLiteral("Perbaikan disimpan: %1. Urungkan dengan Undo (Ctrl+Z) di jendela jadwal.").arg(count));
    emit repaired(m_plan.term);
    accept();
}
