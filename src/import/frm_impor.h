#pragma once
// "Impor Data...": a list from a workbook or CSV file, its columns matched to the
// program's, every row judged in a preview, and stored only on "Simpan".
#include "import/import_preview.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class Frm_Impor : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Impor(QWidget *parent = nullptr);
    ~Frm_Impor() override;
    // Room for the columns and a good part of the preview.
    QSize sizeHint() const override;

    // Reads `path` as the list to import (what "Pilih Berkas..." does after its dialog).
    void openFile(const QString &path);
    // Writes the template of the chosen kind (what "Simpan Contoh..." does after its dialog).
    void saveTemplate(const QString &path);

    QComboBox *cbo_Jenis = nullptr;
    QLineEdit *txt_Berkas = nullptr;
    QPushButton *cmd_Pilih = nullptr;
    QComboBox *cbo_Lembar = nullptr;
    QGroupBox *frame_tahun = nullptr;
    QSpinBox *spn_Tahun = nullptr;
    QRadioButton *Opt_Ganjil = nullptr;
    QRadioButton *Opt_Genap = nullptr;
    QLabel *lbl_Format = nullptr;
    QTableWidget *grd_Kolom = nullptr;
    QTableWidget *grd_Pratinjau = nullptr;
    QLabel *lbl_Ringkasan = nullptr;
    QPushButton *cmd_Contoh = nullptr;
    QPushButton *cmd_Simpan = nullptr;
    QPushButton *cmd_Tutup = nullptr;

private:
    rostela::ImportKind kind() const;
    void kindChanged();
    void readFile(const QString &sheet);
    void fillMapping();
    void refreshPreview();
    void showPreview();
    void clearPreview(const QString &why);
    void cmd_Pilih_Click();
    void cmd_Contoh_Click();
    void cmd_Simpan_Click();

    QString m_path;
    bool m_haveTable = false;
    rostela::ImportTable m_table;
    bool m_havePreview = false;
    rostela::ImportPreview m_preview;
    bool m_filling = false;
};
