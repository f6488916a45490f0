#pragma once
// The second step of a new timetable: the dates a lecturer cannot teach.
#include <QWidget>

class FlexGrid;
class PickerBox;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Frm_Ketersediaan_DN : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Ketersediaan_DN(QWidget *parent = nullptr);

    void Isi_Grid();
    void txt_DN_DblClick();
    void MonthView1_DateDblClick(const QDate &date);
    void cmd_Lanjut_Click();
    void MSHFlexGrid1_DblClick(); // also Delete on a row

    QGroupBox *frame_tahun = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txt_tahun = nullptr;
    QLineEdit *txt_semester = nullptr;
    QLabel *Lbl_Sems = nullptr;
    QLabel *Label5 = nullptr;
    PickerBox *txt_DN = nullptr;
    QLabel *Lbl_KodeDN = nullptr;
    QPushButton *cmd_Lanjut = nullptr;
    QPushButton *cmd_batal = nullptr;
    QLabel *Label1 = nullptr;
    QCalendarWidget *MonthView1 = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void connectSignals();
    void loadOpening();
    void limitCalendarTo(const QString &yearText);
    QString m_openingDigit = QStringLiteral("0"); // the semester before the term is handed over
};
