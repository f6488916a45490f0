/*
 * Turns the program's notices and questions into Qt message boxes, or hands them to a substitute
 * service. The free functions pack their arguments into a Box, fill in the application title when
 * none is given, and pass it to the service that current() picks at that moment. That choice lives
 * in the shared session, so a call to setService counts from the next box on. The real service
 * builds its QMessageBox on the stack, blocks in exec() and turns the pressed button into a bool
 * or an Answer.
 */
#include "ui/message_service.h"

#include "data/product.h"
#include "data/session.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace Msg {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box is a dialog: no minimise or maximise button, and wide enough for its title.
void asDialog(QMessageBox &mb)
{
    // This replaces the whole set of flags, so the close button has to be named again to stay.
    mb.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // The title bar's own buttons and margins take about this much beside the text.
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(mb.windowTitle()) + 120;
    // QMessageBox works out its own size, so a plain resize would not hold. A spacer without
    // height in a new last row, across all columns, forces the width through the layout.
    if (auto *grid = qobject_cast<QGridLayout *>(mb.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
            grid->columnCount());
}

class RealService : public Service {
public:
    void inform(const Box &box) override
    {
        QMessageBox mb(toQt(box.icon), box.title, box.text, QMessageBox::Ok, QApplication::activeWindow());
        asDialog(mb);
        mb.exec();
    }
    bool ask(const Box &box) override
    {
        QMessageBox mb(
            toQt(box.icon), box.title, box.text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        // Only the caption changes; the button keeps its standard code, so the result of exec()
        // can still be compared with Yes.
        mb.button(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
        mb.button(QMessageBox::No)->setText(QStringLiteral("&Tidak"));
        asDialog(mb);
        mb.setDefaultButton(box.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        // No is the only button with the No role, so Qt takes it as the escape button: closing the
        // box answers false.
        return mb.exec() == QMessageBox::Yes;
    }
    Answer choose(const Box &box) override
    {
        QMessageBox mb(toQt(box.icon), box.title, box.text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QApplication::activeWindow());
        mb.button(QMessageBox::Yes)->setText(QStringLiteral("&Ya"));
        mb.button(QMessageBox::No)->setText(QStringLiteral("&Tidak"));
        mb.button(QMessageBox::Cancel)->setText(QStringLiteral("&Batal"));
        asDialog(mb);
        mb.setDefaultButton(QMessageBox::Yes);
        // Closing the box or pressing Escape must not pass for a Yes or a No.
        mb.setEscapeButton(QMessageBox::Cancel);
        const int chosen = mb.exec();
        return chosen == QMessageBox::Yes ? Answer::Yes : chosen == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
};

RealService &real()
{
    static RealService r;
    return r;
}

Service *current()
{
    Service *installed = rostela::session().messages;
    return installed ? installed : &real();
}

} // namespace

void setService(Service *service)
{
    // Only the pointer is kept, so the service must stay alive until another one or nullptr is
    // set.
    rostela::session().messages = service;
}

QString applicationTitle()
{
    return QString::fromUtf8(Product::Title);
}

void inform(const QString &text, const QString &title, Icon icon)
{
    Box box {text, title.isEmpty() ? applicationTitle() : title, icon, false, false};
    current()->inform(box);
}

bool ask(const QString &text, const QString &title, bool defaultNo)
{
    Box box {text, title.isEmpty() ? applicationTitle() : title, Icon::Question, true, defaultNo};
    return current()->ask(box);
}

Answer askYesNoCancel(const QString &text, const QString &title)
{
    Box box {text, title.isEmpty() ? applicationTitle() : title, Icon::Question, true, false, true};
    return current()->choose(box);
}

} // namespace Msg
