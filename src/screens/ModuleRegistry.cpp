#include "screens/ModuleRegistry.h"

#include <QHash>

namespace z6 {

namespace ModuleRegistry {

namespace {
std::vector<Module>& modules() {
    static std::vector<Module> list;
    return list;
}
} // namespace

void add(const Module& module) {
    // A later registration of the same number and edition replaces the earlier one.
    for (Module& m : modules()) {
        if (m.number == module.number && m.edition == module.edition) {
            m = module;
            return;
        }
    }
    modules().push_back(module);
}

void remove(int number) {
    auto& list = modules();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [number](const Module& m) { return m.number == number; }),
               list.end());
}

const Module* find(int number, Edition edition) {
    const Module* any = nullptr;
    for (const Module& m : modules()) {
        if (m.number != number)
            continue;
        if (m.edition == edition)
            return &m;
        if (m.edition == Edition::Any)
            any = &m;
    }
    return any;
}

std::vector<Module> all() {
    return modules();
}

QString caption(int number, Edition edition) {
    const bool old = edition == Edition::Form0805;
    switch (number) {
    case 0:
        return old ? QStringLiteral("CMS 1500 - 08/05  (With NPI)")
                   : QStringLiteral("CMS 1500 - 02/12  (With NPI)");
    case 1:
        return QStringLiteral("Claims List");
    case 2:
        return QStringLiteral("Patient List");
    case 3:
        return QStringLiteral("Facility List");
    case 4:
        return QStringLiteral("Insurance List");
    case 5:
        return QStringLiteral("Provider List");
    case 6:
        return QStringLiteral("Referring Provider List");
    case 7:
        return QStringLiteral("ICD9 Diagnosis");
    case 8:
        return QStringLiteral("Procedures");
    case 9:
        return QStringLiteral("Settings");
    case 10:
        return QStringLiteral("Place of Service");
    case 11:
        return QStringLiteral("Rendering Provider List");
    case 12:
        return QStringLiteral("Plan/Program List");
    case 13:
        return QStringLiteral("Create Template - Do Not Enter Patient Data Here");
    case 15:
        return QStringLiteral("Scrub List");
    case 16:
        return QStringLiteral("Scheduler");
    case 17:
        return QStringLiteral("Physicians");
    case 18:
        return QStringLiteral("Create Quick Event");
    case 19:
        return QStringLiteral("Custom Event Message List");
    case 20:
        return QStringLiteral("ICD10 Diagnosis");
    default:
        return QString();
    }
}

} // namespace ModuleRegistry

namespace FloatingLists {

namespace {
QHash<int, List>& lists() {
    static QHash<int, List> map;
    return map;
}
} // namespace

void add(const List& list) {
    lists().insert(int(list.kind), list);
}

void remove(Kind kind) {
    lists().remove(int(kind));
}

const List* find(Kind kind) {
    auto it = lists().constFind(int(kind));
    return it == lists().constEnd() ? nullptr : &it.value();
}

} // namespace FloatingLists
} // namespace z6
