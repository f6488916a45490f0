#pragma once
// The term a timetable window shows, chosen from the terms with a stored
// timetable: a label and a list of "2004 GANJIL" entries above the grid.
#include "data/stored_terms.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QDialog;
class QLabel;

class TermChooser : public QWidget {
    Q_OBJECT
public:
    explicit TermChooser(QWidget *parent = nullptr);

    // Lists `terms` and shows `current`; nothing is chosen when it is not among them.
    void setTerms(const QList<rostela::Term> &terms, const std::optional<rostela::Term> &current);
    QList<rostela::Term> terms() const { return m_terms; }
    std::optional<rostela::Term> term() const;

    QComboBox *cboTerm = nullptr;
    QLabel *lblTerm = nullptr;

signals:
    // The user chose another term.
    void termChosen(const rostela::Term &term);

private:
    QList<rostela::Term> m_terms;
};

namespace rostela {

// Puts a chooser above everything else in `window`.
TermChooser *addTermChooser(QDialog *window);

// The term of the last generation run (stored or of this session); nothing before any.
std::optional<Term> lastRunTerm();
// The terms with a stored timetable, oldest first.
QList<Term> termsWithTimetable(const QSqlDatabase &db);

// "Jadwal Kuliah — 2004 GANJIL"; `plain` when there is no term.
QString termCaption(const QString &topic, const QString &plain, const std::optional<Term> &term);

} // namespace rostela
