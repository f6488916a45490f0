#pragma once
// The general definitions and the clock times of the sessions of a day.
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlTableModel;
class QTableView;

class Frm_Definisi : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Definisi(QWidget *parent = nullptr);

    void cmd_OK_Click();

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
};
