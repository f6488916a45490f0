#pragma once
// "Salin dari...": the term whose offered courses the offered-courses window copies.
#include "data/stored_terms.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

class Frm_Salin_MK : public QDialog {
    Q_OBJECT
public:
    // `terms` are the terms to choose from; `preselected` is chosen at first.
    Frm_Salin_MK(const QList<rostela::OfferedTerm> &terms, int preselected, QWidget *parent = nullptr);

    rostela::Term chosenTerm() const;

    QLabel *Label1 = nullptr;
    QComboBox *cboTerm = nullptr;
    QDialogButtonBox *buttons = nullptr;

private:
    QList<rostela::OfferedTerm> m_terms;
};
