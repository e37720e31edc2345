/*
 * Builds the home page with a picture, links and a box of tips, and guards the 837 import with the
 * administrator password. The constructor lays out the page and loads the tips, while the picture
 * is put in separately by showProductPicture. Toolbar commands reach other parts through functions
 * supplied from outside: m_openModule for the scheduler and a hook in AppHooks for the import.
 * Both are checked when the command runs, as either can be unset.
 */
#include "app/TfrmSplashSDI.h"

#include "app/DesktopLauncher.h"
#include "data/AppConfig.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "screens/AppHooks.h"
#include "screens/PackedPicture.h"
#include "screens/Prompts.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace z6 {

namespace {
// Makes a label that looks like a link. The "#" target is a dummy: QLabel does not open links by
// itself unless told to, and just sends linkActivated, which the constructor connects to an
// action.
QLabel* linkLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#1f4e8c;"
                                        " text-decoration:none;\">%1</a>")
                             .arg(text.toHtmlEscaped()),
                         parent);
    // The keyboard flag lets the links be reached with Tab and opened with Enter.
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}
} // namespace

TfrmSplashSDI::TfrmSplashSDI(QWidget* parent, const QString& tipsPath) : TfrmBaseSDI(parent) {
    setObjectName(QStringLiteral("frmSplashSDI"));
    setWindowTitle(QStringLiteral("Splash Open"));

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("splashPage"));
    page->setStyleSheet(QStringLiteral(
        "#splashPage { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff,"
        " stop:1 #e8eef6); }"
        "QGroupBox { background: white; border: 1px solid #c5d0de; border-radius: 6px;"
        " margin-top: 12px; padding: 12px 10px 8px 10px; font-weight: bold; color: #27436a; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 16, 24, 20);
    outer->setSpacing(10);

    m_picture = new QLabel(page);
    m_picture->setObjectName(QStringLiteral("productPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // Keeps room for the picture while the label is still empty, so the page moves less when it
    // arrives.
    m_picture->setMinimumHeight(210);
    // With the stretch of 2 at the bottom, spare height goes one third above the content and two
    // thirds below it.
    outer->addStretch(1);
    outer->addWidget(m_picture);

    auto* title = new QLabel(QStringLiteral("Welcome to TARSEL CLAIMS"), page);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 2.0);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #27436a;"));
    outer->addWidget(title);
    outer->addSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch(1);

    auto* links = new QGroupBox(QStringLiteral("Getting started"), page);
    links->setObjectName(QStringLiteral("linkMenu"));
    auto* ll = new QVBoxLayout(links);
    ll->setSpacing(8);
    struct Link {
        QString text;
        std::function<void()> run;
    };
    // Each caption is paired with its action, so a new link needs only a new entry here.
    const std::vector<Link> list = {
        {QStringLiteral("Quick Start Guide"),
         [this] { DesktopLauncher::openDocument(this, QStringLiteral("Quick Start Guide.pdf")); }},
        {QStringLiteral("Send FeedBack / Request a Feature"),
         [this] { DesktopLauncher::openUrl(this, AppConfig::feedbackUrl()); }},
        {QStringLiteral("TarselSoft USA - Home Page"),
         [this] { DesktopLauncher::openUrl(this, AppConfig::homePageUrl()); }},
        {QStringLiteral("More tutorials online..."),
         [this] { DesktopLauncher::openUrl(this, AppConfig::tutorialsUrl()); }},
    };
    for (const Link& link : list) {
        QLabel* l = linkLabel(link.text, links);
        // The object name is the caption without spaces, cut to 12 characters: "Quick Start Guide"
        // becomes "linkQuickStartGu". Two captions that start alike would get the same name. The
        // QString copy is needed because remove changes its string.
        l->setObjectName(QStringLiteral("link") +
                         QString(link.text).remove(QLatin1Char(' ')).left(12));
        // The connection outlives this constructor, but list does not, so the lambda holds its own
        // copy of the function instead of a reference to link.
        const auto run = link.run;
        connect(l, &QLabel::linkActivated, this, [run] { run(); });
        ll->addWidget(l);
    }
    ll->addStretch(1);
    links->setMinimumWidth(260);
    row->addWidget(links);

    auto* tipBox = new QGroupBox(QStringLiteral("Tip of the day :"), page);
    tipBox->setObjectName(QStringLiteral("tipBox"));
    auto* tl = new QVBoxLayout(tipBox);
    m_tip = new QLabel(tipBox);
    m_tip->setObjectName(QStringLiteral("tipText"));
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setMinimumHeight(64);
    m_tip->setStyleSheet(QStringLiteral("font-weight: normal; color: #1d2733;"));
    tl->addWidget(m_tip, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_previous = new QPushButton(QStringLiteral("Previous"), tipBox);
    m_next = new QPushButton(QStringLiteral("Next"), tipBox);
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    tl->addLayout(buttons);
    // The tip text wraps, so these limits keep its lines from getting very short or very long as
    // the window changes.
    tipBox->setMinimumWidth(380);
    tipBox->setMaximumWidth(520);
    row->addWidget(tipBox, 1);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(2);
    setCentralWidget(page);

    // A file that cannot be opened gives an empty list. Then pickRandom does nothing, current
    // returns an empty text, and the whole box is hidden together with its buttons.
    m_tips = TipsOfDay::load(tipsPath);
    m_tips.pickRandom();
    showTip(m_tips.current());
    tipBox->setVisible(!m_tips.isEmpty());
    connect(m_next, &QPushButton::clicked, this, [this] { showTip(m_tips.next()); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showTip(m_tips.previous()); });

    // The opener is set through setModuleOpener after construction, so it is tested at each press
    // and not here. Without one the command does nothing.
    setHandler(Act::MiscScheduler, [this] {
        if (m_openModule)
            m_openModule(16);
    });
    setHandler(Act::FileImport, [this] { runAdmin(); });
}

void TfrmSplashSDI::SetToolbarActions() {
    // The administrator command keeps its handler but is never shown.
    TfrmBaseSDI::SetToolbarActions();
}

void TfrmSplashSDI::showProductPicture(bool on) {
    // Drawn from the picture rendered ahead (product.svg at this size, and twice it) and
    // packed when the program was built: drawing the SVG, or even decoding a PNG of it, took
    // longer than the rest of the window's first paint.
    QPixmap picture;
    if (on) {
        // Only the size the screen needs is read.
        const bool twice = devicePixelRatioF() > 1.0;
        picture = QPixmap::fromImage(packedPicture(twice ? QStringLiteral(":/ui/product@2x.pixels")
                                                         : QStringLiteral(":/ui/product.pixels")));
        // Tells Qt that the double-size picture has two pixels per unit, so it takes the same
        // space as the single one but looks sharper. Without it the picture would appear twice as
        // large. A screen ratio of 1.5 also uses the double picture.
        picture.setDevicePixelRatio(twice ? 2.0 : 1.0);
    }
    // When on is false the pixmap is null, which clears the label.
    m_picture->setPixmap(picture);
}

QString TfrmSplashSDI::tipText() const {
    return m_tip->text();
}

void TfrmSplashSDI::showTip(const QString& tip) {
    m_tip->setText(tip);
}

// Asks for the administrator password and starts the import only when it matches the stored hash.
// Every other path ends with a message, a silent return on cancel, or an error.
void TfrmSplashSDI::runAdmin() {
    // The administrator password is configured per installation; none is built in.
    const QString stored = AppConfig::adminPasswordHash();
    // Text that is not in the hash format is refused here and never compared with what was typed,
    // so a plain password in the configuration does not work.
    if (stored.isEmpty() || !PasswordHash::isHash(stored)) {
        // Both cases share the instructions; only the first sentence, put in at %1, differs.
        Prompts::info(this,
                      QStringLiteral("%1\n\nSet the administrator password with the command\n"
                                     "    zentrix6-cli admin-password\n"
                                     "which reads it from standard input and keeps only its "
                                     "salted hash (Admin/PasswordHash in zentrix6.conf in the "
                                     "data folder).")
                          .arg(stored.isEmpty()
                                   ? QStringLiteral("No administrator password is set.")
                                   : QStringLiteral("The configured administrator password is "
                                                    "not a password hash.")));
        return;
    }
    // ok separates a cancelled prompt, which ends quietly, from an empty password, which is
    // checked like any other.
    bool ok = false;
    const QString typed = Prompts::current().password(this, QStringLiteral("Password"),
                                                      QStringLiteral("Enter password..."), &ok);
    if (!ok)
        return;
    if (!PasswordHash::verify(stored, typed)) {
        Prompts::current().tell(this, QString(), QStringLiteral("Wrong Password"),
                                QMessageBox::Warning);
        return;
    }
    // Checked after the password, so the lack of an import is reported only to someone who knows
    // it. The error is not caught here and goes on to the caller of the handler.
    if (!AppHooks::instance().import837)
        throw Error(QStringLiteral("The 837 import is not available in this version."));
    AppHooks::instance().import837(window());
}

} // namespace z6
