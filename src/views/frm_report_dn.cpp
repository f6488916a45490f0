/*
 * Shows the lecturer timetable of one term in a grid, with a toolbar for output, a term chooser
 * and an editor for hand changes. Choosing a term, toggling the course names, refreshing and
 * opening a version all end in Form_Load, which builds the grid anew from m_term and database().
 * The same class also serves as the read-only window of a published version, which showVersion
 * sets up. Form_Load uses the chooser and the editor, so both are made before its first call.
 */
#include "views/frm_report_dn.h"

#include "data/database.h"
#include "data/row_reader.h"
#include "data/session.h"
#include "edit/timetable_versions.h"
#include "grids/lecturer_grid.h"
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
#include <optional>

using namespace rostela;

Frm_Report_DN::Frm_Report_DN(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_DN"));
    MSFlexGrid1 = setUpTimetableWindow(this, QStringLiteral("View Jadwal Dosen"), QSize(658, 362));
    OutputSource source;
    source.view = TimetableView::Lecturer;
    source.topic = QStringLiteral("View Jadwal Dosen");
    // Given as callbacks, so that the toolbar gets the database and term of the moment it asks,
    // not those of this constructor.
    source.database = [this] { return database(); };
    source.term = [this] { return m_term.value_or(Term {}); };
    Output_Bar = new OutputToolBar(source, this);
    Output_Bar->addSeparator();
    chk_Mata_Kuliah = Output_Bar->addAction(QStringLiteral("Tampilkan mata kuliah"));
    chk_Mata_Kuliah->setObjectName(QStringLiteral("chk_Mata_Kuliah"));
    chk_Mata_Kuliah->setCheckable(true);
    chk_Mata_Kuliah->setChecked(true);
    chk_Mata_Kuliah->setToolTip(QStringLiteral("Nama mata kuliah di bawah jam setiap sesi"));
    if (QWidget *button = Output_Bar->widgetForAction(chk_Mata_Kuliah))
        button->setFocusPolicy(Qt::StrongFocus);
    // Connected after setChecked(true), which would otherwise run Form_Load while the chooser and
    // the editor are not made yet.
    connect(chk_Mata_Kuliah, &QAction::toggled, this, &Frm_Report_DN::refresh);
    cmd_Semester = Output_Bar->addAction(QStringLiteral("Jadwal per Semester"));
    cmd_Semester->setObjectName(QStringLiteral("cmd_Semester"));
    cmd_Semester->setToolTip(QStringLiteral("Jadwal satu semester kurikulum, untuk mahasiswanya"));
    if (QWidget *button = Output_Bar->widgetForAction(cmd_Semester))
        button->setFocusPolicy(Qt::StrongFocus);
    connect(cmd_Semester, &QAction::triggered, this,
        [this] { openTimetableView<Frm_Report_SMT>(parentWidget() ? parentWidget() : this, m_term); });
    addTimetableToolBar(this, Output_Bar);
    Term_Chooser = addTermChooser(this);
    connect(Term_Chooser, &TermChooser::termChosen, this, &Frm_Report_DN::showTerm);
    Editor = new TimetableEditor(
        this, MSFlexGrid1, GridKind::Lecturer, [this] { return m_term; }, [this] { Form_Load(); });
    Editor->setDatabase([this] { return database(); });
    // A version's window belongs to this one, so the list of open views never takes it for the term's.
    Editor->setOpenVersion([this](const Term &term, int number) {
        // The constructor already loads the last run's term; showVersion then loads the grid again
        // for the version.
        auto *view = new Frm_Report_DN(this);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->showVersion(term, number);
        view->show();
    });
    m_term = lastRunTerm();
    Form_Load();
}

Frm_Report_DN::~Frm_Report_DN() = default;

QSqlDatabase Frm_Report_DN::database() const
{
    return m_database.database();
}

// The version is opened first, because Form_Load reads through database(). The chooser is hidden
// and the editor locked, as the window stays with this one version.
void Frm_Report_DN::showVersion(const Term &term, int number)
{
    if (!m_database.openVersion(term, number))
        return;
    m_version = number;
    m_term = term;
    Term_Chooser->setVisible(false);
    Editor->setReadOnly(true);
    Form_Load();
}

void Frm_Report_DN::showTerm(const Term &term)
{
    m_term = term;
    Form_Load();
}

void Frm_Report_DN::refresh()
{
    Form_Load();
}

void Frm_Report_DN::Form_Load()
{
    QString caption = termCaption(QStringLiteral("Jadwal Dosen"), QStringLiteral("View Jadwal Dosen"), m_term);
    if (m_version > 0)
        caption += QStringLiteral(" \u2014 Versi %1 (hanya baca)").arg(m_version);
    setWindowTitle(caption);
    loadTimetable(MSFlexGrid1, [this] {
        // The term list is read on a connection of its own while the grid reads here, where
        // another connection sees what this one does; if that read fails it is read here.
        std::future<QList<Term>> beside;
        // An empty file name means that no other connection can be used: beside then stays invalid
        // and showTerms reads the terms itself.
        if (const QString file = fileReadableBeside(database()); !file.isEmpty())
            beside = std::async(std::launch::async, [file] {
                QList<Term> terms;
                // A Qt database connection belongs to the thread that made it, so the worker reads
                // through the one passed in here and not through database().
                readBeside(file, [&](const QSqlDatabase &db) { terms = termsWithTimetable(db); });
                return terms;
            });
        // get() waits for the worker, throws again what it threw, and may be called once only;
        // each path below therefore calls showTerms a single time.
        const auto showTerms = [&] {
            std::optional<QList<Term>> terms;
            if (beside.valid()) {
                try {
                    terms = beside.get();
                } catch (...) {
                    terms.reset();
                }
            }
            Term_Chooser->setTerms(terms ? *terms : termsWithTimetable(database()), m_term);
        };
        const Term term = m_term.value_or(Term {});
        TimetableGrid grid;
        try {
            grid = loadLecturerGrid(database(), term.year, term.semester, QLocale(),
                chk_Mata_Kuliah->isChecked() ? LecturerCells::TimesAndCourses : LecturerCells::Times);
        } catch (...) {
            showTerms(); // the chooser lists the terms also when the grid cannot be read
            // Thrown on, so that loadTimetable learns that there is no grid.
            throw;
        }
        // Waits for the terms only after the grid is read, so that the two reads can overlap.
        showTerms();
        return grid;
    });
    Editor->gridLoaded();
}
