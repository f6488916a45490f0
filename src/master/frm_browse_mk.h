#pragma once
// The course picker: lists MATA_KULIAH, filtered by name and semester prefixes; a
// double-click chooses a course for the form named by the session's Browse_Mode.
#include <QWidget>

class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

class Frm_Browse_MK : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Browse_MK(QWidget *parent = nullptr);

    // The event handlers, public so that they can be driven directly.
    void Filter(); // a key released in either filter box
    void DataGrid1_DblClick();

    QTableView *DataGrid1 = nullptr;
    QSqlQueryModel *Adodc_ku = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txt_cari = nullptr;
    QLineEdit *txt_crSemester = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void widenName();
};
