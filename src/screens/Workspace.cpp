#include "screens/Workspace.h"

namespace z6 {

namespace {
Workspace*& registered() {
    static Workspace* w = nullptr;
    return w;
}
} // namespace

Workspace::~Workspace() {
    if (registered() == this)
        registered() = nullptr;
}

Workspace* Workspace::current() {
    return registered();
}

void Workspace::setCurrent(Workspace* workspace) {
    registered() = workspace;
}

} // namespace z6
