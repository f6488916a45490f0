#pragma once
// The generation window: the term (set and locked by the unavailability window),
// the first and last day of lectures, and "&Proses".
#include "generate/run_record.h"
#include "generate/timetable_check.h"

#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Frm_Proses : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Proses(QWidget *parent = nullptr);

    // Sets the year and the semester ("GANJIL" or "GENAP"), lets both pickers
    // start at 1 January of that year, and disables the three term controls.
    void lockTerm(int year, const QString &semesterWord);

    void cmd_Proses_Click();

signals:
    // A run stored its timetable and the window closed; the shell opens the view.
    void runSucceeded();
    // Right after runSucceeded when the check of the stored timetable found something.
    void runStoredWithFindings(const rostela::StoredRun &run, const QList<rostela::Finding> &findings);

public:

    QGroupBox *frame_tahun = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblYear = nullptr;
    QSpinBox *updYear = nullptr;
    QLabel *Label3 = nullptr;
    QRadioButton *Opt_Ganjil = nullptr;
    QRadioButton *Opt_Genap = nullptr;
    QGroupBox *FramePrg = nullptr;
    QRadioButton *Opt_Reguler = nullptr;
    QRadioButton *Opt_Tembra = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QPushButton *cmd_Proses = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void connectSignals();
    void updYear_Change(int value);
    void Form_Activate();
};
