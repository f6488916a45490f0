/*
 * Lets the user set a term's lecture period and method, runs the timetable generation and reports
 * what came of it. The sequential method runs to its end on the user-interface thread. The fitting
 * method prepares m_plan there, solves on a QThread that writes m_fit, and stores in fitFinished,
 * back on the first thread. While m_solver is set, m_plan and m_fit belong to the solver and the
 * inputs are disabled. What a run out of time had placed is kept in m_partialPlan and m_partialFit
 * until it is stored or an input changes. Both methods end in afterStored, which closes the window
 * or goes on to a fitting run.
 */
#include "generate/frm_proses.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data/stored_terms.h"
#include "data/term.h"
#include "data/user_settings.h"
#include "edit/edit_history.h"
#include "edit/timetable_edit.h"
#include "generate/generation_run.h"
#include "ui/child_window.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/year_arrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace rostela;

namespace {

// Names a widget in the expression that creates it. The name is more than a label: the style sheet
// of FramePrg selects by it.
template <class W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// A click into a picker that has the focus only moves the cursor; digits typed
// there were refused, or went into the wrong place of a full section. Selecting
// the clicked section makes them replace it, as after Tab.
class ClickSelectsSection : public QObject {
public:
    // A child of the picker, so it is deleted together with it.
    ClickSelectsSection(QDateEdit *picker, QLineEdit *edit) : QObject(picker), m_picker(picker), m_edit(edit) { }

protected:
    // Returns false throughout, so the line edit still handles the event itself. Text already
    // selected, by dragging for example, is left as it is.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::MouseButtonRelease && !m_edit->hasSelectedText())
            m_picker->setSelectedSection(m_picker->currentSection());
        return false;
    }

private:
    QDateEdit *m_picker;
    QLineEdit *m_edit;
};

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new QDateEdit(session().currentDate(), parent), name);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    // The line edit is an inner child of QDateEdit; if none is found the picker works without the
    // filter.
    if (auto *edit = picker->findChild<QLineEdit *>())
        edit->installEventFilter(new ClickSelectsSection(picker, edit));
    return picker;
}

// While the run holds the user-interface thread.
struct WaitCursor {
    // Tied to a scope, so the cursor comes back also when the run throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The signals are connected last: the starting values set in buildControls must not call the
// handlers.
Frm_Proses::Frm_Proses(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Proses"));
    setWindowTitle(QStringLiteral("Proses "));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    buildControls();
    buildLayout();
    connectSignals();
}

// Creates the controls with their starting values; places and connections follow in buildLayout
// and connectSignals. The parent chosen here matters for more than layout: disabling Frame3 or
// FrameMetode during a run disables all they contain.
void Frm_Proses::buildControls()
{
    const QFont bold = boldOf(font());
    QFont plain = font();
    plain.setBold(false); // set, not inherited: inside a frame with a bold caption
    frame_tahun = named(new QGroupBox(this), "frame_tahun");

    Label2 = named(new QLabel(QStringLiteral("Tahun Ditawarkan :"), frame_tahun), "Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFont(bold);
    // The starting year is held within the range of the arrows: a clock at 2055 gives 2050.
    const YearArrows year = makeYearArrows(frame_tahun, 2000, 2050, qBound(2000, session().currentDate().year(), 2050));
    lblYear = named(year.label, "lblYear");
    updYear = named(year.arrows, "updYear");
    updYear->setToolTip(QStringLiteral("Tahun"));

    Label3 = named(new QLabel(QStringLiteral("Semester :"), frame_tahun), "Label3");
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setFont(bold);
    // Radio buttons exclude one another among those with the same parent. The semester, programme
    // and method buttons have different parents and so form separate groups.
    Opt_Ganjil = named(new QRadioButton(QStringLiteral("GANJIL"), frame_tahun), "Opt_Ganjil");
    Opt_Genap = named(new QRadioButton(QStringLiteral("GENAP"), frame_tahun), "Opt_Genap");
    Opt_Ganjil->setChecked(true);

    FramePrg = named(new QGroupBox(QStringLiteral("Program Perkuliahan"), frame_tahun), "FramePrg");
    FramePrg->setFont(bold);
    FramePrg->setStyleSheet(QStringLiteral("QGroupBox#FramePrg::title { color: red; }"));
    Opt_Reguler = named(new QRadioButton(QStringLiteral("Reguler"), FramePrg), "Opt_Reguler");
    Opt_Tembra = named(new QRadioButton(QStringLiteral("Perkuliahan Karyawan"), FramePrg), "Opt_Tembra");
    Opt_Reguler->setFont(font());
    Opt_Tembra->setFont(font());
    // The programme cannot be changed here: with this button disabled, Opt_Tembra stays the one
    // chosen.
    Opt_Reguler->setEnabled(false);
    Opt_Tembra->setChecked(true);

    Frame3 = named(new QGroupBox(frame_tahun), "Frame3");
    Frame1 = named(new QGroupBox(QStringLiteral("Awal Perkuliahan"), Frame3), "Frame1");
    Frame1->setFont(bold);
    DTPicker1 = datePicker(Frame1, "DTPicker1");
    DTPicker1->setFont(plain);
    Frame2 = named(new QGroupBox(QStringLiteral("Akhir Perkuliahan"), Frame3), "Frame2");
    Frame2->setFont(bold);
    DTPicker2 = datePicker(Frame2, "DTPicker2");
    DTPicker2->setFont(plain);
    // No date the run would refuse for its year can be picked.
    for (QDateEdit *picker : {DTPicker1, DTPicker2})
        picker->setDateRange(QDate(kEarliestTermYear, 1, 1), QDate(kLatestTermYear, 12, 31));

    // The method: the sequential placement of the programme's rules, or every meeting fitted
    // inside the first and last day by the solver.
    FrameMetode = named(new QGroupBox(QStringLiteral("Metode"), frame_tahun), "FrameMetode");
    FrameMetode->setFont(bold);
    Opt_Berurutan = named(new QRadioButton(QStringLiteral("Berurutan"), FrameMetode), "Opt_Berurutan");
    Opt_Muat = named(new QRadioButton(QStringLiteral("Muat dalam masa kuliah"), FrameMetode), "Opt_Muat");
    Opt_Berurutan->setFont(plain);
    Opt_Muat->setFont(plain);
    Opt_Berurutan->setChecked(true);
    // How the fitting method lays out a course's meetings, and how long it may search.
    lbl_Sebaran = named(new QLabel(QStringLiteral("Sebaran :"), FrameMetode), "lbl_Sebaran");
    lbl_Sebaran->setFont(plain);
    cbo_Sebaran = named(new QComboBox(FrameMetode), "cbo_Sebaran");
    // The order must be that of FitSpread (Even, Compact, Off), because runFit casts the index to
    // it. An entry moved here would silently select another rule.
    cbo_Sebaran->addItems({QStringLiteral("Merata"), QStringLiteral("Sedini mungkin"), QStringLiteral("Bebas")});
    cbo_Sebaran->setFont(plain);
    cbo_Sebaran->setToolTip(QStringLiteral("Merata: pertemuan berjarak sama; Sedini mungkin: pertemuan secepatnya, "
                                           "misalnya agar selesai sebelum ujian; Bebas: tanpa aturan sebaran"));
    lbl_Sebaran->setBuddy(cbo_Sebaran);
    lbl_BatasWaktu = named(new QLabel(QStringLiteral("Batas waktu :"), FrameMetode), "lbl_BatasWaktu");
    lbl_BatasWaktu->setFont(plain);
    spn_BatasWaktu = named(new QSpinBox(FrameMetode), "spn_BatasWaktu");
    spn_BatasWaktu->setRange(1, 3600);
    // Shown in seconds, while the solver counts in milliseconds: 10000 becomes 10 here, and runFit
    // multiplies by 1000 again.
    spn_BatasWaktu->setValue(kDefaultFitTimeLimitMs / 1000);
    spn_BatasWaktu->setSuffix(QStringLiteral(" detik"));
    spn_BatasWaktu->setFont(plain);
    lbl_BatasWaktu->setBuddy(spn_BatasWaktu);
    chk_RuangSama = named(new QCheckBox(QStringLiteral("&Utamakan ruang yang sama"), FrameMetode), "chk_RuangSama");
    chk_RuangSama->setFont(plain);
    // The user's choice of the last session; saved as he makes it.
    chk_RuangSama->setChecked(UserSettings::preferSameRoom());
    // Connected after the stored value was set, so that loading it does not write it back.
    connect(chk_RuangSama, &QCheckBox::toggled, this, [](bool on) { UserSettings::setPreferSameRoom(on); });
    chk_RuangSama->setToolTip(QStringLiteral("Bila ada data ruang: setiap mata kuliah sebisanya tetap di satu ruang"));

    cmd_Proses = named(new QPushButton(QStringLiteral("&Proses"), this), "cmd_Proses");
    cmd_Proses->setFont(bold);
    cmd_Proses->setMinimumWidth(90);
    cmd_Batal = named(new QPushButton(QStringLiteral("&Batal"), this), "cmd_Batal");
    cmd_Batal->setMinimumWidth(90);
    // Enabled only while the solver runs. It belongs to the window and not to FrameMetode, which
    // is disabled at just that time.
    cmd_Batal->setEnabled(false);
    cmd_CobaLagi = named(new QPushButton(QStringLiteral("Coba &lagi"), FrameMetode), "cmd_CobaLagi");
    cmd_CobaLagi->setFont(plain);
    cmd_CobaLagi->setToolTip(QStringLiteral("Metode \"Muat dalam masa kuliah\" sekali lagi: jadwal lain yang juga sah"));
    cmd_SimpanSebagian = named(new QPushButton(QStringLiteral("&Simpan sebagian"), FrameMetode), "cmd_SimpanSebagian");
    cmd_SimpanSebagian->setFont(plain);
    cmd_SimpanSebagian->setToolTip(
        QStringLiteral("Menyimpan pertemuan yang sudah ditempatkan; yang belum ditempatkan didaftar sebagai temuan"));

    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

// Only places what buildControls has made, so it must run after it.
void Frm_Proses::buildLayout()
{
    auto *term = new QGridLayout;
    term->addWidget(Label2, 0, 0);
    auto *yearRow = new QHBoxLayout;
    yearRow->setSpacing(2);
    yearRow->addWidget(lblYear);
    yearRow->addWidget(updYear);
    yearRow->addStretch();
    term->addLayout(yearRow, 0, 1);
    term->addWidget(Label3, 1, 0);
    auto *semesterRow = new QHBoxLayout;
    semesterRow->addWidget(Opt_Ganjil);
    semesterRow->addWidget(Opt_Genap);
    semesterRow->addStretch();
    term->addLayout(semesterRow, 1, 1);
    term->setColumnStretch(1, 1);

    auto *programme = new QHBoxLayout(FramePrg);
    programme->addWidget(Opt_Reguler);
    programme->addWidget(Opt_Tembra);
    programme->addStretch();

    (new QVBoxLayout(Frame1))->addWidget(DTPicker1);
    (new QVBoxLayout(Frame2))->addWidget(DTPicker2);
    auto *period = new QHBoxLayout(Frame3);
    period->addWidget(Frame1);
    period->addWidget(Frame2);

    // The grid has five columns; the last holds no control of its own and takes the spare width,
    // which keeps the labels next to their fields.
    auto *method = new QGridLayout(FrameMetode);
    method->addWidget(Opt_Berurutan, 0, 0);
    method->addWidget(Opt_Muat, 0, 1, 1, 3);
    method->addWidget(chk_RuangSama, 1, 0, 1, 5);
    method->addWidget(lbl_Sebaran, 2, 0, Qt::AlignRight);
    method->addWidget(cbo_Sebaran, 2, 1);
    method->addWidget(lbl_BatasWaktu, 2, 2, Qt::AlignRight);
    method->addWidget(spn_BatasWaktu, 2, 3);
    auto *again = new QHBoxLayout;
    again->addStretch();
    again->addWidget(cmd_CobaLagi);
    again->addWidget(cmd_SimpanSebagian);
    method->addLayout(again, 3, 0, 1, 5);
    method->setColumnStretch(4, 1);

    auto *inside = new QVBoxLayout(frame_tahun);
    inside->addLayout(term);
    inside->addWidget(FramePrg);
    inside->addWidget(Frame3);
    inside->addWidget(FrameMetode);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(cmd_Proses);
    bottom->addWidget(cmd_Batal);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame_tahun);
    outer->addLayout(bottom);
}

void Frm_Proses::connectSignals()
{
    onChildActivated(this, [this] { Form_Activate(); });
    connect(updYear, &QSpinBox::valueChanged, this, &Frm_Proses::updYear_Change);
    connect(cmd_Proses, &QPushButton::clicked, this, &Frm_Proses::cmd_Proses_Click);
    connect(cmd_Batal, &QPushButton::clicked, this, &Frm_Proses::cmd_Batal_Click);
    connect(cmd_CobaLagi, &QPushButton::clicked, this, &Frm_Proses::cmd_CobaLagi_Click);
    connect(cmd_SimpanSebagian, &QPushButton::clicked, this, &Frm_Proses::cmd_SimpanSebagian_Click);
    // A kept partial timetable belongs to the inputs it was searched for.
    for (QDateEdit *picker : {DTPicker1, DTPicker2})
        connect(picker, &QDateEdit::dateChanged, this, [this] { dropPartial(); });
    // Opt_Berurutan needs no connection of its own: choosing either button toggles this one.
    connect(Opt_Muat, &QRadioButton::toggled, this, [this] {
        dropPartial();
        updateFitControls();
    });
    connect(cbo_Sebaran, &QComboBox::currentIndexChanged, this, [this] { dropPartial(); });
    connect(spn_BatasWaktu, &QSpinBox::valueChanged, this, [this] { dropPartial(); });
    // No signal has fired for the starting choice, so the controls are brought into line with it
    // once by hand.
    updateFitControls();
    // fitProgress is emitted on the solver's thread. The queued connection brings it to the
    // window's thread, the one that may touch the progress bar.
    connect(
        this, &Frm_Proses::fitProgress, this,
        [this](int placed, int total) {
            // A report queued just before the end can arrive after the run is over and must not
            // move the bar again.
            if (!m_solver)
                return;
            ProgressBar1->setRange(0, total);
            ProgressBar1->setValue(placed);
        },
        Qt::QueuedConnection);
}

void Frm_Proses::showEvent(QShowEvent *event)
{
    // The programme's window, one frame taller for the method and its settings.
    fixChildFrame(this, 6900, 7300);
    QWidget::showEvent(event);
}

// Fixes the window to one term and fills in its dates. The steps build on each other: the year
// first, then the lower limit of the pickers, then the opening date, and last the stored dates,
// which replace the opening where they are usable.
void Frm_Proses::lockTerm(int year, const QString &semesterWord)
{
    // The spin box keeps the value within its own range, so what follows reads it back instead of
    // using `year`.
    updYear->setValue(year);
    // Also when the value was already the year, so that the label is never left empty.
    updYear_Change(updYear->value());
    // "1" stands for GENAP and "0" for GANJIL, as in the requests built by the button handlers.
    if (semesterDigit(semesterWord) == QLatin1String("1"))
        Opt_Genap->setChecked(true);
    else
        Opt_Ganjil->setChecked(true);
    const QDate firstOfYear(updYear->value(), 1, 1);
    // The year is fixed from here on, so the lower limit set in buildControls is raised to its
    // first of January.
    DTPicker1->setMinimumDate(firstOfYear);
    DTPicker2->setMinimumDate(firstOfYear);
    // Both pickers open at the term, not at today's date.
    const QDate opening = termOpeningDate(updYear->value(), semesterDigit(semesterWord));
    DTPicker1->setDate(opening);
    DTPicker2->setDate(opening);
    // A term run before offers its own first and last day again.
    std::optional<StoredRun> stored;
    try {
        stored = loadRunRecord(Conn_DB(), QString::number(updYear->value()), semesterDigit(semesterWord));
    } catch (const DbError &) {
        connErrors().clear(); // the pickers keep the opening; the run reports a store that fails
    }
    // A stored run is used only with both dates valid and a first day not before the year begins;
    // an earlier day lies below the pickers' minimum.
    if (stored && stored->firstDay.isValid() && stored->lastDay.isValid() && stored->firstDay >= firstOfYear) {
        DTPicker1->setDate(stored->firstDay);
        DTPicker2->setDate(stored->lastDay);
    }
    updYear->setEnabled(false);
    Opt_Ganjil->setEnabled(false);
    Opt_Genap->setEnabled(false);
}

void Frm_Proses::updYear_Change(int value)
{
    lblYear->setText(yearLabelText(value));
}

// The zero timer lets the code that activated the window finish first; a message box opened
// directly would hold that code up.
void Frm_Proses::Form_Activate()
{
    // After whoever opened the window has filled it in.
    QTimer::singleShot(0, this, [] {
        Msg::inform(QStringLiteral("Tentukan AWAL dan AKHIR perkuliahan."), QString::fromUtf8(kRunTitle),
            Msg::Icon::Information);
    });
}

// The solver's thread uses m_plan, m_fit and m_cancel, so it has to end before these members are
// destroyed.
Frm_Proses::~Frm_Proses()
{
    stopSolver();
}

void Frm_Proses::closeEvent(QCloseEvent *event)
{
    // The solver reads the window's plan: it stops before the window goes.
    stopSolver();
    QWidget::closeEvent(event);
}

// Cancels a running solver and blocks until its thread has ended; without one it does nothing.
// m_solver is cleared first, so a finished signal still in the queue does not reach fitFinished
// and the result is not stored. The inputs come back last, because updateFitControls reads
// m_solver.
void Frm_Proses::stopSolver()
{
    if (!m_solver)
        return;
    m_cancel = true;
    QThread *solver = m_solver;
    m_solver = nullptr;
    solver->wait();
    delete solver;
    setInputsEnabled(true);
}

// Switches between waiting for input and solving: cmd_Batal is on exactly when the others are off.
// updateFitControls then settles the controls that depend on the method as well.
void Frm_Proses::setInputsEnabled(bool enabled)
{
    cmd_Proses->setEnabled(enabled);
    cmd_Batal->setEnabled(!enabled);
    Frame3->setEnabled(enabled);
    FrameMetode->setEnabled(enabled);
    updateFitControls();
}

// The spread, the time limit and "Coba lagi" belong to the fitting method; "Simpan
// sebagian" to a fitting run that ran out of time.
void Frm_Proses::updateFitControls()
{
    const bool fit = Opt_Muat->isChecked();
    const bool idle = m_solver == nullptr;
    for (QWidget *w : {static_cast<QWidget *>(lbl_Sebaran), static_cast<QWidget *>(cbo_Sebaran),
             static_cast<QWidget *>(lbl_BatasWaktu), static_cast<QWidget *>(spn_BatasWaktu)})
        w->setEnabled(fit);
    // These calls set the widgets' own state; inside a disabled FrameMetode they stay unusable
    // whatever is set here.
    cmd_CobaLagi->setEnabled(fit && idle);
    cmd_SimpanSebagian->setEnabled(idle && !m_partialFit.partialRows.isEmpty());
}

// Plan and result are dropped together, since storePartialFit needs the pair. Many input signals
// lead here, and without a kept result the call ends at once.
void Frm_Proses::dropPartial()
{
    if (m_partialFit.partialRows.isEmpty())
        return;
    m_partialPlan = FitPlan();
    m_partialFit = FitResult();
    updateFitControls();
}

// Gathers the inputs and asks before pinned meetings are lost, then starts the chosen method.
// Nothing is run when the pinned meetings cannot be read or the user declines.
void Frm_Proses::cmd_Proses_Click()
{
    if (m_solver)
        return;
    const RunRequest request {lblYear->text(), Opt_Ganjil->isChecked() ? QStringLiteral("0") : QStringLiteral("1"),
        DTPicker1->date(), DTPicker2->date(), chk_RuangSama->isChecked()};
    // A run replaces the whole timetable: meetings pinned by hand lose their place.
    const Term term {request.year.trimmed(), request.semesterDigit};
    qsizetype pinned = 0;
    // With an empty year there is no term to count pins for; the request goes on as it is to the
    // run.
    if (!term.year.isEmpty() && !withErrorTrap([&] { pinned = pinnedMeetings(Conn_DB(), term).size(); }))
        return;
    if (pinned > 0
        && !Msg::ask(QStringLiteral("Jadwal %1 memiliki %2 pertemuan yang dikunci. Proses baru mengganti seluruh "
                                    "jadwal itu dan membuka kuncinya. Lanjutkan?")
                         .arg(termText(term))
                         .arg(pinned),
            QString::fromUtf8(kRunTitle), true))
        return;
    if (Opt_Muat->isChecked())
        runFit(request);
    else
        runSequential(request);
}

// Blocks until the run is over, so the progress callbacks can set the bar directly, unlike those
// of runFit.
void Frm_Proses::runSequential(const RunRequest &request)
{
    const RunProgress progress {[this](int minimum, int maximum) {
                                    ProgressBar1->setRange(minimum, maximum);
                                    ProgressBar1->setValue(minimum);
                                },
        [this](int value) { ProgressBar1->setValue(value); }};
    RunResult result;
    const bool ran = withErrorTrap([&] {
        // Lives in the lambda, so the normal cursor is back before the messages below are shown.
        WaitCursor wait;
        result = runGeneration(Conn_DB(), request, progress);
    });
    if (!ran)
        return;
    // Kept also for a run that stored nothing, since `done` is tested only further down.
    if (result.term)
        session().lastRun = result.term;
    for (const QString &message : result.messages)
        Msg::inform(message, QString::fromUtf8(kRunTitle), Msg::Icon::Information);
    if (!result.done)
        return;
    // Passing the request lets afterStored offer the fitting method for the same inputs.
    afterStored(result, &request);
}

// Reads the term here, solves on a thread of its own so that the window can show
// progress and take a cancel, and stores back here, on the connection's thread.
void Frm_Proses::cmd_CobaLagi_Click()
{
    if (m_solver || !Opt_Muat->isChecked())
        return;
    const RunRequest request {lblYear->text(), Opt_Ganjil->isChecked() ? QStringLiteral("0") : QStringLiteral("1"),
        DTPicker1->date(), DTPicker2->date()};
    // Year and digit joined make the key: 2024 with "1" gives "20241".
    const QString term = request.year.trimmed() + request.semesterDigit;
    // A term without an entry counts as 0, so the first press uses seed 1 and the next one 2. The
    // same seed gives the same timetable, hence a new one for each press. The count is kept in the
    // session, so reopening the window does not start it again.
    const quint32 seed = session().fitSeeds.value(term) + 1;
    session().fitSeeds.insert(term, seed);
    runFit(request, seed);
}

// Stores the meetings kept from a run out of time. The kept pair is given up whether or not
// storing succeeds, so one partial result is stored at most once from here.
void Frm_Proses::cmd_SimpanSebagian_Click()
{
    if (m_solver || m_partialFit.partialRows.isEmpty())
        return;
    RunResult result;
    const bool ran = withErrorTrap([&] { result = storePartialFit(Conn_DB(), m_partialPlan, m_partialFit); });
    m_partialPlan = FitPlan();
    m_partialFit = FitResult();
    updateFitControls();
    if (ran)
        afterFit(result);
}

// Starts a fitting run and returns while it is still solving; fitFinished takes over at the end. A
// failed read or a refused plan ends here, with the inputs still enabled and no thread started.
void Frm_Proses::runFit(const RunRequest &request, quint32 seed)
{
    // The flag may still be set from an earlier run, which would cancel this one.
    m_cancel = false;
    dropPartial();
    FitOptions options;
    options.timeLimitMs = spn_BatasWaktu->value() * 1000;
    options.spread = FitSpread(cbo_Sebaran->currentIndex());
    options.seed = seed;
    // Points into this window, so the window must outlive the solver; stopSolver sees to that by
    // waiting.
    options.cancel = &m_cancel;
    // Called on the solver's thread, so it only emits the signal and touches no widget.
    options.progress = [this](int placed, int total) { emit fitProgress(placed, total); };
    const bool ran = withErrorTrap([&] { m_plan = prepareFitRun(Conn_DB(), request, options); });
    if (!ran)
        return;
    if (!m_plan.ready) {
        for (const QString &message : m_plan.refused.messages)
            Msg::inform(message, QString::fromUtf8(kRunTitle), Msg::Icon::Information);
        return;
    }
    int meetings = 0;
    for (const OfferedCourse &c : m_plan.request.courses)
        meetings += c.meetings();
    // At least 1, because a QProgressBar with the range 0 to 0 shows a busy animation.
    ProgressBar1->setRange(0, std::max(1, meetings));
    ProgressBar1->setValue(0);
    // m_solver is still null here, so updateFitControls sets cmd_CobaLagi to enabled; the disabled
    // FrameMetode around it keeps it off.
    setInputsEnabled(false);
    cmd_Batal->setFocus();
    // From the start of this thread until it has finished, nothing else may read or write m_plan
    // and m_fit: no lock guards them.
    m_solver = QThread::create([this] { m_fit = fitTimetable(m_plan.request); });
    // Numbers the runs. A finished signal left over from a stopped run could arrive when the next
    // one has already set m_solver; its older number then keeps it from ending the new run.
    const quint64 run = ++m_runs;
    connect(m_solver, &QThread::finished, this, [this, run] {
        if (run == m_runs && m_solver)
            fitFinished();
    });
    m_solver->start();
}

// Only raises the flag. The solver ends by itself when it next polls it, and fitFinished then
// handles the cancelled run like any other end.
void Frm_Proses::cmd_Batal_Click()
{
    m_cancel = true;
}

// Runs on the window's thread after the solver has ended, so m_plan and m_fit may be used again.
// m_solver is cleared before the inputs are enabled, because updateFitControls takes it as the
// sign of a run.
void Frm_Proses::fitFinished()
{
    QThread *solver = m_solver;
    m_solver = nullptr;
    solver->deleteLater();
    setInputsEnabled(true);
    RunResult result;
    const bool ran = withErrorTrap([&] { result = finishFitRun(Conn_DB(), m_plan, m_fit); });
    // What a run out of time placed stays here until the user stores it or changes the inputs.
    if (ran && m_fit.status == FitStatus::TimedOut && !m_fit.partialRows.isEmpty()) {
        // Copies are kept, since m_plan and m_fit are emptied below for the next run.
        m_partialPlan = m_plan;
        m_partialFit = m_fit;
        // Replaces the messages of the refusal with a single one that also explains the button.
        result.messages = QStringList {result.refusal + QStringLiteral("\r\n\r\n")
            + QStringLiteral("\"Simpan sebagian\" menyimpan %1 pertemuan yang sudah ditempatkan; yang belum "
                             "ditempatkan didaftar sebagai temuan.")
                  .arg(m_fit.partialMeetings)};
    }
    m_plan = FitPlan();
    m_fit = FitResult();
    // Called again because setInputsEnabled ran before the partial result was set; only now can
    // cmd_SimpanSebagian come on.
    updateFitControls();
    if (ran)
        afterFit(result);
}

// A fitting run's result, stored or not: its messages, then the view when it stored.
void Frm_Proses::afterFit(const RunResult &result)
{
    if (result.term)
        session().lastRun = result.term;
    for (const QString &message : result.messages)
        Msg::inform(message, QString::fromUtf8(kRunTitle), Msg::Icon::Information);
    // Nothing was stored: the window stays open for another try, with the bar set back.
    if (!result.done) {
        ProgressBar1->setValue(ProgressBar1->minimum());
        return;
    }
    // No request is passed: a run that already used the fitting method does not offer it again.
    afterStored(result, nullptr);
}

// The timetable is stored either way; what does not fit is told, and listed beside the
// view. Meetings after the last day are what the fitting method mends: the notice of a
// sequential run (`fitRequest` set) offers it.
void Frm_Proses::afterStored(const RunResult &result, const RunRequest *fitRequest)
{
    // The hand changes of the term go back only as far as this run.
    if (result.term)
        EditHistory::instance().forget(*result.term);
    if (!result.findings.isEmpty()) {
        const QString notice = findingsNotice(result.findings);
        // Needs both a request and at least one finding of the kind AfterLastDay; other findings
        // bring just the notice.
        const bool late = fitRequest
            && std::any_of(result.findings.begin(), result.findings.end(),
                [](const Finding &f) { return f.kind == FindingKind::AfterLastDay; });
        if (!late) {
            Msg::inform(notice, QString::fromUtf8(kRunTitle), Msg::Icon::Information);
        } else if (Msg::ask(notice + QStringLiteral("\r\n\r\n") + QString::fromUtf8(kMsgOfferFit),
                       QString::fromUtf8(kRunTitle))) {
            // Shows the method now in use and, through toggled, enables its settings before the
            // run reads them.
            Opt_Muat->setChecked(true);
            runFit(*fitRequest);
            return;
        }
    }
    // Reached only after a stored timetable and without a new run started, so closeEvent finds no
    // solver to wait for.
    close();
    emit runSucceeded();
    // Sent after runSucceeded, so a receiver that opens the timetable on that signal has done so
    // before the findings arrive.
    if (!result.findings.isEmpty())
        emit runStoredWithFindings(result.stored, result.findings);
}
