#pragma once
// The lecturer picker: lists DOSEN (or, for the unavailability window, the lecturers
// of the term's offered courses); a double-click chooses a lecturer for the form
// named by the session's Browse_Mode.
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

class Frm_Browse_DN : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Browse_DN(QWidget *parent = nullptr);

    // The event handlers, public so that they can be driven directly.
    void txt_cari_KeyUp();
    void DataGrid1_DblClick();

    QTableView *DataGrid1 = nullptr;
    QSqlQueryModel *Adodc_ku = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *txt_cari = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void widenName();
};
