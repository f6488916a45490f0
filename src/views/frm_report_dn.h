#pragma once
// "View Jadwal Dosen": the timetable of one term by lecturer, at first the term
// of the last generation run.
#include "data/stored_terms.h"
#include "views/timetable_window.h"

#include <QDialog>
#include <QSqlDatabase>

#include <optional>

class FrozenGridView;
class QAction;
class TermChooser;
namespace rostela {
class OutputToolBar;
class TimetableEditor;
} // namespace rostela

class Frm_Report_DN : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report_DN(QWidget *parent = nullptr);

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
    ~Frm_Report_DN() override;
    rostela::TimetableEditor *Editor = nullptr; // hand changes: drag, pins, undo, versions
    rostela::OutputToolBar *Output_Bar = nullptr;
    // Opens the timetable per curriculum semester of the term shown.
    QAction *cmd_Semester = nullptr;
    // "Tampilkan mata kuliah": each entry names its course under its clock times.
    QAction *chk_Mata_Kuliah = nullptr;

private:
    void Form_Load();
    QSqlDatabase database() const;

    std::optional<rostela::Term> m_term;
    rostela::WindowDatabase m_database {this};
    int m_version = 0;
};
