#pragma once
// "View Jadwal": the course timetable of the term of the last generation run.
#include <QDialog>

class FrozenGridView;
namespace rostela {
class OutputToolBar;
}

class Frm_Report : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Report(QWidget *parent = nullptr);

    FrozenGridView *MSFlexGrid1 = nullptr;
    rostela::OutputToolBar *Output_Bar = nullptr;

private:
    void Form_Load();
};
