/*
 * Turns a caught exception into one message box, with the route chosen by its type. A database
 * failure replaces the shared error list and is shown from it. Other failures go through the
 * overload with number and text, which empties that list first.
 */
#include "ui/report_error.h"

#include "data/db_error.h"
#include "data/error_text.h"
#include "ui/message_service.h"

#include <new>

using namespace rostela;

void Show_Ado_Errors()
{
    Msg::inform(adoErrorsText(connErrors()), QString(), Msg::Icon::NoIcon);
}

void Report_Error(qint64 number, const QString &description)
{
    connErrors().clear();
    Msg::inform(errorNumberText(number, description), QString(), Msg::Icon::NoIcon);
}

void Report_Error(const std::exception &failure)
{
    if (const auto *db = dynamic_cast<const DbError *>(&failure)) {
        connErrors() = db->errors();
        // Without provider errors the box would be empty, so number 0 is reported instead.
        if (!connErrors().isEmpty()) {
            Show_Ado_Errors();
            return;
        }
        Report_Error(0, QString());
        return;
    }
    if (const auto *app = dynamic_cast<const AppError *>(&failure)) {
        Report_Error(app->number(), app->description());
        return;
    }
    if (dynamic_cast<const std::bad_alloc *>(&failure)) {
        Report_Error(7, QStringLiteral("Out of memory"));
        return;
    }
    Report_Error(5, QString::fromLocal8Bit(failure.what()));
}
