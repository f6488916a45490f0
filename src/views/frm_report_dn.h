#pragma once
// "View Jadwal Dosen": the stored timetable by lecturer.
#include <QDialog>

class FrozenGridView;
namespace rostela {
class OutputToolBar;
}

class Frm_Report_DN : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report_DN(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;
    rostela::OutputToolBar *Output_Bar = nullptr;

private:
    void Form_Load();
};
