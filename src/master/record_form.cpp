/*
 * Runs a master data form for one table, built from a spec that lists its fields, texts and
 * source. Form_Load opens the record set, tampil copies the current record into the boxes, and
 * Set_Mode switches between viewing, adding and editing. Typed text stays in the boxes until
 * cmd_simpan_Click checks it and writes it to the record set, carrying a changed code to the rows
 * that depend on it. Box and field share one index throughout, and field 0 is the record's code.
 * The extra, refusal and carryCode calls are the places where a particular form adds its own part.
 */
#include "master/record_form.h"

#include "data/database.h"
#include "data/db_error.h"
#include "data/sql.h"
#include "ui/child_window.h"
#include "ui/message_service.h"
#include "ui/report_error.h"
#include "ui/status_line.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace rostela {

namespace {
// Modes are compared by their text, so Set_Mode has to be given one of these three.
const QString View = QStringLiteral("View");
const QString Add = QStringLiteral("Add");
const QString Edit = QStringLiteral("Edit");
const QString kChangedByOtherText = QStringLiteral("Data ini telah diubah oleh pengguna lain. Tampilkan data terbaru?");

// A twip is 1/1440 inch, so at 96 dots per inch the frame is 590 by 380 pixels.
constexpr int kWidthTwips = 8850;
constexpr int kHeightTwips = 5700;

QFont makeFont(const char *family, qreal points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    // The sizes used here are fractions such as 9.75 and 8.25, which the whole-number setPointSize
    // could not take.
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

// m_rs refers to the caller's pointer and does not own a set of its own, so that pointer has to
// outlive the form. Form_Load puts the record set into it, and whoever else holds the pointer
// moves the same current record.
RecordForm::RecordForm(RecordFormSpec spec, std::unique_ptr<RecordSet> &rs, QWidget *parent)
    : QWidget(parent), m_spec(std::move(spec)), m_rs(rs)
{
    setObjectName(m_spec.formName);
    setWindowTitle(m_spec.caption);
    // Reads m_spec all the way through, so it comes after the spec has been moved in.
    buildWindow();
    onChildActivated(this, [this] { Form_Activate(); });
}

RecordForm::~RecordForm() = default;

void RecordForm::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(4);

    Label1 = new QLabel(m_spec.heading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(makeFont("Arial", 12, true));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 192));
    Label1->setPalette(pal);
    outer->addWidget(Label1);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_grid = new QGridLayout(Frame1);
    m_grid->setContentsMargins(8, 6, 8, 6);
    m_grid->setVerticalSpacing(4);
    // Boxes are appended in the order of the fields, which is what lets boxText(i) and
    // fields.at(i) mean the same field everywhere else.
    for (int i = 0; i < m_spec.fields.size(); ++i) {
        const FieldSpec &f = m_spec.fields.at(i);
        auto *label = new QLabel(f.label, Frame1);
        label->setObjectName(QStringLiteral("lbl_") + f.box);
        label->setFont(makeFont("Arial", 9.75, true));
        label->setFixedWidth(m_spec.labelWidth);
        QWidget *box = nullptr;
        if (f.multiLine) {
            auto *edit = new QPlainTextEdit(Frame1);
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Without this, Tab would type a tab character into the text instead of going on to
            // the next box.
            edit->setTabChangesFocus(true);
            edit->setFixedHeight(64);
            box = edit;
            m_grid->addWidget(label, i, 0, Qt::AlignTop);
        } else {
            auto *edit = new QLineEdit(Frame1);
            // A length of 0 or less leaves the line edit's own default limit in place.
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            box = edit;
            m_grid->addWidget(label, i, 0);
        }
        box->setObjectName(f.box);
        box->setFont(makeFont("Arial", 9.75));
        box->setFixedWidth(m_spec.boxWidth);
        label->setBuddy(box);
        m_grid->addWidget(box, i, 1, Qt::AlignLeft);
        m_boxes << box;
    }
    // The empty row after the last field and the empty third column take the spare space, so the
    // boxes stay together at the top left.
    m_grid->setRowStretch(m_spec.fields.size(), 1);
    m_grid->setColumnStretch(2, 1);
    if (!m_boxes.isEmpty()) {
        // Only the code box is filtered. The filter judges single keys, and the validator below
        // also holds pasted text to the same characters; its pattern accepts an empty box, so the
        // code can be cleared.
        m_boxes.first()->installEventFilter(this);
        if (auto *code = qobject_cast<QLineEdit *>(m_boxes.first()))
            code->setValidator(new QRegularExpressionValidator(
                QRegularExpression(m_spec.codeLetters ? QStringLiteral("[0-9A-Za-z]*") : QStringLiteral("[0-9]*")),
                code));
    }
    outer->addWidget(Frame1, 1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *row = new QHBoxLayout(Frame2);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    // Stores the new button in the member passed by reference and adds it to the row, so the order
    // of the calls below is the order on screen. Set_Mode uses these members, so it must not run
    // before this.
    auto button = [&](QPushButton *&b, const char *name, const char *caption, const char *tip, bool navigation,
                      void (RecordForm::*handler)()) {
        b = new QPushButton(QString::fromUtf8(caption), Frame2);
        b->setObjectName(QString::fromLatin1(name));
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        b->setFont(navigation ? makeFont("MS Sans Serif", 9.75) : makeFont("MS Sans Serif", 8.25, true));
        b->setFixedSize(twips(navigation ? 555 : 855), twips(495));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
    };
    button(cmdFirst, "cmdFirst", "|<", "First Student", true, &RecordForm::cmdFirst_Click);
    button(cmdPrevious, "cmdPrevious", "<", "Previous Student", true, &RecordForm::cmdPrevious_Click);
    row->addStretch(1);
    button(cmd_edit, "cmd_edit", "Edit", nullptr, false, &RecordForm::cmd_edit_Click);
    button(cmd_batal, "cmd_batal", "Batal", nullptr, false, &RecordForm::cmd_batal_Click);
    button(cmd_simpan, "cmd_simpan", "Simpan", nullptr, false, &RecordForm::cmd_simpan_Click);
    button(cmd_tambah, "cmd_tambah", "Tambah", nullptr, false, &RecordForm::cmd_tambah_Click);
    button(cmd_hapus, "cmd_hapus", "Hapus", nullptr, false, &RecordForm::cmd_hapus_Click);
    button(cmd_browse, "cmd_browse", "Browse", nullptr, false, &RecordForm::cmd_browse_Click);
    row->addStretch(1);
    button(cmdNext, "cmdNext", ">", "Next Student", true, &RecordForm::cmdNext_Click);
    button(cmdLast, "cmdLast", ">|", "Last Student", true, &RecordForm::cmdLast_Click);
    outer->addWidget(Frame2);
}

QString RecordForm::boxText(int field) const
{
    // An index outside the list gives a null pointer, which fails both casts, so the result is an
    // empty text.
    QWidget *w = m_boxes.value(field);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(w))
        return text->toPlainText();
    return QString();
}

void RecordForm::setBoxText(int field, const QString &text)
{
    // An index outside the list changes nothing, as in boxText.
    QWidget *w = m_boxes.value(field);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        edit->setPlainText(text);
}

bool RecordForm::hasRecord() const
{
    return m_rs && m_rs->isOpen() && m_rs->recordCount() > 0;
}

// Runs apart from the constructor and replaces any record set the caller's pointer held before.
void RecordForm::Form_Load()
{
    m_rs = std::make_unique<RecordSet>(m_spec.source);
    withErrorTrap([this] {
        m_rs->open();
        if (m_rs->recordCount() > 0)
            m_rs->moveFirst();
    });
    // Trapped apart from the opening, so a source that failed to open does not keep the extra
    // parts from loading.
    withErrorTrap([this] { loadExtra(); });
    Set_Mode(View);
}

// Runs whenever the child window is activated, and also directly when a picker's choice lands in
// the form that is already active.
void RecordForm::Form_Activate()
{
    // The frame is fixed first: a notice of tampil may show while the form is framed.
    fixChildFrame(this, kWidthTwips, kHeightTwips);
    withErrorTrap([this] {
        // A record left pending is given up; the one shown before "Tambah" comes back.
        if (m_rs && m_rs->hasPendingChanges()) {
            // Read before cancelUpdate, which ends the adding that this asks about.
            const bool adding = m_rs->isAdding();
            m_rs->cancelUpdate();
            if (adding && m_bookmark)
                m_rs->setBookmark(*m_bookmark);
        }
        Set_Mode(View);
        // Fills the boxes from the record again, so text typed but not saved is replaced here.
        tampil();
    });
    fixChildFrame(this, kWidthTwips, kHeightTwips);
}

void RecordForm::tampil()
{
    for (int i = 0; i < m_spec.fields.size(); ++i) {
        // A null value, or no record set at all, shows as an empty box.
        const QVariant v = m_rs ? m_rs->value(m_spec.fields.at(i).column) : QVariant();
        setBoxText(i, v.isNull() ? QString() : v.toString());
    }
    showExtra();
    // Gives a line such as "Record : 3 dari 12"; without a record set both numbers are 0.
    const int position = m_rs ? m_rs->absolutePosition() : 0;
    const int count = m_rs && m_rs->isOpen() ? m_rs->recordCount() : 0;
    StatusLine::set(QStringLiteral("Record : %1 dari %2").arg(position).arg(count));
}

void RecordForm::Set_Mode(const QString &mode)
{
    const bool editable = mode == Add || mode == Edit;
    // An unknown mode changes nothing, not even m_mode.
    if (!editable && mode != View)
        return;
    m_mode = mode;
    for (QWidget *w : std::as_const(m_boxes)) {
        // Read-only and not disabled, so the text can still be selected and copied while viewing.
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(!editable);
        else if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
            edit->setReadOnly(!editable);
    }
    // Moving, deleting and browsing are shut off during input, so the current record cannot change
    // under the typed text.
    for (QPushButton *b : {cmd_edit, cmd_tambah, cmd_hapus, cmd_browse, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setEnabled(!editable);
    cmd_batal->setEnabled(editable);
    cmd_simpan->setEnabled(editable);
    modeExtra(editable);
    if (editable && !m_boxes.isEmpty())
        m_boxes.first()->setFocus();
}

void RecordForm::cmdFirst_Click()
{
    withErrorTrap([this] {
        // This return leaves only the lambda, and the form stays as it was.
        if (!hasRecord())
            return;
        m_rs->moveFirst();
        tampil();
    });
}

void RecordForm::cmdLast_Click()
{
    withErrorTrap([this] {
        if (!hasRecord())
            return;
        m_rs->moveLast();
        tampil();
    });
}

// On record 5 of 5, moveNext runs past the end and moveLast comes back to 5. After a delete the
// same steps find a neighbour to show.
void RecordForm::moveNextOrLast()
{
    m_rs->moveNext();
    if (m_rs->eof())
        m_rs->moveLast();
    tampil();
}

void RecordForm::cmdNext_Click()
{
    withErrorTrap([this] {
        if (hasRecord())
            moveNextOrLast();
    });
}

void RecordForm::cmdPrevious_Click()
{
    withErrorTrap([this] {
        if (!hasRecord())
            return;
        m_rs->movePrevious();
        // Stepping back from the first record passes the beginning, so the set is put on the first
        // one again.
        if (m_rs->bof())
            m_rs->moveFirst();
        tampil();
    });
}

void RecordForm::cmd_tambah_Click()
{
    withErrorTrap([this] {
        StatusLine::set(QStringLiteral("Input Data Baru"));
        // Kept before addNew leaves the current record, so that Batal or a new activation can
        // return to it.
        m_bookmark = m_rs ? m_rs->bookmark() : std::nullopt;
        Set_Mode(Add);
        m_rs->addNew();
        for (int i = 0; i < m_spec.fields.size(); ++i)
            setBoxText(i, QString());
        clearExtra();
        // Taken after the boxes are emptied, so a new record with nothing typed counts as
        // unchanged and closes without a question.
        m_unchanged = shownState();
    });
}

void RecordForm::cmd_edit_Click()
{
    // Position 0 means that no record is current, even when the set has rows.
    if (!hasRecord() || m_rs->absolutePosition() == 0)
        return;
    // Saving compares the code box with this to see whether the code was changed, and passes it on
    // as the old code.
    m_storedCode = m_rs->value(m_spec.fields.first().column).toString();
    Set_Mode(Edit);
    StatusLine::set(QStringLiteral("Edit Data"));
    m_unchanged = shownState();
}

QWidget *RecordForm::boxOfColumn(const QString &column) const
{
    for (int i = 0; i < m_spec.fields.size(); ++i) {
        if (m_spec.fields.at(i).column == column)
            return m_boxes.value(i);
    }
    // A refusal may name a column without a box, so callers test for null.
    return nullptr;
}

QStringList RecordForm::shownState() const
{
    QStringList state;
    for (int i = 0; i < m_spec.fields.size(); ++i)
        state << boxText(i);
    // The extra state follows the boxes in the same list, so one comparison covers both.
    state << extraState();
    return state;
}

// Tells whether the form may go: true when nothing was changed, when the save went through or when
// the input was given up; false keeps it open.
bool RecordForm::settleUnsaved()
{
    if ((m_mode != Add && m_mode != Edit) || shownState() == m_unchanged)
        return true;
    switch (Msg::askYesNoCancel(QStringLiteral("Data belum disimpan. Simpan sekarang?"), m_spec.caption)) {
    case Msg::Answer::Yes:
        cmd_simpan_Click();
        // A refused save keeps the form with what was typed.
        return m_mode == View;
    // Batal puts the record set back as well, so no pending record stays behind in the caller's
    // pointer.
    case Msg::Answer::No:
        cmd_batal_Click();
        return true;
    case Msg::Answer::Cancel:
        break;
    }
    return false;
}

void RecordForm::closeEvent(QCloseEvent *event)
{
    if (!settleUnsaved()) {
        event->ignore();
        return;
    }
    // The position of a form that is gone would mislead.
    StatusLine::set(Conn_DB().isOpen() ? QStringLiteral("Connected...") : QString());
    QWidget::closeEvent(event);
}

void RecordForm::cmd_batal_Click()
{
    withErrorTrap([this] {
        const QString was = m_mode;
        if (m_rs && m_rs->isOpen()) {
            // Ends the pending change first; only then is the position restored. An edit stays on
            // its record, and an added one gives way to the record shown before Tambah.
            m_rs->cancelUpdate();
            if (was == Edit)
                m_rs->move(0);
            else if (was == Add && m_bookmark)
                m_rs->setBookmark(*m_bookmark);
        }
        tampil();
        Set_Mode(View);
        // Comes last, since tampil has just written the record's position into the same line.
        StatusLine::set(QStringLiteral("View Data"));
    });
}

void RecordForm::cmd_simpan_Click()
{
    // A refusal leaves the mode, the boxes and the pending record as they are.
    withErrorTrap([this] {
        const bool editing = m_mode == Edit;
        // A new record passes an empty old code, an edited one the code it was stored under.
        if (const auto refusal = saveRefusal(editing ? m_storedCode : QString())) {
            Msg::inform(refusal->text, QStringLiteral("Simpan"), Msg::Icon::Warning);
            if (QWidget *w = boxOfColumn(refusal->column))
                w->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The values go into the record set only now, once the check has passed; nothing is stored
        // before update.
        for (int i = 0; i < m_spec.fields.size(); ++i)
            m_rs->setValue(m_spec.fields.at(i).column, boxText(i));
        saveExtra(*m_rs);
        const QString code = boxText(0);
        try {
            // Editing 101 into 205 takes this way. A new record, or an edit that keeps its code,
            // goes straight to update.
            if (editing && code != m_storedCode) {
                // The rows that point at the record follow its new code, or nothing is written.
                QString refused;
                // The dependent rows are changed before the record itself, and a failure of update
                // must undo them too, so both run in one transaction. A refusal comes back as
                // text, and then update is not called at all.
                inTransaction(Conn_DB(), [&] {
                    refused = carryCode(m_storedCode, code);
                    if (refused.isEmpty())
                        m_rs->update();
                });
                if (!refused.isEmpty()) {
                    Msg::inform(refused, QStringLiteral("Simpan"), Msg::Icon::Warning);
                    box(0)->setFocus(Qt::OtherFocusReason);
                    return;
                }
            } else {
                m_rs->update();
            }
        } catch (const DbError &e) {
            // Other errors go on to the trap; the mode is still Add or Edit then, so the input can
            // be corrected and saved again.
            if (e.number() != ErrRowChanged)
                throw;
            // Another user saved this record since it was shown: never written over.
            connErrors().clear();
            // Answering no leaves the form in its mode with the typed text; answering yes gives
            // that text up for the stored record.
            if (Msg::ask(kChangedByOtherText, QStringLiteral("Simpan"))) {
                if (!m_rs->refreshCurrent()) {
                    // Deleted as well in the meantime.
                    moveNextOrLast();
                } else {
                    tampil();
                }
                Set_Mode(View);
                StatusLine::set(QStringLiteral("View Data"));
            }
            return;
        }
        StatusLine::set(QStringLiteral("Data sudah diupdate"));
        // The form is back in View before recordsChanged goes out, and settleUnsaved reads this
        // mode as the sign that the save succeeded.
        Set_Mode(View);
        emit recordsChanged();
        Msg::inform(m_spec.savedText, QStringLiteral("Simpan"), Msg::Icon::Information);
    });
}

void RecordForm::cmd_hapus_Click()
{
    if (!hasRecord() || m_rs->absolutePosition() == 0)
        return;
    const bool ok = withErrorTrap([this] {
        // Asked before the question, so nobody confirms a delete that would then be refused.
        if (const QString refusal = deleteRefusal(); !refusal.isEmpty()) {
            Msg::inform(refusal, QStringLiteral("Hapus"), Msg::Icon::Warning);
            return;
        }
        if (!Msg::ask(deleteQuestion(), QStringLiteral("Hapus"), true))
            return;
        m_rs->deleteCurrent();
        StatusLine::set(QStringLiteral("Data sudah dihapus"));
        afterDelete();
        // The deleted record is still the current one until this step moves on to the next, or to
        // the last when there is no next.
        moveNextOrLast();
        emit recordsChanged();
    });
    // After a failed delete the pending change is dropped, so it cannot turn up in a later save.
    if (!ok && m_rs)
        m_rs->cancelUpdate();
}

void RecordForm::cmd_browse_Click()
{
    withErrorTrap([this] { openPicker(); });
}

// Returning false lets the box handle the key itself, and returning true swallows it. The order of
// the tests matters: editing keys and shortcuts are let through before the character is looked at.
bool RecordForm::eventFilter(QObject *watched, QEvent *event)
{
    // The code box takes digits and Backspace; Enter after a code goes on to the next box.
    if (event->type() == QEvent::KeyPress && !m_boxes.isEmpty() && watched == m_boxes.first()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete carries a control character as its text but is an editing key, not a
        // typed one; so are the shortcuts (select all, copy, cut, paste, undo): what
        // they paste is held to the code's characters by the box's validator.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Delete
            || key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QChar c = key->text().at(0);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on an empty code does not match here and is swallowed at the end, so the focus
        // stays until a code is typed.
        if (enter && !boxText(0).isEmpty()) {
            if (m_boxes.size() > 1)
                m_boxes.at(1)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || key->key() == Qt::Key_Backspace || c == QChar(8))
            return false;
        if (m_spec.codeLetters && c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z')) {
            if (auto *line = qobject_cast<QLineEdit *>(m_boxes.first()))
                line->insert(QString(c.toUpper()));
            return true;
        }
        // What is left, such as a blank or a hyphen, is dropped before it reaches the box.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rostela
