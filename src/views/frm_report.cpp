#include "views/frm_report.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/row_reader.h"
#include "data/session.h"
#include "edit/timetable_versions.h"
#include "generate/timetable_check.h"
#include "grids/course_grid.h"
#include "ui/report_error.h"
#include "views/frm_report_smt.h"
#include "views/frozen_grid_view.h"
#include "views/output_toolbar.h"
#include "views/term_chooser.h"
#include "views/timetable_editor.h"
#include "views/timetable_window.h"
#include "views/view_windows.h"

#include <QAction>

#include <future>

using namespace rostela;

Frm_Report::Frm_Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal"), QSize(662, 364));
    OutputSource source;
    source.view = TimetableView::Course;
    source.topic = QStringLiteral("View Jadwal");
    source.database = [this] { return database(); };
    source.term = [this] { return m_term.value_or(Term {}); };
    Output_Bar = new OutputToolBar(source, this);
    cmd_Semester = Output_Bar->addAction(QStringLiteral("Jadwal per Semester"));
    cmd_Semester->setObjectName(QStringLiteral("cmd_Semester"));
    cmd_Semester->setToolTip(QStringLiteral("Jadwal satu semester kurikulum, untuk mahasiswanya"));
    if (QWidget *button = Output_Bar->widgetForAction(cmd_Semester))
        button->setFocusPolicy(Qt::StrongFocus);
    connect(cmd_Semester, &QAction::triggered, this,
        [this] { openTimetableView<Frm_Report_SMT>(parentWidget() ? parentWidget() : this, m_term); });
    addTimetableToolBar(this, Output_Bar);
    Term_Chooser = addTermChooser(this);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report::showTerm);
    Editor = new TimetableEditor(
        this, MSFlexGrid1, GridKind::Course, [this] { return m_term; }, [this] { Form_Load(); });
    Editor->setDatabase([this] { return database(); });
    // A version's window belongs to this one, so the list of open views never takes it for the term's.
    Editor->setOpenVersion([this](const Term &term, int number) {
        auto *view = new Frm_Report(this);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->showVersion(term, number);
        view->show();
    });
    m_term = lastRunTerm();
    Form_Load();
}

Frm_Report::~Frm_Report() = default;

QSqlDatabase Frm_Report::database() const
{
    return m_database.database();
}

void Frm_Report::showVersion(const Term &term, int number)
{
    if (!m_database.openVersion(term, number))
        return;
    m_version = number;
    m_term = term;
    Term_Chooser->setVisible(false);
    Editor->setReadOnly(true);
    Form_Load();
}

void Frm_Report::showTerm(const Term &term)
{
    m_term = term;
    Form_Load();
}

void Frm_Report::refresh()
{
    Form_Load();
}

void Frm_Report::Form_Load()
{
    QString caption = termCaption(QStringLiteral("Jadwal Kuliah"), QStringLiteral("View Jadwal"), m_term);
    if (m_version > 0)
        caption += QStringLiteral(" \u2014 Versi %1 (hanya baca)").arg(m_version);
    setWindowTitle(caption);
    // The check's findings for their marks, judged beside the grid's loading from
    // what the editor read; a check that cannot read leaves the grid unmarked,
    // since the grid itself is shown.
    // What the grid reads besides the timetable, read on a connection of its own while
    // the editor reads the timetable; where no other connection sees what this one
    // does, or that read fails, it is read here after all, as the grid needs it.
    const Term term = m_term.value_or(Term {});
    struct ReadBeside {
        QList<Term> terms;
        std::shared_ptr<const CourseGridTables> tables;
    };
    std::future<ReadBeside> beside;
    const QString file = fileReadableBeside(database());
    const qint64 changes = file.isEmpty() ? -1 : changesSeen(database());
    if (!file.isEmpty())
        beside = std::async(std::launch::async, [file, term] {
            ReadBeside read;
            readBeside(file, [&](const QSqlDatabase &db) {
                read.terms = termsWithTimetable(db);
                read.tables = readCourseGridTables(db, term.year, term.semester);
            });
            return read;
        });
    Editor->loadTerm();
    std::future<QList<Finding>> checking;
    if (const CheckInput *input = Editor->checkInput())
        checking = std::async(std::launch::async, [input] { return checkTimetable(*input); });
    std::shared_ptr<const CourseGridTables> tablesRead;
    loadTimetable(MSFlexGrid1, [&] {
        std::optional<ReadBeside> read;
        if (beside.valid()) {
            try {
                read = beside.get();
            } catch (...) {
                read.reset();
            }
        }
        // Another connection's commit meanwhile may have come between the reads: what
        // was read beside is then read here again.
        if (read && changesSeen(database()) != changes)
            read.reset();
        Term_Chooser->setTerms(read ? read->terms : termsWithTimetable(database()), m_term);
        const CheckInput *input = Editor->checkInput();
        if (read)
            tablesRead = read->tables;
        return loadCourseGrid(database(), term.year, term.semester, QLocale(), input ? &input->rows : nullptr,
            tablesRead.get());
    });
    // A faculty's tables take a while to free, and the window need not wait for that.
    if (tablesRead)
        m_lettingGo = std::async(std::launch::async, [tables = std::move(tablesRead)]() mutable { tables.reset(); });
    std::optional<QList<Finding>> findings;
    if (checking.valid())
        findings = checking.get();
    Editor->gridLoaded();
    if (findings)
        markFindings(*findings);
}

void Frm_Report::markFindings(const QList<Finding> &findings)
{
    const TimetableGrid &grid = MSFlexGrid1->grid();
    // Each course's first row and each date's column, found once: a long timetable has
    // a finding for thousands of its meetings.
    QHash<QString, int> rowOfCourse;
    for (int r = grid.rowCount() - 1; r >= grid.frozenRows(); --r)
        if (const QString name = grid.text(r, 1); !name.isEmpty())
            rowOfCourse.insert(name, r);
    // A timetable that runs past its last day has thousands of dates.
    QHash<qint64, int> columnOfDay;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (const QDate date = grid.columnDate(c); date.isValid() && !columnOfDay.contains(date.toJulianDay()))
            columnOfDay.insert(date.toJulianDay(), c);
    const auto columnOf = [&](const QDate &date) { return columnOfDay.value(date.toJulianDay(), -1); };
    QHash<QPair<int, int>, QString> marks;
    for (const Finding &f : findings) {
        const int column = columnOf(f.tanggal);
        const int row = f.namaMk.isEmpty() ? -1 : rowOfCourse.value(f.namaMk, -1);
        if (column < 0 || row < 0)
            continue;
        for (int r : {row, row + 1}) {
            QString &text = marks[{r, column}];
            if (!text.contains(f.text))
                text = text.isEmpty() ? f.text : text + QLatin1Char('\n') + f.text;
        }
    }
    MSFlexGrid1->setMarks(marks);
}

int Frm_Report::courseRow(const QString &namaMk) const
{
    const TimetableGrid &grid = MSFlexGrid1->grid();
    for (int r = grid.frozenRows(); r < grid.rowCount(); ++r)
        if (!namaMk.isEmpty() && grid.text(r, 1) == namaMk)
            return r;
    return -1;
}

bool Frm_Report::showCell(const QString &namaMk, const QDate &date)
{
    const int row = courseRow(namaMk);
    const int column = MSFlexGrid1->grid().columnOfDate(date);
    if (row < 0 || column < 0)
        return false;
    MSFlexGrid1->selectCell(row, column);
    return true;
}
