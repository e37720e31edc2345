/*
 * Plays the user's part in window tests. While a ScriptedPrompts lives it is the installed
 * Prompts: it takes replies from the front of its queues and keeps the texts it was given.
 * EditableScreenT adds an edit field, a list and counters to either base screen; FileNew starts
 * editing, EditCommit or DiscardEdits ends it. A test queues its answers first, drives the window,
 * then compares the records.
 */
#pragma once

// Helpers of the window tests: prompts answered from a script, and small screens.

#include "data/DbError.h"
#include "screens/Prompts.h"
#include "screens/TfrmBaseSDI.h"
#include "screens/TfrmBaseSDIPermanent.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStringList>
#include <QVBoxLayout>
#include <deque>

namespace z6::test {

// Records every message and answers questions and file dialogs in order.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() { Prompts::install(this); }
    // Installs null and not the object that was there before, so keep one instance at a time.
    ~ScriptedPrompts() override { Prompts::install(nullptr); }

    QMessageBox::StandardButton ask(QWidget*, const QString& title, const QString& text,
                                    QMessageBox::Icon,
                                    QMessageBox::StandardButtons buttons) override {
        asked << text;
        titles << title;
        // Out of answers, the box is declined: Yes, No and Cancel give Cancel, Yes and No give No.
        // A question the test did not expect thus neither blocks it nor agrees to anything.
        if (answers.empty())
            return (buttons & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void tell(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override {
        told << text;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override {
        filters << filter;
        if (files.empty())
            return {};
        const QString f = files.front();
        files.pop_front();
        return f;
    }

    QString password(QWidget*, const QString& caption, const QString& prompt, bool* ok) override {
        // *ok is set before the queue is popped; taken afterwards, it would call the last password
        // cancelled.
        passwordPrompts << caption + QLatin1Char('|') + prompt;
        *ok = !passwords.empty();
        if (passwords.empty())
            return {};
        const QString p = passwords.front();
        passwords.pop_front();
        return p;
    }

    std::deque<QMessageBox::StandardButton> answers;
    std::deque<QString> files;
    std::deque<QString> passwords; // answers of password boxes; none left: cancelled
    QStringList passwordPrompts;   // "caption|prompt" of each password box
    QStringList asked;
    QStringList titles;
    QStringList told;
    QStringList filters;
};

// A docked screen whose data can be put into editing; Commit saves (or fails), DiscardEdits
// throws the edits away.
template <typename Base> class EditableScreenT : public Base {
public:
    explicit EditableScreenT(QWidget* parent = nullptr) : Base(parent) {
        auto* page = new QWidget(this);
        auto* layout = new QVBoxLayout(page);
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("edit"));
        list = new QListWidget(page);
        for (int i = 0; i < 20; ++i)
            list->addItem(QStringLiteral("row %1").arg(i));
        // Row 5 of 0 to 19 leaves room to move both ways.
        list->setCurrentRow(5);
        layout->addWidget(edit);
        layout->addWidget(list);
        // this-> is needed because Base is a template parameter, whose members a plain name does
        // not find.
        this->setCentralWidget(page);
        this->setHandler(Act::EditCommit, [this] {
            // Counted before the throw, so a failed save counts too, and the screen stays in
            // editing.
            ++commits;
            if (failCommit)
                throw Error(QStringLiteral("Date must be in the format MM/DD/YYYY."));
            this->EditStateChanged(false);
        });
        this->setHandler(Act::FileNew, [this] { this->EditStateChanged(true); });
    }
    void DiscardEdits() override {
        ++discards;
        this->EditStateChanged(false);
    }
    QLineEdit* edit;
    QListWidget* list;
    int commits = 0;
    int discards = 0;
    bool failCommit = false;
};

class EditableScreen : public EditableScreenT<TfrmBaseSDI> {
public:
    using EditableScreenT::EditableScreenT;
};

class PermanentScreen : public EditableScreenT<TfrmBaseSDIPermanent> {
public:
    using EditableScreenT::EditableScreenT;
};

} // namespace z6::test
