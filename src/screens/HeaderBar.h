#pragma once

#include <QWidget>

class QLabel;

namespace z6 {

class HelpBanner;

// The bar above the work area: picture and caption of the docked screen, and the help banner
// centred across the bar.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    void setPicture(const QIcon& icon);
    // Module number of the docked screen; -1 when none.
    int moduleNumber() const { return m_module; }
    void setModuleNumber(int module) { m_module = module; }
    void setSupportPhone(const QString& phone);
    QWidget* helpBanner() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeBanner();

    QLabel* m_picture;
    QLabel* m_caption;
    HelpBanner* m_banner;
    int m_module = -1;
};

} // namespace z6
