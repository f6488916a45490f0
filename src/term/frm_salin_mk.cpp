/*
 * Asks which of the given terms to copy offered courses from. The combo box is filled in the order
 * of m_terms, so the chosen index leads straight back to its term; sorting or filtering only one
 * of the two would return the wrong term.
 */
#include "term/frm_salin_mk.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace rostela;

Frm_Salin_MK::Frm_Salin_MK(const QList<OfferedTerm> &terms, int preselected, QWidget *parent)
    : QDialog(parent), m_terms(terms)
{
    setObjectName(QStringLiteral("Frm_Salin_MK"));
    setWindowTitle(QStringLiteral("Salin dari..."));
    Label1 = new QLabel(QStringLiteral("Salin mata kuliah yang ditawarkan pada &tahun dan semester :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboTerm = new QComboBox(this);
    cboTerm->setObjectName(QStringLiteral("cboTerm"));
    for (const OfferedTerm &t : terms)
        cboTerm->addItem(QStringLiteral("%1 (%2 mata kuliah)").arg(termText(t.term)).arg(t.courses));
    // Done after the items exist, because an index with no item behind it leaves nothing selected.
    cboTerm->setCurrentIndex(preselected);
    Label1->setBuddy(cboTerm);
    buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Salin"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Batal"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cboTerm);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

// With nothing selected, as with an empty list of terms, the index is -1 and a default-constructed
// Term is returned, which the caller has to expect.
Term Frm_Salin_MK::chosenTerm() const
{
    const int index = cboTerm->currentIndex();
    return index >= 0 && index < m_terms.size() ? m_terms.at(index).term : Term {};
}
