#pragma once

#include "records/Choices.h"
#include "screens/ModuleRegistry.h"
#include "screens/TfrmBaseSDIGridDetail.h"

#include <QHash>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;

namespace z6 {

class PickOpener;
class Row;

// One grid column of a party list: the table column and its caption.
struct PartyColumn {
    const char* field;
    const char* caption;
    int width;
};

// What the payer, provider and plan lists share: a list of one record table whose rows are
// edited in a labelled detail form ending in "Changed By" and "Date", and pick mode that
// pre-fills the find from a claim box and hands the chosen stored row to the claim.
class TfrmPartyList : public TfrmBaseSDIGridDetail {
    Q_OBJECT
public:
    // The detail box bound to the column (nullptr when none).
    QWidget* box(const QString& column) const;
    template <typename W> W* boxAs(const QString& column) const {
        return qobject_cast<W*>(box(column));
    }
    QLineEdit* changedByBox() const { return m_changedBy; }
    QLineEdit* changeDateBox() const { return m_changeDate; }

    // Creates the floating list window of a party list (the purpose comes from the main window).
    static TfrmBase* showFloating(TfrmPartyList* list, QWidget* mainWindow, QObject* opener);

    // Registers a list screen under its module number and as a floating pick list.
    template <typename Screen> struct Registrar {
        Registrar(int module, FloatingLists::Kind kind, const char* className) {
            ModuleRegistry::add({module,
                                 ModuleRegistry::Edition::Any,
                                 [](QWidget* main) -> TfrmBaseSDI* { return new Screen(main); },
                                 false,
                                 {}});
            FloatingLists::add({kind, QLatin1String(className), [](QWidget* main, QObject* opener) {
                                    return showFloating(new Screen(main), main, opener);
                                }});
        }
    };

protected:
    TfrmPartyList(const QString& screenName, const QString& title, const QString& table,
                  std::initializer_list<PartyColumn> columns, QWidget* parent);

    // --- the detail form: rows are added to the open group, else to the main form ------------
    QLineEdit* addText(const QString& label, const QString& column, int maxLength = 0);
    QLineEdit* addPhone(const QString& label, const QString& column);
    QComboBox* addState(const QString& label, const QString& column);
    QComboBox* addChoice(const QString& label, const QString& column,
                         const std::vector<Choice>& choices);
    QCheckBox* addCheck(const QString& text, const QString& column, const QString& ticked,
                        const QString& unticked);
    QGroupBox* beginGroup(const QString& title, const QString& objectName);
    void endGroup();
    // "Changed By" and "Date" close the form.
    void addAudit();

    QWidget* firstDetailBox() const override;

    // --- pick mode ------------------------------------------------------------------------------
    // The text the find starts with (trimmed; empty: no find).
    virtual QString pickFindText(const PickOpener& claim) const = 0;
    // Copies the chosen stored row into the claim.
    virtual void pickInto(PickOpener& claim, const Row& stored) = 0;

    void FloatingShown(QObject* opener) override;
    void PickRecord(QObject* sender) override;

private:
    void addRow(const QString& label, QWidget* box, const QString& column);

    QFormLayout* m_form;
    QFormLayout* m_groupForm = nullptr;
    QHash<QString, QWidget*> m_boxes;
    QStringList m_states;
    bool m_statesRead = false;
    QLineEdit* m_changedBy = nullptr;
    QLineEdit* m_changeDate = nullptr;
    QWidget* m_first = nullptr;
};

} // namespace z6
