#pragma once
// The room picker: lists RUANG, filtered by name; a double-click shows the room
// in the room form.
#include <QWidget>

class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

class Frm_Browse_RG : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Browse_RG(QWidget *parent = nullptr);

    void Filter(); // a key released in the filter box
    void DataGrid1_DblClick();

    QTableView *DataGrid1 = nullptr;
    QSqlQueryModel *Adodc_ku = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txt_cari = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
