#pragma once
// The general definitions and the clock times of the sessions of a day.
#include "ui/unsaved_work.h"

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlTableModel;
class QTableView;

class Frm_Definisi : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit Frm_Definisi(QWidget *parent = nullptr);

    void cmd_OK_Click();
    // Changed boxes or a session row not yet written: asks whether to save them.
    bool settleUnsaved() override;

    QLabel *Label1 = nullptr;
    QGroupBox *Umum = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txt_session = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *txt_pertemuan = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *cmd_OK = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QSqlTableModel *Adodc1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void connectSignals();
    void loadOpening();
    bool writePendingSessionRow();
    void commitOpenEditor();
    // Checks and writes the two boxes; false, with a notice, when refused.
    bool saveBoxes();
    QStringList m_stored; // the boxes as stored
};
