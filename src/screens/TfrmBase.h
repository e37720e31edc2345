#pragma once

#include <QMainWindow>

namespace z6 {

// Base of every screen. A screen is a window of its own (floating), or lives inside the main
// window's work area (docked), or, for permanent screens, waits hidden until it is docked again.
class TfrmBase : public QMainWindow {
    Q_OBJECT
public:
    enum class Display { Floating, Docked, Hidden };

    explicit TfrmBase(QWidget* parent = nullptr);

    Display display() const { return m_display; }
    bool isDocked() const { return m_display == Display::Docked; }
    void setDisplay(Display d) { m_display = d; }

    // The class name that keys the window's placement ("TfrmMain", "TfrmPatient").
    QString className() const;

    // Runs the one-time set-up that needs the finished object (the visible action set). Docking
    // and floating call it; calling it again does nothing.
    void prepare();
    bool isPrepared() const { return m_prepared; }

    // Asked before the screen closes or is undocked; false keeps it.
    virtual bool closeQuery() { return true; }

    // Frees the screen now that it is closed (runs DoDestroy first).
    void destroyScreen();

Q_SIGNALS:
    // A floating screen has closed (and will be freed unless it is permanent).
    void screenClosed(z6::TfrmBase* screen);

protected:
    // Called once from prepare(): chooses the visible toolbar actions.
    virtual void SetToolbarActions() {}
    // Last words before the screen is freed.
    virtual void DoDestroy() {}

    void closeEvent(QCloseEvent* event) override;

private:
    Display m_display = Display::Floating;
    bool m_prepared = false;
    bool m_destroyed = false;
};

} // namespace z6
