#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace z6 {

// The small status window of the bulk runs (print, batch, scrub, copy): a title, a "please
// wait" line and a bar that advances by one per claim. While it is shown every other window of
// the program is disabled. At the end it shows how many claims were processed and either a
// "Close" button or, after a scrub run, a "Results" button that opens the findings.
class TdlgStatus : public QDialog {
    Q_OBJECT

public:
    enum class Ending { Close, Results };

    explicit TdlgStatus(QWidget* parent = nullptr);

    // Shows the window for a run of `count` claims.
    void start(const QString& title, int count);
    // One more claim done.
    void advance();
    // `done` of `total` claims done (a run that learns its size late passes it here).
    void setProgress(int done, int total);
    // Ends the run: "<processed> Claims" and the Close or Results button.
    void finish(int processed, Ending ending = Ending::Close);
    // Ends a failed run: the window goes without a count.
    void abandon();

    bool running() const { return m_running; }
    QString title() const;
    QString message() const;
    int value() const;
    int maximum() const;
    QPushButton* closeButton() const { return m_close; }
    QPushButton* resultsButton() const { return m_results; }

Q_SIGNALS:
    // "Results" was clicked; the window closes itself after this.
    void resultsRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void repaintNow(bool force);

    QLabel* m_title;
    QLabel* m_message;
    QProgressBar* m_bar;
    QPushButton* m_close;
    QPushButton* m_results;
    bool m_running = false;
    QElapsedTimer m_sincePaint;
};

} // namespace z6
