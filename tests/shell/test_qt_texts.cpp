// Qt's own dialogs in the program's language.
#include "ui/indonesian_qt_texts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

// Builds Qt's dialogs and compares their texts, mnemonics included. Qt Test runs initTestCase once
// before the other slots, so the texts are installed before the first dialog is made.
class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { rostela::installIndonesianQtTexts(*qApp); }
    void messageBoxButtons();
    void fileDialogs_data();
    void fileDialogs();
    void editMenuOfATextBox();
};

void TestQtTexts::messageBoxButtons()
{
    // Each button read below has to be in this set: button() returns null for one the box does not
    // have.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Hapus"), QStringLiteral("Yakin?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok | QMessageBox::Save
            | QMessageBox::Open | QMessageBox::Close);
    const QStringList shown {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
        box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Ok)->text(),
        box.button(QMessageBox::Save)->text(), box.button(QMessageBox::Open)->text(),
        box.button(QMessageBox::Close)->text()};
    QCOMPARE(shown, (QStringList {"&Ya", "&Tidak", "Batal", "OK", "Simpan", "Buka", "Tutup"}));
}

void TestQtTexts::fileDialogs_data()
{
    // The accept mode is passed as an int and cast back in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("accept");
    QTest::newRow("save") << int(QFileDialog::AcceptSave) << "&Simpan";
    QTest::newRow("open") << int(QFileDialog::AcceptOpen) << "&Buka";
}

void TestQtTexts::fileDialogs()
{
    QFETCH(int, mode);
    QFETCH(QString, accept);
    QFileDialog dialog(nullptr, QStringLiteral("Simpan PDF"));
    // A native dialog belongs to the platform and has no Qt child widgets to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
    dialog.show();
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton *b : buttons->buttons())
        texts << b->text();
    // The button order differs between platforms. Sorted, the accept button comes first, since "&"
    // sorts before "B".
    texts.sort();
    QCOMPARE(texts, (QStringList {accept, "Batal"}));
    QStringList labels;
    for (QLabel *l : dialog.findChildren<QLabel *>())
        labels << l->text();
    // On failure the message lists all labels found, which shows whether the text is missing or
    // only worded differently.
    QVERIFY2(labels.contains(QStringLiteral("&Nama berkas:")), qPrintable(labels.join(QLatin1Char('|'))));
    QVERIFY(labels.contains(QStringLiteral("Jenis berkas:")));
    QVERIFY(labels.contains(QStringLiteral("Cari di:")));
}

void TestQtTexts::editMenuOfATextBox()
{
    QLineEdit box;
    box.setText(QStringLiteral("1003"));
    box.selectAll();
    // The caller owns this menu. It is declared after the text box, so it is destroyed before it.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    // An entry may carry its shortcut after a tab, as in "&Salin\tCtrl+C". Only the part before
    // the tab is compared, because shortcuts depend on the platform.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(texts, (QStringList {"&Urungkan", "&Ulangi", "&Potong", "&Salin", "&Tempel", "Hapus", "Pilih Semua"}));
}

QTEST_MAIN(TestQtTexts)
#include "test_qt_texts.moc"
