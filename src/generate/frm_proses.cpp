#include "generate/frm_proses.h"

#include "ui/message_service.h"
#include "ui/report_error.h"
#include "data/database.h"
#include "data/session.h"
#include "data/term.h"
#include "generate/generation_run.h"
#include "ui/child_window.h"
#include "ui/year_arrows.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using namespace rostela;

namespace {

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new QDateEdit(session().currentDate(), parent), name);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// While the run holds the user-interface thread.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

Frm_Proses::Frm_Proses(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Proses"));
    setWindowTitle(QStringLiteral("Proses "));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    buildControls();
    buildLayout();
    connectSignals();
}

void Frm_Proses::buildControls()
{
    const QFont bold = boldOf(font());
    frame_tahun = named(new QGroupBox(this), "frame_tahun");

    Label2 = named(new QLabel(QStringLiteral("Tahun Ditawarkan :"), frame_tahun), "Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFont(bold);
    const YearArrows year = makeYearArrows(frame_tahun, 2000, 2050, qBound(2000, session().currentDate().year(), 2050));
    lblYear = named(year.label, "lblYear");
    updYear = named(year.arrows, "updYear");
    updYear->setToolTip(QStringLiteral("Tahun"));

    Label3 = named(new QLabel(QStringLiteral("Semester :"), frame_tahun), "Label3");
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setFont(bold);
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
    Opt_Reguler->setEnabled(false);
    Opt_Tembra->setChecked(true);

    Frame3 = named(new QGroupBox(frame_tahun), "Frame3");
    Frame1 = named(new QGroupBox(QStringLiteral("Awal Perkuliahan"), Frame3), "Frame1");
    Frame1->setFont(bold);
    DTPicker1 = datePicker(Frame1, "DTPicker1");
    DTPicker1->setFont(font());
    Frame2 = named(new QGroupBox(QStringLiteral("Akhir Perkuliahan"), Frame3), "Frame2");
    Frame2->setFont(bold);
    DTPicker2 = datePicker(Frame2, "DTPicker2");
    DTPicker2->setFont(font());

    cmd_Proses = named(new QPushButton(QStringLiteral("&Proses"), this), "cmd_Proses");
    cmd_Proses->setFont(bold);
    cmd_Proses->setMinimumWidth(90);

    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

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

    auto *inside = new QVBoxLayout(frame_tahun);
    inside->addLayout(term);
    inside->addWidget(FramePrg);
    inside->addWidget(Frame3);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(cmd_Proses);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(frame_tahun);
    outer->addLayout(bottom);
}

void Frm_Proses::connectSignals()
{
    onChildActivated(this, [this] { Form_Activate(); });
    connect(updYear, &QSpinBox::valueChanged, this, &Frm_Proses::updYear_Change);
    connect(cmd_Proses, &QPushButton::clicked, this, &Frm_Proses::cmd_Proses_Click);
}

void Frm_Proses::showEvent(QShowEvent *event)
{
    fixChildFrame(this, 6900, 5100);
    QWidget::showEvent(event);
}

void Frm_Proses::lockTerm(int year, const QString &semesterWord)
{
    updYear->setValue(year);
    // Also when the value was already the year, so that the label is never left empty.
    updYear_Change(updYear->value());
    if (semesterDigit(semesterWord) == QLatin1String("1"))
        Opt_Genap->setChecked(true);
    else
        Opt_Ganjil->setChecked(true);
    const QDate firstOfYear(updYear->value(), 1, 1);
    DTPicker1->setMinimumDate(firstOfYear);
    DTPicker2->setMinimumDate(firstOfYear);
    updYear->setEnabled(false);
    Opt_Ganjil->setEnabled(false);
    Opt_Genap->setEnabled(false);
}

void Frm_Proses::updYear_Change(int value)
{
    lblYear->setText(yearLabelText(value));
}

void Frm_Proses::Form_Activate()
{
    // After whoever opened the window has filled it in.
    QTimer::singleShot(0, this, [] {
        Msg::inform(QStringLiteral("Tentukan AWAL dan AKHIR perkuliahan."), QString::fromUtf8(kRunTitle),
                    Msg::Icon::Information);
    });
}

void Frm_Proses::cmd_Proses_Click()
{
    const RunRequest request{lblYear->text(), Opt_Ganjil->isChecked() ? QStringLiteral("0") : QStringLiteral("1"),
                             DTPicker1->date(), DTPicker2->date()};
    const RunProgress progress{[this](int minimum, int maximum) {
                                   ProgressBar1->setRange(minimum, maximum);
                                   ProgressBar1->setValue(minimum);
                               },
                               [this](int value) { ProgressBar1->setValue(value); }};
    RunResult result;
    const bool ran = withErrorTrap([&] {
        WaitCursor wait;
        result = runGeneration(Conn_DB(), request, progress);
    });
    if (!ran)
        return;
    if (result.term)
        session().lastRun = result.term;
    for (const QString &message : result.messages)
        Msg::inform(message, QString::fromUtf8(kRunTitle), Msg::Icon::Information);
    if (!result.done)
        return;
    // The timetable is stored either way; what does not fit is told, and listed beside the view.
    if (!result.findings.isEmpty())
        Msg::inform(findingsNotice(result.findings), QString::fromUtf8(kRunTitle), Msg::Icon::Information);
    close();
    emit runSucceeded();
    if (!result.findings.isEmpty())
        emit runStoredWithFindings(result.stored, result.findings);
}
