#pragma once
// "View Jadwal": the course timetable of one term, at first the term of the last
// generation run.
#include "data/stored_terms.h"
#include "views/timetable_window.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <future>
#include <optional>

class FrozenGridView;
class QAction;
class TermChooser;
namespace rostela {
struct Finding;
class OutputToolBar;
class TimetableEditor;
} // namespace rostela

class Frm_Report : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;
    TermChooser *Term_Chooser = nullptr;

    std::optional<rostela::Term> shownTerm() const { return m_term; }
    // Shows another term's timetable.
    void showTerm(const rostela::Term &term);
    // Builds the grid anew from the stored timetable of the term shown.
    void refresh();
    // Shows a published version of a term, read-only, from a copy of its own.
    void showVersion(const rostela::Term &term, int number);
    int shownVersion() const { return m_version; }
    ~Frm_Report() override;
    rostela::TimetableEditor *Editor = nullptr; // hand changes: drag, pins, undo, versions
    // Selects the cell of course `namaMk` on `date`; false when the grid has none.
    bool showCell(const QString &namaMk, const QDate &date);
    rostela::OutputToolBar *Output_Bar = nullptr;
    // Opens the timetable per curriculum semester of the term shown.
    QAction *cmd_Semester = nullptr;

private:
    void Form_Load();
    QSqlDatabase database() const;
    // The check's findings on the cells they are about.
    void markFindings(const QList<rostela::Finding> &findings);
    // The upper row of the first course pair named `namaMk`, or -1.
    int courseRow(const QString &namaMk) const;

    std::optional<rostela::Term> m_term;
    rostela::WindowDatabase m_database {this};
    int m_version = 0;
    std::future<void> m_lettingGo; // what the last grid was built from, freed beside the window
};
