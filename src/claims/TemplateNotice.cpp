#include "claims/TemplateNotice.h"

namespace z6 {

TemplateNotice& TemplateNotice::instance() {
    static TemplateNotice notice;
    return notice;
}

} // namespace z6
