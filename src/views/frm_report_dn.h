#pragma once
// "View Jadwal Dosen": the stored timetable by lecturer.
#include <QDialog>

class FrozenGridView;

class Frm_Report_DN : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report_DN(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;

private:
    void Form_Load();
};
