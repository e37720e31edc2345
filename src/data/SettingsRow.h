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
    bool exists() const { return read().has_value(); }
    // Creates the row with the start-up defaults when the table has none. Returns true when a
    // row was created.
    bool ensureExists() const;
    // Inserts a row with the settings screen's defaults; returns its key.
    QString insertWithScreenDefaults() const;

    int integer(const char* column) const;
    QString text(const char* column) const;
    void set(const Row& values) const;

    // Convenience readers used all over the program.
    int formType() const { return integer("FormType"); }
    bool is0805() const { return formType() == 1; }

private:
    QString insertWith(bool startup) const;
    MainDB& m_db;
};

} // namespace z6
