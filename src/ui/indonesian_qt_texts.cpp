/*
 * Answers Qt's requests for its own dialog, button and edit menu texts with Indonesian wording.
 * Installing the translator builds a hash from the fixed table once; after that, each request
 * joins context and English source into a key and looks it up. A text that is not in the table
 * yields a null string, which makes Qt try the next translator and finally show the English
 * source. Install it before windows fetch their texts, since a text already fetched keeps its old
 * wording until it is asked for again.
 */
#include "ui/indonesian_qt_texts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace rostela {

namespace {

// One translation. The pointers refer to string literals, which live as long as the program, so
// nothing here is owned or freed.
struct Text {
    // The Qt class name passed with the request. The same source needs a row for each context that
    // asks for it: "Delete" stands under both QLineEdit and QWidgetTextControl.
    const char *context;
    // Must equal Qt's English text byte for byte, with its "&", dots and line breaks; any
    // difference means the row is never found and the English text shows.
    const char *source;
    // Read as UTF-8. Place markers such as %1 must be kept, because Qt fills them in after
    // translating: "Berkas %1" with PDF becomes "Berkas PDF". The "&" may mark another letter than
    // in English, as in "T&idak untuk Semua", where the shortcut is I.
    const char *indonesian;
};

// Qt ships no Indonesian translation of its own texts; these are the ones the
// program's windows can show.
const Text kTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Simpan"},
    {"QPlatformTheme", "Save All", "Simpan Semua"},
    {"QPlatformTheme", "Open", "Buka"},
    {"QPlatformTheme", "&Yes", "&Ya"},
    {"QPlatformTheme", "Yes to &All", "Ya untuk &Semua"},
    {"QPlatformTheme", "&No", "&Tidak"},
    {"QPlatformTheme", "N&o to All", "T&idak untuk Semua"},
    {"QPlatformTheme", "Abort", "Hentikan"},
    {"QPlatformTheme", "Retry", "Coba Lagi"},
    {"QPlatformTheme", "Ignore", "Abaikan"},
    {"QPlatformTheme", "Close", "Tutup"},
    {"QPlatformTheme", "Cancel", "Batal"},
    {"QPlatformTheme", "Discard", "Buang"},
    {"QPlatformTheme", "Don't Save", "Jangan Simpan"},
    {"QPlatformTheme", "Close without Saving", "Tutup tanpa Menyimpan"},
    {"QPlatformTheme", "Help", "Bantuan"},
    {"QPlatformTheme", "Apply", "Terapkan"},
    {"QPlatformTheme", "Reset", "Atur Ulang"},
    {"QPlatformTheme", "Restore Defaults", "Kembalikan Bawaan"},
    {"QMessageBox", "Show Details...", "Tampilkan Rincian..."},
    {"QMessageBox", "Hide Details...", "Sembunyikan Rincian..."},
    {"QFileDialog", "&Open", "&Buka"},
    {"QFileDialog", "&Save", "&Simpan"},
    {"QFileDialog", "&Choose", "&Pilih"},
    {"QFileDialog", "Open", "Buka"},
    {"QFileDialog", "Save As", "Simpan Sebagai"},
    {"QFileDialog", "Find Directory", "Pilih Folder"},
    {"QFileDialog", "Look in:", "Cari di:"},
    {"QFileDialog", "File &name:", "&Nama berkas:"},
    {"QFileDialog", "Files of type:", "Jenis berkas:"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "Back", "Kembali"},
    {"QFileDialog", "Go back", "Kembali"},
    {"QFileDialog", "Forward", "Maju"},
    {"QFileDialog", "Go forward", "Maju"},
    {"QFileDialog", "Parent Directory", "Folder Induk"},
    {"QFileDialog", "Go to the parent directory", "Ke folder induk"},
    {"QFileDialog", "Create New Folder", "Buat Folder Baru"},
    {"QFileDialog", "Create a New Folder", "Buat folder baru"},
    {"QFileDialog", "List View", "Tampilan Daftar"},
    {"QFileDialog", "Change to list view mode", "Tampilkan sebagai daftar"},
    {"QFileDialog", "Detail View", "Tampilan Rinci"},
    {"QFileDialog", "Change to detail view mode", "Tampilkan dengan rincian"},
    {"QFileDialog", "Sidebar", "Panel samping"},
    {"QFileDialog", "List of places and bookmarks", "Daftar tempat dan penanda"},
    {"QFileDialog", "Files", "Berkas"},
    {"QFileDialog", "New Folder", "Folder Baru"},
    {"QFileDialog", "&New Folder", "Folder &Baru"},
    {"QFileDialog", "&Rename", "&Ganti Nama"},
    {"QFileDialog", "&Delete", "&Hapus"},
    {"QFileDialog", "Show &hidden files", "Tampilkan berkas &tersembunyi"},
    {"QFileDialog", "Recent Places", "Tempat Terakhir"},
    {"QFileDialog", "All Files (*)", "Semua Berkas (*)"},
    {"QFileDialog", "All files (*)", "Semua berkas (*)"},
    {"QFileDialog", "My Computer", "Komputer"},
    {"QFileDialog", "Computer", "Komputer"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 sudah ada.\nGanti berkas itu?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Yakin ingin menghapus '%1'?"},
    {"QFileDialog", "Could not delete directory.", "Folder tidak dapat dihapus."},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
        "%1\nBerkas tidak ditemukan.\nPeriksa nama berkasnya."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
        "%1\nFolder tidak ditemukan.\nPeriksa nama foldernya."},
    {"QFileSystemModel", "Name", "Nama"},
    {"QFileSystemModel", "Size", "Ukuran"},
    {"QFileSystemModel", "Type", "Jenis"},
    {"QFileSystemModel", "Kind", "Jenis"},
    {"QFileSystemModel", "Date Modified", "Diubah"},
    {"QFileSystemModel", "My Computer", "Komputer"},
    {"QFileSystemModel", "Computer", "Komputer"},
    {"QAbstractFileIconProvider", "Folder", "Folder"},
    {"QAbstractFileIconProvider", "File Folder", "Folder"},
    {"QAbstractFileIconProvider", "Drive", "Drive"},
    {"QAbstractFileIconProvider", "File", "Berkas"},
    {"QAbstractFileIconProvider", "Computer", "Komputer"},
    {"QAbstractFileIconProvider", "%1 File", "Berkas %1"},
    {"QLineEdit", "&Undo", "&Urungkan"},
    {"QLineEdit", "&Redo", "&Ulangi"},
    {"QLineEdit", "Cu&t", "&Potong"},
    {"QLineEdit", "&Copy", "&Salin"},
    {"QLineEdit", "&Paste", "&Tempel"},
    {"QLineEdit", "Delete", "Hapus"},
    {"QLineEdit", "Select All", "Pilih Semua"},
    {"QWidgetTextControl", "&Undo", "&Urungkan"},
    {"QWidgetTextControl", "&Redo", "&Ulangi"},
    {"QWidgetTextControl", "Cu&t", "&Potong"},
    {"QWidgetTextControl", "&Copy", "&Salin"},
    {"QWidgetTextControl", "&Paste", "&Tempel"},
    {"QWidgetTextControl", "Delete", "Hapus"},
    {"QWidgetTextControl", "Select All", "Pilih Semua"},
};

// Needs no translation file: the lookup is overridden to read the hash, which does not change
// after construction.
class IndonesianQtTexts : public QTranslator {
public:
    explicit IndonesianQtTexts(QObject *parent) : QTranslator(parent)
    {
        // Should a context and source pair occur twice in the table, the later row replaces the
        // earlier one.
        for (const Text &t : kTexts)
            m_texts.insert(key(t.context, t.source), QString::fromUtf8(t.indonesian));
    }

    // Disambiguation and number are ignored, so a source has one wording within its context,
    // whatever the count.
    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
        int /*n*/) const override
    {
        // Building a key needs both parts; without them the request counts as not translated.
        if (!context || !sourceText)
            return QString();
        // A miss gives a default QString, which is null. Qt takes null as "no translation here",
        // while an empty but non-null string would count as a translation and show a blank.
        return m_texts.value(key(context, sourceText));
    }

    // The base class calls itself empty while no translation file is loaded, and Qt announces no
    // language change for an empty translator. This one has its texts from the table, so it says
    // it is not.
    bool isEmpty() const override { return false; }

private:
    // Used for both storing and looking up, so the two sides always build keys alike. The
    // separator keeps the parts distinct: without it, "AB" with "C" and "A" with "BC" would both
    // give "ABC".
    static QByteArray key(const char *context, const char *source)
    {
        return QByteArray(context) + '\x1f' + source;
    }
    QHash<QByteArray, QString> m_texts;
};

} // namespace

void installIndonesianQtTexts(QCoreApplication &app)
{
    // Installing does not hand over ownership, so the application is made the parent and deletes
    // the translator at its end. Qt asks the translator installed last first, so one added after
    // this takes precedence for the texts both know.
    QCoreApplication::installTranslator(new IndonesianQtTexts(&app));
}

} // namespace rostela
