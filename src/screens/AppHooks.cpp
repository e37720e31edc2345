#include "screens/AppHooks.h"

namespace z6 {

AppHooks& AppHooks::instance() {
    static AppHooks hooks;
    return hooks;
}

} // namespace z6
