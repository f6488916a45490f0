#pragma once
// The generation window: the term (set and locked by the unavailability window),
// the first and last day of lectures, and "&Proses".
#include "generate/fit_run.h"
#include "generate/run_record.h"
#include "generate/timetable_check.h"

#include <QWidget>

#include <atomic>

class QComboBox;
class QDateEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QThread;

class Frm_Proses : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Proses(QWidget *parent = nullptr);

    // Sets the year and the semester ("GANJIL" or "GENAP"), lets both pickers
    // start at 1 January of that year, and disables the three term controls.
    void lockTerm(int year, const QString &semesterWord);

    ~Frm_Proses() override;

    void cmd_Proses_Click();
    // Stops a fitting run that is solving; the stored timetable stays as it was.
    void cmd_Batal_Click();
    // The fitting method again with the term's next seed: another valid timetable.
    void cmd_CobaLagi_Click();
    // After a fitting run that ran out of time: stores the meetings it placed.
    void cmd_SimpanSebagian_Click();
    bool isSolving() const { return m_solver != nullptr; }

signals:
    // A run stored its timetable and the window closed; the shell opens the view.
    void runSucceeded();
    // From the solving thread: meetings placed so far of the total.
    void fitProgress(int placed, int total);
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
    QGroupBox *FrameMetode = nullptr;
    QRadioButton *Opt_Berurutan = nullptr;
    QRadioButton *Opt_Muat = nullptr;
    QLabel *lbl_Sebaran = nullptr;
    QComboBox *cbo_Sebaran = nullptr; // even, compact, off: the order of rostela::FitSpread
    QLabel *lbl_BatasWaktu = nullptr;
    QSpinBox *spn_BatasWaktu = nullptr; // seconds
    QPushButton *cmd_CobaLagi = nullptr;
    QPushButton *cmd_SimpanSebagian = nullptr;
    QCheckBox *chk_RuangSama = nullptr; // a course keeps one room where it can

    QPushButton *cmd_Proses = nullptr;
    QPushButton *cmd_Batal = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void connectSignals();
    void updYear_Change(int value);
    void Form_Activate();
    void runSequential(const rostela::RunRequest &request);
    void runFit(const rostela::RunRequest &request, quint32 seed = 0);
    void dropPartial();
    void updateFitControls();
    void fitFinished();
    void afterFit(const rostela::RunResult &result);
    // After a run stored its timetable: its notices, and the view and the check window.
    void afterStored(const rostela::RunResult &result, const rostela::RunRequest *fitRequest);
    void setInputsEnabled(bool enabled);
    void stopSolver();

    QThread *m_solver = nullptr;
    quint64 m_runs = 0; // a run's finish that arrives after the window stopped it is not this run's
    std::atomic_bool m_cancel {false};
    rostela::FitPlan m_plan;
    rostela::FitResult m_fit;
    // A run that ran out of time, kept for "Simpan sebagian" until the inputs change.
    rostela::FitPlan m_partialPlan;
    rostela::FitResult m_partialFit;
};
