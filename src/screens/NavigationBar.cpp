#include "screens/NavigationBar.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace z6 {

NavigationBar::NavigationBar(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("navigationBar"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_sheet = QStringLiteral(
        "#navigationContent { background: #e9ecf1; }"
        "QToolButton[navItem=\"true\"] { text-align: left; padding: 3px 4px; border: none;"
        " color: #1d2733; }"
        "QToolButton[navItem=\"true\"]:hover { background: rgba(255,255,255,0.85);"
        " border-radius: 3px; text-decoration: underline; }");
    applySheet();
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
    setWidget(m_content);
}

void NavigationBar::applySheet() {
    if (m_polished)
        m_content->setStyleSheet(m_sheet);
}

bool NavigationBar::event(QEvent* event) {
    // The bar is polished before its contents, so they take their style once.
    if (event->type() == QEvent::Polish && !m_polished) {
        m_polished = true;
        applySheet();
    }
    return QScrollArea::event(event);
}

QSize NavigationBar::sizeHint() const {
    return QSize(qMax(190, minimumSizeHint().width()), 400);
}

QSize NavigationBar::minimumSizeHint() const {
    const int width = m_content->minimumSizeHint().width() +
                      verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return QSize(width, 100);
}

int NavigationBar::addGroup(const QString& caption, const QColor& color) {
    const int index = int(m_groups.size());
    auto* header = new QToolButton(m_content);
    header->setObjectName(QStringLiteral("navGroup%1").arg(index));
    header->setText(caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::DownArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setCursor(Qt::PointingHandCursor);
    m_sheet += QStringLiteral("#navGroup%1 { background: %2; color: white; border: none;"
                              " border-radius: 3px; padding: 5px 6px; font-weight: bold;"
                              " text-align: left; }"
                              "#navGroup%1:hover { background: %3; }")
                   .arg(index)
                   .arg(color.name(), color.lighter(115).name());

    auto* body = new QWidget(m_content);
    body->setObjectName(QStringLiteral("navBody%1").arg(index));
    QColor tint = color;
    tint.setAlpha(255);
    const QColor light =
        QColor::fromHsv(tint.hsvHue() < 0 ? 0 : tint.hsvHue(), qMin(40, tint.hsvSaturation()), 250);
    m_sheet +=
        QStringLiteral("#navBody%1 { background: %2; border: 1px solid %3; border-top: none; }")
            .arg(index)
            .arg(light.name(), color.lighter(140).name());
    // One style sheet for the whole bar: a sheet per button costs a style object each.
    applySheet();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(1);

    m_layout->insertWidget(m_layout->count() - 1, header);
    m_layout->insertWidget(m_layout->count() - 1, body);
    m_groups.push_back({header, body, layout});
    connect(header, &QToolButton::toggled, this,
            [this, index](bool on) { setGroupExpanded(index, on); });
    return index;
}

void NavigationBar::addItem(int group, int module, const QString& caption, const QIcon& icon) {
    Group& g = m_groups.at(size_t(group));
    auto* b = new QToolButton(g.body);
    b->setObjectName(QStringLiteral("navItem%1").arg(module));
    b->setProperty("navItem", true);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setCursor(Qt::PointingHandCursor);
    // Styled by the bar's sheet (its navItem rules).
    g.layout->addWidget(b);
    m_items.insert(module, b);
    connect(b, &QToolButton::clicked, this, [this, module] { Q_EMIT moduleClicked(module); });
}

QString NavigationBar::groupCaption(int group) const {
    return m_groups.at(size_t(group)).header->text();
}

void NavigationBar::setGroupExpanded(int group, bool expanded) {
    Group& g = m_groups.at(size_t(group));
    g.body->setVisible(expanded);
    g.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (g.header->isChecked() != expanded)
        g.header->setChecked(expanded);
}

bool NavigationBar::isGroupExpanded(int group) const {
    return m_groups.at(size_t(group)).header->isChecked();
}

QString NavigationBar::itemCaption(int module) const {
    QToolButton* b = item(module);
    return b ? b->text() : QString();
}

} // namespace z6
