#pragma once

#include "data/MainDB.h"
#include "data/Row.h"

#include <optional>

namespace z6 {

// The single row of Setting, read and written by column name. Each option's defaults are
// declared once, beside its column.
class SettingsRow {
public:
    struct Option {
        const char* column;
        int startupDefault; // written when the start-up finds the table empty
        int screenDefault;  // given to a row added on the settings screen
    };
    static const std::vector<Option>& options();
    // Text columns and the value a new row gets in them.
    static const std::vector<std::pair<const char*, const char*>>& textOptions();

    explicit SettingsRow(MainDB& db);

    // The row, or nothing when the table is empty.
    std::optional<Row> read() const;
    bool exists() const;
    // Creates the row with the start-up defaults when the table has none. Returns true when a
    // row was created.
    bool ensureExists() const;
    // Inserts a row with the settings screen's defaults; returns its key.
    QString insertWithScreenDefaults() const;

    // One column of the row, read alone (as read() would give it). With no row, integer() gives
    // the option's start-up default and text() an empty text; a column the table lacks, or a
    // null, reads as 0 and empty.
    int integer(const char* column) const;
    QString text(const char* column) const;
    void set(const Row& values) const;

    // Convenience readers used all over the program.
    int formType() const { return integer("FormType"); }
    bool is0805() const { return formType() == 1; }

private:
    QString insertWith(bool startup) const;
    // Throws DbError, as RecordTable does, when the database has no Setting table.
    void requireTable() const;
    // The row's value in COLUMN, in a row of that one column; nothing when there is no row.
    std::optional<Row> readColumn(const char* column) const;
    MainDB& m_db;
};

} // namespace z6
