#include "ui/message_service.h"

#include "data/product.h"
#include "data/session.h"

#include <QApplication>
#include <QMessageBox>

namespace Msg {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::NoIcon: break;
    }
    return QMessageBox::NoIcon;
}

class RealService : public Service {
public:
    void inform(const Box &box) override
    {
        QMessageBox mb(toQt(box.icon), box.title, box.text, QMessageBox::Ok, QApplication::activeWindow());
        mb.exec();
    }
    bool ask(const Box &box) override
    {
        QMessageBox mb(toQt(box.icon), box.title, box.text, QMessageBox::Yes | QMessageBox::No,
                       QApplication::activeWindow());
        mb.setDefaultButton(box.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        return mb.exec() == QMessageBox::Yes;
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
    rostela::session().messages = service;
}

QString applicationTitle()
{
    return QString::fromUtf8(Product::Title);
}

void inform(const QString &text, const QString &title, Icon icon)
{
    Box box{text, title.isEmpty() ? applicationTitle() : title, icon, false, false};
    current()->inform(box);
}

bool ask(const QString &text, const QString &title, bool defaultNo)
{
    Box box{text, title.isEmpty() ? applicationTitle() : title, Icon::Question, true, defaultNo};
    return current()->ask(box);
}

} // namespace Msg
