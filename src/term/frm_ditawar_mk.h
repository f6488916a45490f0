/*
 * Declares the window in which the offered courses of one year and semester are entered, changed,
 * deleted or copied in from another term. Its controls are public and carry state that reaches
 * beyond the window. Frm_Ketersediaan_DN looks two of them up by name while it opens, so renaming
 * them would cut that link.
 */
#pragma once
// The first step of a new timetable: the courses offered in a term.
#include <QWidget>

class FlexGrid;
class PickerBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Frm_Ditawar_MK : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Ditawar_MK(QWidget *parent = nullptr);

    void Isi_Grid();
    void cmdAddMK_Click();
    void cmd_hapus_Click();
    void MSHFlexGrid1_DblClick();
    void cmd_Lanjut_Click();
    void cmd_Salin_Click();
    void txt_MK_DblClick();
    void txt_DN_DblClick();

    QLabel *Label1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *frame_tahun = nullptr;
    QLabel *Label2 = nullptr;
    // The year as text, next to the arrows in updYear; Frm_Ketersediaan_DN reads it to set the
    // earliest date of its calendar.
    QLabel *lblYear = nullptr;
    QSpinBox *updYear = nullptr;
    QLabel *Label3 = nullptr;
    QRadioButton *Opt_Ganjil = nullptr;
    // Checked gives Frm_Ketersediaan_DN the opening digit "1", unchecked "0", until a semester has
    // been handed to that window.
    QRadioButton *Opt_Genap = nullptr;
    QPushButton *cmd_Lanjut = nullptr;
    QPushButton *cmd_batal = nullptr;
    QPushButton *cmd_Salin = nullptr;
    QGroupBox *FrameTambahMK = nullptr;
    QLabel *Label6 = nullptr;
    PickerBox *txt_MK = nullptr;
    QLabel *Label5 = nullptr;
    PickerBox *txt_DN = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *txt_jumMHS = nullptr;
    QLabel *lbl_Kelas = nullptr;
    QLineEdit *txt_Kelas = nullptr; // empty, or the letter of one of several classes
    QPushButton *cmdAddMK = nullptr;
    QPushButton *cmd_hapus = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QLabel *lbl_Kode_MK = nullptr;
    QLabel *lbl_Kode_DN = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void loadOpening();
    void connectSignals();
    QString shownYear() const;
    QString semesterWord() const;
    void updateAddButton();
    int m_copiedHere = 0; // offers copied in by "Salin dari..." since the window opened
};
