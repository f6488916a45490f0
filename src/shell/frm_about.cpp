/*
 * Builds the fixed-size About dialog widget by widget and fills in its texts. The constructor lays
 * out the icon, the labels, the etched line and the two buttons from twip measures, then calls
 * Form_Load(), which writes into labels that must already exist. The system information button
 * leads to StartSysInfo(), which works through a registry and a program starter held by pointer,
 * so both can be exchanged after construction.
 */
#include "shell/frm_about.h"

#include "data/product.h"
#include "shell/app_icon.h"
#include "ui/message_service.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QRect twipRect(int left, int top, int width, int height)
{
    return QRect(rostela::twips(left), rostela::twips(top), rostela::twips(width), rostela::twips(height));
}

// A grey line over a white one, the etched look of a dialog separator.
class EtchedRule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // In the three-pixel-high widget, white fills rows 1 and 2 from x 1 on and grey fills row
        // 0 across the full width. The left pixel of the lower rows stays unpainted, which shifts
        // the highlight inwards.
        p.fillRect(QRect(1, 1, width() - 1, 2), Qt::white);
        p.fillRect(QRect(0, 0, width(), 1), QColor(128, 128, 128));
    }
};

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint),
      m_registry(&systemRegistry()), m_starter(&systemProgramStarter())
{
    setObjectName(QStringLiteral("frmAbout"));
    // This title only lasts until Form_Load() replaces it with the application's own.
    setWindowTitle(QStringLiteral("About MyApp"));
    setFixedSize(rostela::twips(5730), rostela::twips(3675));
    setSizeGripEnabled(false);
    // The form's design font; the title label has its own.
    QFont base = font();
    base.setPointSize(8);
    setFont(base);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(twipRect(270, 180, 540, 540));
    picIcon->setPixmap(applicationPixmap(rostela::twips(540)));

    lblTitle = makeLabel(this, "lblTitle", twipRect(1050, 240, 3885, 480));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    lblVersion = makeLabel(this, "lblVersion", twipRect(1050, 780, 3885, 225));
    lblDescription = makeLabel(this, "lblDescription", twipRect(1050, 1125, 3885, 1170));

    // Both lines of the rule, from x 90 to 5654 at y 2445 and 2460.
    Line1 = new EtchedRule(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    // The width is the difference of the two converted ends plus 1, so the pixel at the right end
    // belongs to the line as well. The height of 3 is what EtchedRule paints.
    Line1->setGeometry(rostela::twips(90), rostela::twips(2445), rostela::twips(5654) - rostela::twips(90) + 1, 3);

    lblDisclaimer = makeLabel(this, "lblDisclaimer", twipRect(255, 2625, 3870, 1005));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipRect(4245, 2625, 1260, 345));
    // As the default button, OK also answers the Enter key.
    cmdOK->setDefault(true);

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twipRect(4260, 3075, 1245, 345));

    // Esc goes through reject(), which closes the dialog just as OK does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

    Form_Load();
    cmdOK->setFocus();
}

void frmAbout::Form_Load()
{
    const QString title = Msg::applicationTitle();
    setWindowTitle(QStringLiteral("About ") + title);
    lblVersion->setText(
        QStringLiteral("Version %1.%2.%3").arg(Product::Major).arg(Product::Minor).arg(Product::Revision));
    lblTitle->setText(title);
    lblDescription->setText(QStringLiteral("Plans one semester of weekend lectures.\n"
                                           "Keeps lecturers, courses, holidays and\n"
                                           "session times, and builds the timetable."));
    lblDisclaimer->setText(QStringLiteral("No warranty is given. Check a generated\n"
                                          "timetable before you publish it."));
}

void frmAbout::StartSysInfo()
{
    // Both pointers are dereferenced here, so neither setter may leave a null behind. The dialog
    // does not delete them; whoever replaces one keeps it alive while the dialog can use it.
    if (!startSystemInformation(*m_registry, *m_starter))
        Msg::inform(QStringLiteral("System Information Is Unavailable At This Time"), QString(), Msg::Icon::NoIcon);
}

bool frmAbout::GetKeyValue(Registry::Root keyRoot, const QString &keyName, const QString &subKeyRef, QString &keyVal)
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which takes no registry argument.
    return ::GetKeyValue(*m_registry, keyRoot, keyName, subKeyRef, keyVal);
}
