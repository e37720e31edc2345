#pragma once

#include "app/TipsOfDay.h"
#include "screens/TfrmBaseSDI.h"

#include <functional>

class QLabel;
class QPushButton;

namespace z6 {

// The home screen: product picture, welcome title, links and the tip of the day.
class TfrmSplashSDI : public TfrmBaseSDI {
    Q_OBJECT
public:
    explicit TfrmSplashSDI(QWidget* parent = nullptr,
                           const QString& tipsPath = TipsOfDay::defaultPath());

    // How the screen opens a module (its Scheduler button opens module 16).
    void setModuleOpener(std::function<void(int)> opener) { m_openModule = std::move(opener); }

    void showProductPicture(bool on);
    TipsOfDay& tips() { return m_tips; }
    QString tipText() const;
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }

protected:
    void SetToolbarActions() override;

private:
    void showTip(const QString& tip);
    void runAdmin();

    TipsOfDay m_tips;
    QLabel* m_picture;
    QLabel* m_tip;
    QPushButton* m_next;
    QPushButton* m_previous;
    std::function<void(int)> m_openModule;
};

} // namespace z6
