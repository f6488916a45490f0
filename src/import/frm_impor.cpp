/*
 * Lets the user load a list from a file, match its columns to the program's fields, see what an
 * import would do and then store it. Data runs one way: openFile and readFile fill m_table,
 * fillMapping builds one column choice per field, refreshPreview turns table, choices and term
 * into m_preview, and cmd_Simpan_Click applies exactly that preview. The flags m_haveTable and
 * m_havePreview tell whether m_table and m_preview may be used, as both keep old contents after a
 * failure. A change of kind, file, column or term has to end in refreshPreview, or the user would
 * save something other than what is shown.
 */
#include "import/frm_impor.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/program_folder.h"
#include "data/session.h"
#include "ui/message_service.h"
#include "ui/report_error.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace rostela;

namespace {
const QString kTitle = QStringLiteral("Impor Data");
const QString kNoColumn = QStringLiteral("(tidak diimpor)");

// An invalid colour stands for an unchanged row; showPreview tests for it and greys the text
// instead of filling the background.
QColor outcomeColour(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::New:
        return QColor(220, 245, 220);
    case RowOutcome::Changed:
        return QColor(255, 244, 200);
    case RowOutcome::Refused:
        return QColor(250, 215, 215);
    case RowOutcome::Unchanged:
        break;
    }
    return QColor();
}

// Returns the widget it was given, so that creating, naming and storing it fit in one expression.
template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

// Builds the widgets first and connects them last. Filling cbo_Jenis already changes its index,
// and kindChanged would then reach for widgets that do not exist yet; the call at the end does
// that first fill instead.
Frm_Impor::Frm_Impor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_Impor"));
    setWindowTitle(kTitle);
    // Closing the window also deletes it, so a pointer kept elsewhere must not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);

    auto *outer = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    auto *lblJenis = new QLabel(QStringLiteral("&Jenis data :"), this);
    cbo_Jenis = named(new QComboBox(this), "cbo_Jenis");
    // The entries follow the order of importKinds(), because kind() turns the index back into a
    // kind by position.
    for (ImportKind k : importKinds())
        cbo_Jenis->addItem(kindTitle(k));
    lblJenis->setBuddy(cbo_Jenis);
    auto *lblBerkas = new QLabel(QStringLiteral("&Berkas :"), this);
    txt_Berkas = named(new QLineEdit(this), "txt_Berkas");
    txt_Berkas->setPlaceholderText(QStringLiteral("Buku kerja .xlsx atau berkas .csv"));
    lblBerkas->setBuddy(txt_Berkas);
    cmd_Pilih = named(new QPushButton(QStringLiteral("&Pilih Berkas..."), this), "cmd_Pilih");
    auto *lblLembar = new QLabel(QStringLiteral("&Lembar kerja :"), this);
    cbo_Lembar = named(new QComboBox(this), "cbo_Lembar");
    cbo_Lembar->setEnabled(false);
    cbo_Lembar->setMinimumContentsLength(16);
    lblLembar->setBuddy(cbo_Lembar);
    top->addWidget(lblJenis, 0, 0);
    top->addWidget(cbo_Jenis, 0, 1);
    top->addWidget(lblLembar, 0, 2);
    top->addWidget(cbo_Lembar, 0, 3);
    top->addWidget(lblBerkas, 1, 0);
    top->addWidget(txt_Berkas, 1, 1, 1, 3);
    top->addWidget(cmd_Pilih, 1, 4);
    top->setColumnStretch(1, 1);
    outer->addLayout(top);

    frame_tahun = named(new QGroupBox(QStringLiteral("Tahun && Semester"), this), "frame_tahun");
    auto *term = new QHBoxLayout(frame_tahun);
    auto *lblTahun = new QLabel(QStringLiteral("&Tahun :"), frame_tahun);
    spn_Tahun = named(new QSpinBox(frame_tahun), "spn_Tahun");
    spn_Tahun->setRange(2000, 2050);
    // A current year outside the range starts at its nearest end: 2051 gives 2050.
    spn_Tahun->setValue(std::clamp(session().currentDate().year(), 2000, 2050));
    lblTahun->setBuddy(spn_Tahun);
    Opt_Ganjil = named(new QRadioButton(QStringLiteral("GANJIL"), frame_tahun), "Opt_Ganjil");
    Opt_Genap = named(new QRadioButton(QStringLiteral("GENAP"), frame_tahun), "Opt_Genap");
    Opt_Ganjil->setChecked(true);
    term->addWidget(lblTahun);
    term->addWidget(spn_Tahun);
    term->addSpacing(16);
    term->addWidget(new QLabel(QStringLiteral("Semester :"), frame_tahun));
    term->addWidget(Opt_Ganjil);
    term->addWidget(Opt_Genap);
    term->addStretch(1);
    outer->addWidget(frame_tahun);

    lbl_Format = named(new QLabel(this), "lbl_Format");
    outer->addWidget(lbl_Format);

    auto *middle = new QHBoxLayout;
    auto *columns = new QGroupBox(QStringLiteral("Kolom"), this);
    auto *columnsLayout = new QVBoxLayout(columns);
    grd_Kolom = named(new QTableWidget(0, 2, columns), "grd_Kolom");
    grd_Kolom->setHorizontalHeaderLabels({QStringLiteral("Kolom program"), QStringLiteral("Kolom berkas")});
    grd_Kolom->verticalHeader()->hide();
    grd_Kolom->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grd_Kolom->horizontalHeader()->setStretchLastSection(true);
    grd_Kolom->setSelectionMode(QAbstractItemView::NoSelection);
    grd_Kolom->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columnsLayout->addWidget(grd_Kolom);
    auto *hint = new QLabel(QStringLiteral("* harus ada. Sel kosong tidak mengubah data yang tersimpan."), columns);
    hint->setWordWrap(true);
    columnsLayout->addWidget(hint);
    columns->setMinimumWidth(300);
    middle->addWidget(columns);

    auto *previewBox = new QGroupBox(QStringLiteral("Pratinjau"), this);
    auto *previewLayout = new QVBoxLayout(previewBox);
    grd_Pratinjau = named(new QTableWidget(0, 5, previewBox), "grd_Pratinjau");
    grd_Pratinjau->setHorizontalHeaderLabels({QStringLiteral("Baris"), QStringLiteral("Hasil"), QStringLiteral("Kode"),
        QStringLiteral("Nama"), QStringLiteral("Keterangan")});
    grd_Pratinjau->verticalHeader()->hide();
    grd_Pratinjau->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_Pratinjau->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_Pratinjau->setWordWrap(false);
    // Without word wrap each row needs the height of one text line, so one fixed height serves the
    // whole list.
    grd_Pratinjau->verticalHeader()->setDefaultSectionSize(grd_Pratinjau->fontMetrics().height() + 6);
    grd_Pratinjau->horizontalHeader()->setStretchLastSection(true);
    // A long list of changes makes the last column wide; its heading stays in sight at the left.
    grd_Pratinjau->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    previewLayout->addWidget(grd_Pratinjau);
    lbl_Ringkasan = named(new QLabel(previewBox), "lbl_Ringkasan");
    QFont bold = lbl_Ringkasan->font();
    bold.setBold(true);
    lbl_Ringkasan->setFont(bold);
    previewLayout->addWidget(lbl_Ringkasan);
    middle->addWidget(previewBox, 1);
    outer->addLayout(middle, 1);

    auto *buttons = new QHBoxLayout;
    cmd_Contoh = named(new QPushButton(QStringLiteral("Simpan &Contoh..."), this), "cmd_Contoh");
    cmd_Contoh->setToolTip(QStringLiteral("Simpan daftar kosong dengan judul kolom yang dikenali program"));
    cmd_Simpan = named(new QPushButton(QStringLiteral("&Simpan"), this), "cmd_Simpan");
    cmd_Simpan->setEnabled(false);
    cmd_Tutup = named(new QPushButton(QStringLiteral("T&utup"), this), "cmd_Tutup");
    buttons->addWidget(cmd_Contoh);
    buttons->addStretch(1);
    buttons->addWidget(cmd_Simpan);
    buttons->addWidget(cmd_Tutup);
    outer->addLayout(buttons);

    connect(cbo_Jenis, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { kindChanged(); });
    connect(cmd_Pilih, &QPushButton::clicked, this, [this] { cmd_Pilih_Click(); });
    connect(txt_Berkas, &QLineEdit::returnPressed, this, [this] { openFile(txt_Berkas->text().trimmed()); });
    // activated comes only from a choice by the user, so refilling the box in readFile does not
    // read the file a second time.
    connect(cbo_Lembar, qOverload<int>(&QComboBox::activated), this, [this] { readFile(cbo_Lembar->currentText()); });
    connect(spn_Tahun, qOverload<int>(&QSpinBox::valueChanged), this, [this] { refreshPreview(); });
    // Switching the term toggles both buttons, one off and one on; reacting only to the one going
    // on gives a single refresh.
    connect(Opt_Ganjil, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            refreshPreview();
    });
    connect(Opt_Genap, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            refreshPreview();
    });
    connect(cmd_Contoh, &QPushButton::clicked, this, [this] { cmd_Contoh_Click(); });
    connect(cmd_Simpan, &QPushButton::clicked, this, [this] { cmd_Simpan_Click(); });
    connect(cmd_Tutup, &QPushButton::clicked, this, [this] { close(); });

    kindChanged();
}

Frm_Impor::~Frm_Impor() = default;

QSize Frm_Impor::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(980, 560));
}

ImportKind Frm_Impor::kind() const
{
    // With no current entry the index is -1, and value() falls back to Lecturers.
    return importKinds().value(cbo_Jenis->currentIndex(), ImportKind::Lecturers);
}

void Frm_Impor::kindChanged()
{
    // The mapping comes before the preview, since refreshPreview reads the column choices
    // fillMapping has just made for the new kind. A table already loaded is kept and matched
    // again.
    frame_tahun->setEnabled(kindNeedsTerm(kind()));
    fillMapping();
    refreshPreview();
}

void Frm_Impor::cmd_Pilih_Click()
{
    // The dialog starts in the folder of the last file opened, or in the program folder before
    // there is one. Cancelling gives an empty path and leaves everything as it was.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Pilih Berkas"),
        m_path.isEmpty() ? programFolder() : QFileInfo(m_path).absolutePath(),
        QStringLiteral("Daftar (*.xlsx *.csv);;Buku kerja (*.xlsx);;CSV (*.csv *.txt);;Semua berkas (*)"));
    if (!path.isEmpty())
        openFile(path);
}

// Serves both the file dialog and the Return key in txt_Berkas. Text typed there has no effect
// until Return, because later reads use m_path; an empty path keeps the current file.
void Frm_Impor::openFile(const QString &path)
{
    if (path.isEmpty())
        return;
    m_path = path;
    txt_Berkas->setText(QDir::toNativeSeparators(path));
    readFile(QString());
}

// Reads m_path again for the sheet given; openFile passes an empty name, as no sheet has been
// chosen yet.
void Frm_Impor::readFile(const QString &sheet)
{
    // Cleared before reading, so that after a failure the mapping and the preview treat the table
    // as absent, whatever m_table still holds.
    m_haveTable = false;
    try {
        m_table = readImportFile(m_path, sheet);
        m_haveTable = true;
    } catch (const ImportError &e) {
        lbl_Format->clear();
        cbo_Lembar->clear();
        cbo_Lembar->setEnabled(false);
        // With no table this leaves the fields listed, each with a disabled box that offers only
        // kNoColumn.
        fillMapping();
        clearPreview(e.text());
        Msg::inform(e.text(), kTitle, Msg::Icon::Warning);
        return;
    }
    lbl_Format->setText(QStringLiteral("Dibaca sebagai: ") + m_table.format + QStringLiteral(" — %1 baris data.")
                                                                  .arg(m_table.rows.size()));
    {
        const QSignalBlocker block(cbo_Lembar);
        cbo_Lembar->clear();
        cbo_Lembar->addItems(m_table.sheets);
        // The sheet that was read is known only from the quoted name at the end of format: one
        // ending in "Senin" selects the entry Senin. Nothing may follow the closing quote, as the
        // last character is cut off blindly. Without a quote, or with a name not in the list, the
        // first entry is selected.
        const int shown = m_table.format.indexOf(QLatin1Char('"'));
        const QString name = shown < 0 ? QString() : m_table.format.mid(shown + 1).chopped(1);
        cbo_Lembar->setCurrentIndex(std::max(0, int(m_table.sheets.indexOf(name))));
        cbo_Lembar->setEnabled(m_table.sheets.size() > 1);
    }
    fillMapping();
    refreshPreview();
}

// Rebuilds one row per field of the current kind and preselects the columns matchHeaders finds.
// Choices made by hand are lost, so it runs only when the kind or the table changes.
void Frm_Impor::fillMapping()
{
    // While this is set refreshPreview returns at once; it would otherwise read rows that have no
    // item or box yet.
    m_filling = true;
    const QList<ImportField> fields = importFields(kind());
    const ColumnMap map = m_haveTable ? matchHeaders(kind(), m_table.headers) : ColumnMap();
    grd_Kolom->clearContents();
    grd_Kolom->setRowCount(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const ImportField &f = fields.at(i);
        auto *item = new QTableWidgetItem(f.label + (f.required ? QStringLiteral(" *") : QString()));
        // The field's column name travels with the item, and refreshPreview uses it as the key of
        // the map; the visible label may carry an asterisk.
        item->setData(Qt::UserRole, f.column);
        grd_Kolom->setItem(i, 0, item);
        auto *combo = new QComboBox(grd_Kolom);
        combo->setObjectName(QStringLiteral("cbo_") + f.column);
        // Each entry's data is the column index in the file, with -1 for no column. A blank third
        // heading shows as "(kolom 3)" and carries 2.
        combo->addItem(kNoColumn, -1);
        if (m_haveTable)
            for (int c = 0; c < m_table.headers.size(); ++c)
                combo->addItem(m_table.headers.at(c).isEmpty() ? QStringLiteral("(kolom %1)").arg(c + 1)
                                                                : m_table.headers.at(c),
                    c);
        // Searches by data, because the entry for no column shifts the positions by one: file
        // column 2 is entry 3. A field without a match looks for -1 and finds entry 0.
        combo->setCurrentIndex(std::max(0, combo->findData(map.value(f.column, -1))));
        combo->setEnabled(m_haveTable);
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { refreshPreview(); });
        grd_Kolom->setCellWidget(i, 1, combo);
    }
    grd_Kolom->resizeRowsToContents();
    m_filling = false;
}

void Frm_Impor::clearPreview(const QString &why)
{
    // m_preview itself is not emptied; this flag is what keeps cmd_Simpan_Click from applying it.
    m_havePreview = false;
    grd_Pratinjau->setRowCount(0);
    lbl_Ringkasan->setText(why);
    cmd_Simpan->setEnabled(false);
}

// Works the preview out anew from m_table, the column boxes and the term. Every path ends either
// in showPreview or in clearPreview, which also settle whether saving is possible; only a call
// during fillMapping does nothing.
void Frm_Impor::refreshPreview()
{
    if (m_filling)
        return;
    if (!m_haveTable) {
        clearPreview(QStringLiteral("Pilih berkas daftar yang akan diimpor."));
        return;
    }
    ColumnMap map;
    for (int i = 0; i < grd_Kolom->rowCount(); ++i) {
        const auto *combo = qobject_cast<QComboBox *>(grd_Kolom->cellWidget(i, 1));
        map.insert(grd_Kolom->item(i, 0)->data(Qt::UserRole).toString(), combo ? combo->currentData().toInt() : -1);
    }
    ImportTerm term;
    // For kinds without a term it stays as constructed, whatever the disabled controls show. GENAP
    // becomes "1" and GANJIL "0".
    if (kindNeedsTerm(kind())) {
        term.year = QString::number(spn_Tahun->value());
        term.digit = Opt_Genap->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    try {
        m_preview = previewImport(Conn_DB(), kind(), m_table, map, term);
        // Reached only when previewImport returned; the handlers below reset the flag through
        // clearPreview.
        m_havePreview = true;
    } catch (const ImportError &e) {
        // An ImportError explains itself in the summary line without a message box, as this runs
        // after each change of a setting. Other exceptions go to Report_Error and leave that line
        // empty.
        clearPreview(e.text());
        return;
    } catch (const std::exception &e) {
        clearPreview(QString());
        Report_Error(e);
        return;
    }
    showPreview();
}

void Frm_Impor::showPreview()
{
    grd_Pratinjau->setRowCount(m_preview.rows.size());
    for (int r = 0; r < m_preview.rows.size(); ++r) {
        const PreviewRow &row = m_preview.rows.at(r);
        // The reason is shown unless the row has field changes, which then replace it, as in "SKS:
        // 2 → 3; Ruang: (kosong) → A1".
        QString detail = row.reason;
        if (!row.changes.isEmpty()) {
            QStringList parts;
            // The three texts go into one arg() call, which fills all places at once; chained
            // calls would also replace a "%2" that happens to stand inside a value.
            for (const FieldChange &c : row.changes)
                parts << QStringLiteral("%1: %2 → %3")
                             .arg(c.label, c.oldValue.isEmpty() ? QStringLiteral("(kosong)") : c.oldValue, c.newValue);
            detail = parts.join(QStringLiteral("; "));
        }
        const QStringList cells {QString::number(row.line), outcomeText(row.outcome), row.key, row.name, detail};
        const QColor colour = outcomeColour(row.outcome);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (colour.isValid())
                item->setBackground(colour);
            else
                item->setForeground(QColor(110, 110, 110));
            // The details column can be far wider than the window, so its full text is also given
            // as a tooltip.
            if (c == 4)
                item->setToolTip(cells.at(c));
            grd_Pratinjau->setItem(r, c, item);
        }
    }
    grd_Pratinjau->resizeColumnsToContents();
    grd_Pratinjau->horizontalHeader()->setStretchLastSection(true);
    QString summary = m_preview.summary();
    // Unchanged rows are added to the label only; the message after saving uses the plain summary.
    if (const int same = m_preview.count(RowOutcome::Unchanged))
        summary += QStringLiteral(" (%1 tidak berubah)").arg(same);
    lbl_Ringkasan->setText(summary);
    // A list with nothing to store leaves the button disabled, even though the preview itself
    // succeeded.
    cmd_Simpan->setEnabled(m_preview.hasWork());
}

void Frm_Impor::cmd_Contoh_Click()
{
    // Suggests a name made from the kind, in the folder of the last file opened or else the
    // program folder.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Simpan Contoh"),
        QDir(m_path.isEmpty() ? programFolder() : QFileInfo(m_path).absolutePath()).filePath(QStringLiteral("contoh-%1.xlsx").arg(kindName(kind()))),
        QStringLiteral("Buku kerja (*.xlsx);;CSV (*.csv)"));
    if (!path.isEmpty())
        saveTemplate(path);
}

void Frm_Impor::saveTemplate(const QString &path)
{
    try {
        writeImportTemplate(kind(), path);
    } catch (const ImportError &e) {
        Msg::inform(e.text(), kTitle, Msg::Icon::Warning);
        return;
    }
    // Both texts go into one arg() call, so a "%2" within the first is not taken for the place of
    // the path.
    Msg::inform(QStringLiteral("Contoh daftar %1 tersimpan di\r\n%2").arg(kindTitle(kind()), QDir::toNativeSeparators(path)),
        kTitle);
}

// Applies m_preview as it stands, without reading the controls again; this matches the screen
// because each change of a setting has refreshed it.
void Frm_Impor::cmd_Simpan_Click()
{
    if (!m_havePreview || !m_preview.hasWork())
        return;
    const int refused = m_preview.count(RowOutcome::Refused);
    const int work = m_preview.count(RowOutcome::New) + m_preview.count(RowOutcome::Changed);
    // Asks only when some rows are refused: with 3 refused, 10 new and 2 changed it offers to save
    // the other 12. Declining leaves the preview untouched.
    if (refused > 0
        && !Msg::ask(QStringLiteral("%1 baris ditolak dan tidak akan disimpan.\r\nSimpan %2 baris lainnya?")
                         .arg(refused)
                         .arg(work),
            kTitle, true))
        return;
    // Taken from the preview being saved, since refreshPreview replaces m_preview.
    const QString summary = m_preview.summary();
    try {
        applyImport(Conn_DB(), m_preview);
    } catch (const DbError &e) {
        // These three numbers are taken to mean that the data changed after the preview was made,
        // so the user gets an explanation instead of an error report, and the recorded connection
        // errors are cleared. The message says that nothing was saved, which relies on applyImport
        // leaving no partial work behind when it throws.
        if (e.number() == ErrRowChanged || e.number() == ErrRowGone || e.number() == ErrDuplicateKey) {
            connErrors().clear();
            Msg::inform(QStringLiteral("Sejak pratinjau dibuat, data telah diubah oleh pengguna lain; tidak ada yang "
                                       "disimpan.\r\nPratinjau sudah diperbarui, periksa lalu tekan Simpan lagi."),
                kTitle, Msg::Icon::Warning);
        } else {
            Report_Error(e);
        }
        // The old preview no longer fits the data, so a new one is made; saving then takes another
        // press of the button.
        refreshPreview();
        return;
    } catch (const std::exception &e) {
        Report_Error(e);
        refreshPreview();
        return;
    }
    Msg::inform(QStringLiteral("Impor selesai: ") + summary + QStringLiteral("."), kTitle);
    // Compares the same table with the stored data again, so the list and the button no longer
    // reflect the preview already applied.
    refreshPreview();
}
