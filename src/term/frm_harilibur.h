/*
 * Declares the holiday window, whose calendar and grid both follow the year shown in lblYear, with
 * public slots for the year arrows and for double clicks on either list.
 */
#pragma once
// The holidays, year by year.
#include <QWidget>

class FlexGrid;
class QCalendarWidget;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

class Frm_HariLibur : public QWidget {
    Q_OBJECT
public:
    explicit Frm_HariLibur(QWidget *parent = nullptr);

    void Isi_Grid();
    void updYear_Change();
    void updYear_UpClick();
    void updYear_DownClick();
    void MonthView1_DateDblClick(const QDate &date);
    void MSHFlexGrid1_DblClick();

    QPushButton *cmd_OK = nullptr;
    QGroupBox *frame_tahun = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblYear = nullptr;
    QSpinBox *updYear = nullptr;
    QLabel *Label1 = nullptr;
    QCalendarWidget *MonthView1 = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void connectSignals();
    void loadOpening();
    QString shownYear() const;
    // The year before the latest change of updYear; comparing against it tells an upward step from
    // a downward one. loadOpening() sets it before the user can move the arrows.
    int m_lastYear = 0;
};
