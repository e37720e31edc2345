#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QScrollArea>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace z6 {

// The option bar on the left of the main window: coloured groups that open and close, each with
// items that carry a module number.
class NavigationBar : public QScrollArea {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    int addGroup(const QString& caption, const QColor& color);
    void addItem(int group, int module, const QString& caption, const QIcon& icon);

    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int group) const;
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    // The item of a module (nullptr when the bar has none).
    QToolButton* item(int module) const { return m_items.value(module); }
    QString itemCaption(int module) const;
    QSize sizeHint() const override;
    // Wide enough for every caption whole, with room for the scroll bar.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void moduleClicked(int module);

protected:
    bool event(QEvent* event) override;

private:
    // Restyling the whole bar costs more than building it: until the bar is first polished
    // the groups' rules are only collected, and the sheet is then set once.
    void applySheet();

    struct Group {
        QToolButton* header;
        QWidget* body;
        QVBoxLayout* layout;
    };
    QWidget* m_content;
    QString m_sheet;
    bool m_polished = false;
    QVBoxLayout* m_layout;
    std::vector<Group> m_groups;
    QHash<int, QToolButton*> m_items;
};

} // namespace z6
