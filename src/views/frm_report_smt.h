#pragma once
// "Jadwal per Semester": the timetable of one curriculum semester of one term, for
// the students of that semester; at first the term of the last generation run and
// its first semester.
#include "data/stored_terms.h"

#include <QDialog>

#include <optional>

class FrozenGridView;
class QComboBox;
class QLabel;
class TermChooser;
namespace rostela {
class OutputToolBar;
}

class Frm_Report_SMT : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report_SMT(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;
    TermChooser *Term_Chooser = nullptr;
    QLabel *lblSemester = nullptr;
    QComboBox *cboSemester = nullptr;
    rostela::OutputToolBar *Output_Bar = nullptr;

    std::optional<rostela::Term> shownTerm() const { return m_term; }
    QString shownSemester() const { return m_semester; }
    // Shows another term, at the same curriculum semester when it has one.
    void showTerm(const rostela::Term &term);
    void showSemester(const QString &semesterMk);
    // Builds the grid anew from the stored timetable of the term shown.
    void refresh();

private:
    void Form_Load();

    std::optional<rostela::Term> m_term;
    QString m_semester;
};
