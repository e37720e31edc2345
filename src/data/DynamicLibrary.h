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

// Opens SONAME and binds every function of API (a table made with Z6_LIBRARY_API).
template <class Api>
Api bindLibrary(const char* soname, const QString& what) {
    const DynamicLibrary lib(soname, what);
    Api api;
    api.bindAll(lib);
    return api;
}

} // namespace z6

// A table of a library's functions, each typed as the library's header declares it. FUNCTIONS
// is an X-macro list of the names: #define MY_FUNCTIONS(X) X(open) X(close).
#define Z6_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define Z6_LIBRARY_BIND(name) lib.bind(name, #name);
#define Z6_LIBRARY_API(Type, FUNCTIONS)                                                            \
    struct Type {                                                                                  \
        FUNCTIONS(Z6_LIBRARY_MEMBER)                                                               \
        void bindAll(const ::z6::DynamicLibrary& lib) { FUNCTIONS(Z6_LIBRARY_BIND) }               \
    };
