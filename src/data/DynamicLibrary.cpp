/*
 * Loads a shared library and looks up functions in it, throwing Error on failure; no dlclose
 * follows, so bound pointers outlive this object.
 */
#include "data/DynamicLibrary.h"

#include "data/DbError.h"

#include <dlfcn.h>

namespace z6 {

DynamicLibrary::DynamicLibrary(const char* soname, const QString& what) : m_what(what) {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    m_handle = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (!m_handle)
        throw Error(QStringLiteral("%1 (%2) cannot be loaded: %3")
                        .arg(what, QLatin1String(soname), QString::fromLocal8Bit(dlerror())));
}

void* DynamicLibrary::symbol(const char* name) const {
    void* f = dlsym(m_handle, name);
    if (!f)
        throw Error(QStringLiteral("%1 lacks %2.").arg(m_what, QLatin1String(name)));
    return f;
}

} // namespace z6
