#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace z6 {

class TfrmBase;
class TfrmBaseSDI;

// Screens register themselves here by module number, so that the main window can dock them
// without knowing them. A number with no registered screen docks nothing.
namespace ModuleRegistry {

// The form edition a module serves (claim entry and the template screen exist once per
// edition; the setting FormType chooses).
enum class Edition { Any, Form0805, Form0212 };

using Factory = std::function<TfrmBaseSDI*(QWidget* mainWindow)>;

struct Module {
    int number = -1;
    Edition edition = Edition::Any;
    Factory create;
    // Created once at start-up and only hidden between uses.
    bool permanent = false;
    // Caption given when docking; empty takes the module's standard caption.
    QString caption;
};

void add(const Module& module);
// Forgets a number's registrations (tests).
void remove(int number);
// The registration for the number and edition (an Any registration serves both editions).
const Module* find(int number, Edition edition = Edition::Any);
std::vector<Module> all();

// The standard caption of a module number for the edition.
QString caption(int number, Edition edition = Edition::Form0212);

// Registers a module from a static object in the screen's source file.
struct Registrar {
    explicit Registrar(const Module& module) { add(module); }
};

} // namespace ModuleRegistry

// Floating list windows by kind; the screens of record lists register here.
namespace FloatingLists {

enum class Kind {
    Patient,
    Facility,
    Insurance,
    Provider,
    RefProvider,
    Diagnosis,
    DiagnosisICD10,
    Procedure,
    PlaceOfService,
    RenProvider,
    PlanProgram,
    Scrubber,
    Physicians,
    QuickEvent,
    CustomEventMessage,
    Form,
};

// Creates and shows the floating window; `opener` is the screen that asked (pick mode) or
// nullptr.
using Factory = std::function<TfrmBase*(QWidget* mainWindow, QObject* opener)>;

struct List {
    Kind kind;
    // Class name of the window, so that an open one is found before a second is made.
    QString className;
    Factory create;
};

void add(const List& list);
void remove(Kind kind);
const List* find(Kind kind);

struct Registrar {
    explicit Registrar(const List& list) { add(list); }
};

} // namespace FloatingLists
} // namespace z6
