/*
 * Lets the user pick a term from a combo box and reports the choice with termChosen, with helpers
 * that find terms and word captions. The combo box and m_terms share their indexes: setTerms fills
 * both together, and both the signal and term() look the choice up by position.
 */
#include "views/term_chooser.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/session.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace rostela;

TermChooser::TermChooser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TermChooser"));
    // The doubled ampersand shows as one; the single one makes S the shortcut key, which moves to
    // the combo box through setBuddy.
    lblTerm = new QLabel(QStringLiteral("Tahun && &Semester :"), this);
    lblTerm->setObjectName(QStringLiteral("lblTerm"));
    cboTerm = new QComboBox(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    cboTerm->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboTerm->setMinimumContentsLength(12);
    lblTerm->setBuddy(cboTerm);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(lblTerm);
    row->addWidget(cboTerm);
    row->addStretch();
    connect(cboTerm, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The index is -1 when nothing is selected, and no term is reported then.
        if (index >= 0 && index < m_terms.size())
            emit termChosen(m_terms.at(index));
    });
}

void TermChooser::setTerms(const QList<Term> &terms, const std::optional<Term> &current)
{
    // Clearing, adding the first item and setting the index would each report a change; the
    // blocker keeps termChosen for later choices, so callers of setTerms get no signal from it.
    const QSignalBlocker quiet(cboTerm);
    m_terms = terms;
    cboTerm->clear();
    for (const Term &t : terms)
        cboTerm->addItem(termText(t));
    // A current term that is not in the list gives -1 from indexOf and so leaves nothing selected.
    cboTerm->setCurrentIndex(current ? int(terms.indexOf(*current)) : -1);
    cboTerm->setEnabled(!terms.isEmpty());
}

std::optional<Term> TermChooser::term() const
{
    const int index = cboTerm->currentIndex();
    if (index < 0 || index >= m_terms.size())
        return std::nullopt;
    return m_terms.at(index);
}

namespace rostela {

TermChooser *addTermChooser(QDialog *window)
{
    auto *chooser = new TermChooser(window);
    if (auto *box = qobject_cast<QBoxLayout *>(window->layout()))
        box->insertWidget(0, chooser);
    return chooser;
}

std::optional<Term> lastRunTerm()
{
    // Before any run of this session, the latest stored run's, as after a restart.
    if (session().lastRun && !session().lastRun->year.isEmpty())
        return session().lastRun;
    try {
        return latestRunTerm(Conn_DB());
    } catch (const DbError &) {
        // A failed read is treated like having no run, so callers need no error handling for
        // DbError here.
        return std::nullopt;
    }
}

QList<Term> termsWithTimetable(const QSqlDatabase &db)
{
    return timetableTermList(db);
}

QString termCaption(const QString &topic, const QString &plain, const std::optional<Term> &term)
{
    return term ? topic + QStringLiteral(" \u2014 ") + termText(*term) : plain;
}

} // namespace rostela
