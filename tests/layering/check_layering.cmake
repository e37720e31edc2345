cmake_minimum_required(VERSION 3.21)
# Runs cmake/CheckLayering.cmake over small trees, each a few lines of a sound tree plus planted
# includes, under the rules of cmake/layers.txt without its "known" crossings (so that the rules
# themselves are tried), and over the real tree with the parts file as it stands.
# Called with -DSOURCE_DIR=<repository> -DWIDGET_HEADERS=<list the build wrote> -DWORK_DIR=...
set(check "${SOURCE_DIR}/cmake/CheckLayering.cmake")
file(READ "${SOURCE_DIR}/cmake/layers.txt" rules)
string(REGEX REPLACE "\nknown [^\n]*" "" rules "${rules}")

# A sound tree: every layer including the one below it.
set(sound
  "common/Money.h = <QString>"
  "data/DbError.h = \"common/Money.h\""
  "claims/ClaimRecord.h = \"data/DbError.h\""
  "records/Party.h = \"data/DbError.h\""
  "x12/X12Reader.h = \"data/DbError.h\""
  "export/Exporter.h = \"common/Money.h\""
  "screens/RecordScreen.h = <QWidget>"
  "screens/RecordScreen.h = \"claims/ClaimRecord.h\""
  "claims/ui/TdlgStatus.h = \"screens/RecordScreen.h\""
  "app/MainWindow.h = \"claims/ui/TdlgStatus.h\""
  "cli/CliMain.h = \"claims/ClaimRecord.h\"")

# name | planted includes (file = include, joined by &) | lines added to the rules (joined by &)
#      | "pass", or what the check must print
set(cases
  "sound tree|||pass"
  "data includes a core|data/Planted.cpp = \"claims/ClaimRecord.h\"||data/Planted.cpp: includes \"claims/ClaimRecord.h\": data may not include claims, a higher layer"
  "common includes data|common/Planted.cpp = \"data/DbError.h\"||common/Planted.cpp: includes \"data/DbError.h\": common may not include data, a higher layer"
  "cli includes screens|cli/Planted.cpp = \"screens/RecordScreen.h\"||cli/Planted.cpp: includes \"screens/RecordScreen.h\": cli may include only claims records scrub print batch x12 backup legacy scheduler export demo data common"
  "screens include a ui folder|screens/Planted.h = \"claims/ui/TdlgStatus.h\"||screens/Planted.h: includes \"claims/ui/TdlgStatus.h\": screens may not include claims/ui, a higher layer"
  "a screen includes the main window|screens/Planted.cpp = \"app/MainWindow.h\"||screens/Planted.cpp: includes \"app/MainWindow.h\": screens may not include app, a higher layer"
  "ui includes another subsystem's ui|records/ui/Planted.cpp = \"claims/ui/TdlgStatus.h\"||records/ui/Planted.cpp: includes \"claims/ui/TdlgStatus.h\": a subsystem's ui/ never includes another subsystem's ui/"
  "core includes an unlisted core|claims/Planted.cpp = \"x12/X12Reader.h\"||claims/Planted.cpp: includes \"x12/X12Reader.h\": claims and x12 are of one layer and claims -> x12 is not an \"also\" line"
  "core includes a listed core|claims/Planted.cpp = \"records/Party.h\" & x12/Planted.cpp = \"scrub/Rules.h\"||pass"
  "relative path up the layers|data/Planted.cpp = \"../claims/ClaimRecord.h\"||data/Planted.cpp: includes \"../claims/ClaimRecord.h\": data may not include claims, a higher layer"
  "angle brackets up the layers|data/Planted.cpp = <claims/ClaimRecord.h>||data/Planted.cpp: includes <claims/ClaimRecord.h>: data may not include claims, a higher layer"
  "something includes cli|data/Planted.cpp = \"cli/CliMain.h\"||data/Planted.cpp: includes \"cli/CliMain.h\": nothing includes cli"
  "folder in no layer|newpart/Planted.cpp = \"common/Money.h\"||newpart/Planted.cpp: the folder newpart is in no layer"
  "QWidget in core|claims/Planted.cpp = <QWidget>||claims/Planted.cpp: includes <QWidget>: a widgets header, allowed in app */ui screens alone"
  "QtWidgets/QWidget in core|claims/Planted.cpp = <QtWidgets/QWidget>||claims/Planted.cpp: includes <QtWidgets/QWidget>: a widgets header, allowed in app */ui screens alone"
  "qwidget.h in core|claims/Planted.cpp = <qwidget.h>||claims/Planted.cpp: includes <qwidget.h>: a widgets header, allowed in app */ui screens alone"
  "QtWidgets/qwidget.h in core|claims/Planted.cpp = <QtWidgets/qwidget.h>||claims/Planted.cpp: includes <QtWidgets/qwidget.h>: a widgets header, allowed in app */ui screens alone"
  "QtWidgets module in core|claims/Planted.cpp = <QtWidgets>||claims/Planted.cpp: includes <QtWidgets>: a widgets header, allowed in app */ui screens alone"
  "qlineedit.h in data|data/Planted.cpp = <qlineedit.h>||data/Planted.cpp: includes <qlineedit.h>: a widgets header, allowed in app */ui screens alone"
  "QApplication in cli|cli/Planted.cpp = <QApplication>||cli/Planted.cpp: includes <QApplication>: a widgets header, allowed in app */ui screens alone"
  "QPrintDialog in core|print/Planted.cpp = <QPrintDialog>||print/Planted.cpp: includes <QPrintDialog>: a widgets header, allowed in app */ui screens alone"
  "qprintdialog.h in core|print/Planted.cpp = <qprintdialog.h>||print/Planted.cpp: includes <qprintdialog.h>: a widgets header, allowed in app */ui screens alone"
  "QtPrintSupport/QPrintDialog in core|print/Planted.cpp = <QtPrintSupport/QPrintDialog>||print/Planted.cpp: includes <QtPrintSupport/QPrintDialog>: a widgets header, allowed in app */ui screens alone"
  "qprintpreviewwidget.h in core|print/Planted.cpp = <qprintpreviewwidget.h>||print/Planted.cpp: includes <qprintpreviewwidget.h>: a widgets header, allowed in app */ui screens alone"
  "QtPrintSupport module in core|print/Planted.cpp = <QtPrintSupport>||print/Planted.cpp: includes <QtPrintSupport>: a widgets header, allowed in app */ui screens alone"
  "printer, actions and widgets where allowed|print/Planted.cpp = <QPrinter> & print/Planted.cpp = <qprinter.h> & claims/Planted.cpp = <QAction> & claims/Planted.cpp = <qaction.h> & records/ui/Planted.cpp = <QPrintDialog> & app/Planted.cpp = <QtWidgets>||pass"
  "two-folder cycle|backup/Planted.h = \"batch/Writer.h\" & batch/Writer.h = \"backup/Planted.h\"|also backup -> batch & also batch -> backup|include cycle between folders: backup -> batch -> backup"
  "three-folder cycle|records/Planted.h = \"export/Exporter.h\" & export/Planted.h = \"claims/ClaimRecord.h\" & claims/Planted.h = \"records/Party.h\"|also export -> claims|include cycle between folders: claims -> records -> export -> claims"
  "known crossing|common/Planted.cpp = \"data/DbError.h\"|known common/Planted.cpp -> data/DbError.h|pass"
  "known crossing covers its file alone|common/Planted.cpp = \"data/DbError.h\" & common/Other.cpp = \"data/DbError.h\"|known common/Planted.cpp -> data/DbError.h|common/Other.cpp: includes \"data/DbError.h\": common may not include data, a higher layer"
  "known crossing gone|common/Planted.cpp = \"common/Money.h\"|known common/Planted.cpp -> data/DbError.h|\"known common/Planted.cpp -> data/DbError.h\" is no longer in the tree: delete the line")

set(failed)
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 planted)
  list(GET fields 2 extra)
  list(GET fields 3 expect)
  math(EXPR n "${n} + 1")
  set(dir "${WORK_DIR}/case${n}")
  file(REMOVE_RECURSE "${dir}")
  string(REPLACE " & " ";" planted "${planted}")
  foreach(entry IN LISTS sound planted)
    string(REGEX MATCH "^([^ ]+) = (.+)$" _ "${entry}")
    file(APPEND "${dir}/src/${CMAKE_MATCH_1}" "#include ${CMAKE_MATCH_2}\n")
  endforeach()
  string(REPLACE " & " "\n" extra "${extra}")
  file(WRITE "${dir}/layers.txt" "${rules}\n${extra}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${dir}/src -DPARTS=${dir}/layers.txt
    -DWIDGET_HEADERS=${WIDGET_HEADERS} -DSTAMP=${dir}/ok -P "${check}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "pass")
    if(NOT rc EQUAL 0 OR NOT EXISTS "${dir}/ok")
      list(APPEND failed "${name}: expected to pass, the check said:\n${out}")
    endif()
  else()
    string(FIND "${out}" "${expect}" at)
    if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS "${dir}/ok")
      list(APPEND failed "${name}: expected a failure saying\n  ${expect}\nthe check said:\n${out}")
    endif()
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC_DIR=${SOURCE_DIR}/src
  -DPARTS=${SOURCE_DIR}/cmake/layers.txt -DWIDGET_HEADERS=${WIDGET_HEADERS} -P "${check}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  list(APPEND failed "the real tree: expected to pass, the check said:\n${out}")
endif()

if(failed)
  list(JOIN failed "\n\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${n} planted trees and the real tree checked as expected")
