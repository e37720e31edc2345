#pragma once

#include <QString>

namespace z6 {

// A shared library opened at its first use instead of loaded with the program: most runs never
// need it, and every library loaded at start costs the start its mapping and symbol binding.
// The library stays loaded until the program ends.
class DynamicLibrary {
public:
    // Opens SONAME; throws Error naming WHAT ("The PostgreSQL client library") when it cannot.
    DynamicLibrary(const char* soname, const QString& what);

    // Points FN at the library's function NAME; throws Error when the library lacks it.
    template <class F>
    void bind(F& fn, const char* name) const {
        fn = reinterpret_cast<F>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    void* m_handle = nullptr;
    QString m_what;
};

} // namespace z6
