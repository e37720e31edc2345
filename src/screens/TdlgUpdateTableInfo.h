#pragma once

#include <QDialog>
#include <functional>

class QLabel;

namespace z6 {

// "<Record> Information has changed." Update the stored record, create a new one, or leave it
// alone. No close box; centred on its owner.
class TdlgUpdateTableInfo : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Update, Create, Leave };

    explicit TdlgUpdateTableInfo(QWidget* owner = nullptr);

    // Sets the texts for the record name ("Patient", "Facility", "Insurance", "Provider",
    // "RefProvider").
    void setRecordName(const QString& name);
    Answer answer() const { return m_answer; }

    // Asks; Leave when the dialog is dismissed any other way.
    Answer ask(const QString& recordName);

    // Tests answer in place of a person (empty restores the dialog).
    using Responder = std::function<Answer(const QString& recordName)>;
    static void setResponder(Responder responder);

    QString firstLine() const;
    QString secondLine() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_first;
    QLabel* m_second;
    Answer m_answer = Answer::Leave;
};

} // namespace z6
