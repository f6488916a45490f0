#pragma once
// "Jadwal Ruang": the room timetable of one term, one row per room and session; at
// first the term of the last generation run. Loads again when the term's timetable changes.
#include "data/stored_terms.h"

#include <QDialog>

#include <optional>

class FrozenGridView;
class TermChooser;
namespace rostela {
class OutputToolBar;
}

class Frm_Report_RG : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report_RG(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;
    TermChooser *Term_Chooser = nullptr;
    rostela::OutputToolBar *Output_Bar = nullptr;

    std::optional<rostela::Term> shownTerm() const { return m_term; }
    void showTerm(const rostela::Term &term);
    // Builds the grid anew from the stored timetable of the term shown.
    void refresh();

private:
    void Form_Load();

    std::optional<rostela::Term> m_term;
};
