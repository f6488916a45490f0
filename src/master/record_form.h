#pragma once
// A master form: one record of a whole table at a time, ten buttons, three modes
// ("View", "Add", "Edit"), status texts in the main window's status line. The
// course and lecturer forms are configurations of this.
#include "data/record_set.h"
#include "master/master_rules.h"
#include "ui/unsaved_work.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <memory>
#include <optional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace rostela {

struct FieldSpec {
    QString column;
    QString box; // the box's name
    QString label;
    int maxLength = 0; // 0: no limit on typed text
    bool multiLine = false;
};

struct RecordFormSpec {
    QString formName; // the window's name
    QString caption;
    QString heading;
    QString source;            // the record set's query
    QVector<FieldSpec> fields; // the first is the code box
    QString savedText;         // the notice after "Simpan"
    int labelWidth = 150;      // pixels
    int boxWidth = 300;
    bool codeLetters = false; // the code box takes letters A-Z too (typed ones as capitals)
};

class RecordForm : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    ~RecordForm() override;

    // Shows the current record in the boxes and its position in the status line.
    void tampil();
    QString mode() const { return m_mode; }
    RecordSet *recordSet() const { return m_rs.get(); }
    // In "Add" or "Edit" with changes: asks whether to save them first.
    bool settleUnsaved() override;

    // The event handlers, public so that they can be driven directly.
    void Form_Activate();
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmd_edit_Click();
    void cmd_batal_Click();
    void cmd_simpan_Click();
    void cmd_tambah_Click();
    void cmd_hapus_Click();
    void cmd_browse_Click();

    QLabel *Label1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *cmdFirst = nullptr;
    QPushButton *cmdPrevious = nullptr;
    QPushButton *cmd_edit = nullptr;
    QPushButton *cmd_batal = nullptr;
    QPushButton *cmd_simpan = nullptr;
    QPushButton *cmd_tambah = nullptr;
    QPushButton *cmd_hapus = nullptr;
    QPushButton *cmd_browse = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdLast = nullptr;

signals:
    // A record was saved or deleted: the open timetables name codes, names and rooms.
    void recordsChanged();

protected:
    // `rs` is the session's member that holds this form's record set.
    RecordForm(RecordFormSpec spec, std::unique_ptr<RecordSet> &rs, QWidget *parent);

    // The load step; the configurations call it at the end of their constructor.
    void Form_Load();

    // What a configuration adds to the steps of the pattern.
    virtual void loadExtra() { }
    virtual void showExtra() { }            // in tampil, after the boxes
    virtual void clearExtra() { }           // in "Tambah", after the boxes
    virtual void saveExtra(RecordSet &) { } // in "Simpan", after the boxes
    virtual void modeExtra(bool /*editable*/) { }
    virtual void afterDelete() { }
    virtual void openPicker() = 0;
    virtual QString deleteQuestion() const = 0;
    // The rule the shown values break; `storedCode` is the record's code in the
    // store (empty while adding).
    virtual std::optional<RuleRefusal> saveRefusal(const QString & /*storedCode*/) const { return std::nullopt; }
    // Carries a changed code to the rows that point at the record, in the save's
    // transaction; a text refuses the change with nothing written.
    virtual QString carryCode(const QString & /*from*/, const QString & /*to*/) { return QString(); }
    // Why the shown record may not be deleted; empty when it may.
    virtual QString deleteRefusal() const { return QString(); }
    // The box of a column (nullptr for a column without one).
    QWidget *boxOfColumn(const QString &column) const;

    QString boxText(int field) const;
    void setBoxText(int field, const QString &text);
    QWidget *box(int field) const { return m_boxes.value(field); }
    int fieldCount() const { return m_spec.fields.size(); }
    // Frame1's grid: labels in column 0, boxes in column 1; column 2 is free.
    QGridLayout *fieldGrid() const { return m_grid; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing in "Add" or "Edit" with changes asks whether to save them first.
    void closeEvent(QCloseEvent *event) override;
    // What a configuration shows beyond the boxes (the chosen photo), to tell a change.
    virtual QString extraState() const { return QString(); }

private:
    void buildWindow();
    void Set_Mode(const QString &mode);
    bool hasRecord() const;
    void moveNextOrLast();
    QStringList shownState() const;

    RecordFormSpec m_spec;
    std::unique_ptr<RecordSet> &m_rs;
    QString m_mode;
    std::optional<RecordSet::Bookmark> m_bookmark; // current when "Tambah" was pressed
    QVector<QWidget *> m_boxes;
    QStringList m_unchanged; // what the boxes showed when "Add" or "Edit" began
    QString m_storedCode;    // the record's code when "Edit" began
    QGridLayout *m_grid = nullptr;
};

} // namespace rostela
